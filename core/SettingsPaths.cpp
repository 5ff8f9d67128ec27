#include "SettingsPaths.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace tabrix {

namespace {

constexpr QLatin1StringView kAppFolder("celvarion3");

QString Clean(const QString &path) {
    return QDir::cleanPath(path);
}

}  // namespace

SettingsPaths SettingsPaths::choose(const QString &exeDir, bool exeDirWritable,
                                    const QString &xdgConfigHome, const QString &home) {
    SettingsPaths paths;
    if (exeDirWritable && !exeDir.isEmpty()) {
        paths.m_dir = Clean(exeDir);
        paths.m_portable = true;
        return paths;
    }
    // XDG base directories ignore an empty or relative XDG_CONFIG_HOME.
    const QString base =
        QDir::isAbsolutePath(xdgConfigHome) ? xdgConfigHome : home + QStringLiteral("/.config");
    paths.m_dir = Clean(base + u'/' + kAppFolder);
    return paths;
}

SettingsPaths SettingsPaths::forExecutable(const QString &exeDir, const QProcessEnvironment &env) {
    // access() asks the kernel, so read-only mounts and ACLs count as well as the mode bits.
    const bool writable = !exeDir.isEmpty() && QFileInfo(exeDir).isDir() &&
                          ::access(QFile::encodeName(exeDir).constData(), W_OK) == 0;
    QString home = env.value(QStringLiteral("HOME"));
    if (home.isEmpty())
        home = QDir::homePath();
    return choose(exeDir, writable, env.value(QStringLiteral("XDG_CONFIG_HOME")), home);
}

bool SettingsPaths::ensureDir() const {
    return QDir().mkpath(m_dir);
}

}  // namespace tabrix
