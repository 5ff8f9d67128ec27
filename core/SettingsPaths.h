#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace tabrix {

/// Where the settings file, the font files and the search histories live: the executable's
/// folder when it is writable (a portable install), otherwise the per-user folder
/// `$XDG_CONFIG_HOME/celvarion3/` (by default `~/.config/celvarion3/`).
class SettingsPaths {
public:
    /// Chooses the folder for an executable in `exeDir`, taking `XDG_CONFIG_HOME` and `HOME`
    /// from `env`. Creates nothing.
    static SettingsPaths forExecutable(const QString &exeDir, const QProcessEnvironment &env);
    /// The choice itself, with the writability of the executable's folder given.
    static SettingsPaths choose(const QString &exeDir, bool exeDirWritable,
                                const QString &xdgConfigHome, const QString &home);

    /// The chosen folder, without a trailing slash.
    QString dir() const { return m_dir; }
    /// True when the folder is the executable's own.
    bool portable() const { return m_portable; }
    /// Creates the folder when it does not exist yet; false when that fails.
    bool ensureDir() const;

    QString iniFile() const { return file(QStringLiteral("tabrix.ini")); }
    QString tableFontFile() const { return file(QStringLiteral("tabrix.tfo")); }
    QString headerFontFile() const { return file(QStringLiteral("tabrix.hfo")); }
    QString printFontFile() const { return file(QStringLiteral("tabrix.mfo")); }
    QString searchHistoryFile() const { return file(QStringLiteral("SearTxt.dat")); }
    QString replaceHistoryFile() const { return file(QStringLiteral("RepTxt.dat")); }

private:
    QString file(const QString &name) const { return m_dir + u'/' + name; }

    QString m_dir;
    bool m_portable = false;
};

}  // namespace tabrix
