#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tabrix::cli {

/// A command line that cannot be carried out as written; the message names the option.
struct UsageError {
    QString message;
};

/// One value an option accepts: its number and the name that may stand for it.
struct Choice {
    int value;
    const char *name;
};

/// The command line split into command, positional arguments, option values and flags, checked
/// against what the command accepts.
class CliOptions {
public:
    /// Parses `args` (without the program name) for `command`, which takes `positional` names
    /// (for messages), the options `valued` (each followed by its value, or `--name=value`) and
    /// the flags `flags`. Throws UsageError.
    CliOptions(const QStringList &args, std::vector<QString> positional, std::set<QString> valued,
               std::set<QString> flags);

    const QString &positional(std::size_t i) const { return m_positional[i]; }
    bool flag(const QString &name) const { return m_flags.count(name) != 0; }
    /// The value of an option, if given.
    std::optional<QString> value(const QString &name) const;
    /// A non-empty text option (a password); nothing when not given. Throws UsageError.
    std::optional<QString> text(const QString &name) const;
    /// A required option whose value is one of `choices`, by name or, when `numbered`, by
    /// number. Throws UsageError.
    int choice(const QString &name, const std::vector<Choice> &choices, bool numbered = true) const;

private:
    std::vector<QString> m_positional;
    std::map<QString, QString> m_values;
    std::set<QString> m_flags;
};

extern const std::vector<Choice> kCharSetChoices;
extern const std::vector<Choice> kDelimiterChoices;
extern const std::vector<Choice> kFormatChoices;
extern const std::vector<Choice> kNewlineChoices;

}  // namespace tabrix::cli
