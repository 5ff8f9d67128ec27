#pragma once

#include <QString>
#include <QStringList>

namespace tabrix {

/// The command line of the program: a file to open, optionally marked "**" by a window that
/// started this copy, and a switch that prohibits saving.
struct StartupArgs {
    QString path;            ///< file to open after the window is shown; empty for none
    bool newWindow = false;  ///< the "**" marker: place the window 25 pixels right and down
    int saveLock = 0;        ///< 1 for "/NS", 9 for "/FNS" (applied only when the file opened)

    /// Parses the arguments after the program name.
    static StartupArgs parse(const QStringList &args);
};

/// The marker that a window opening a file in a new window puts before the path.
inline constexpr char16_t kNewWindowMarker[] = u"**";

}  // namespace tabrix
