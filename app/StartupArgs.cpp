#include "StartupArgs.h"

namespace tabrix {

StartupArgs StartupArgs::parse(const QStringList &args) {
    StartupArgs a;
    if (args.isEmpty())
        return a;
    a.path = args.at(0);
    const QString marker = QString::fromUtf16(kNewWindowMarker);
    if (a.path.startsWith(marker)) {
        a.newWindow = true;
        // At most 1024 characters of a path after the marker are taken.
        a.path = a.path.mid(marker.size(), 1024);
    }
    if (args.size() > 1) {
        const QString sw = args.at(1);
        if (sw.compare(u"/FNS", Qt::CaseInsensitive) == 0)
            a.saveLock = 9;
        else if (sw.compare(u"/NS", Qt::CaseInsensitive) == 0)
            a.saveLock = 1;
    }
    return a;
}

}  // namespace tabrix
