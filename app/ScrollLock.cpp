/*
 * Reads the Scroll Lock keyboard indicator from the X server, using Xlib functions loaded with
 * dlopen on first use. loadXlib keeps the result of that lookup in static state. ScrollLockToggled
 * answers false whenever the display, the library or the indicator query is not available.
 */
#include "ScrollLock.h"

#include <QGuiApplication>

#include <dlfcn.h>

namespace tabrix {

namespace {

// The two Xlib functions needed, looked up at run time so that the program neither links nor
// needs libX11 where the desktop is not X11.
using InternAtomFn = unsigned long (*)(Display *, const char *, int);
using GetNamedIndicatorFn = int (*)(Display *, unsigned long, int *, int *, void *, int *);

struct Xlib {
    InternAtomFn internAtom = nullptr;
    GetNamedIndicatorFn getNamedIndicator = nullptr;
    unsigned long scrollLockAtom = 0;
};

Xlib *loadXlib(Display *display) {
    static Xlib xlib;
    // Loading is tried once per process: a failed attempt is not repeated, and the atom is
    // interned with the display of the first call.
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (void *lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL)) {
            xlib.internAtom = reinterpret_cast<InternAtomFn>(dlsym(lib, "XInternAtom"));
            xlib.getNamedIndicator =
                reinterpret_cast<GetNamedIndicatorFn>(dlsym(lib, "XkbGetNamedIndicator"));
            if (xlib.internAtom)
                xlib.scrollLockAtom = xlib.internAtom(display, "Scroll Lock", 0);
        }
    }
    return xlib.getNamedIndicator && xlib.scrollLockAtom ? &xlib : nullptr;
}

}  // namespace

bool ScrollLockToggled() {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    Xlib *xlib = loadXlib(display);
    if (!xlib)
        return false;
    int index = 0, on = 0, real = 0;
    // The indicator map is not needed, hence nullptr; a zero return means the query failed.
    if (!xlib->getNamedIndicator(display, xlib->scrollLockAtom, &index, &on, nullptr, &real))
        return false;
    return on != 0;
}

}  // namespace tabrix
