/*
 * Parses a command's arguments against the option names it accepts and answers queries about them.
 * The constructor makes one pass: bare words go to the positional list, flags to a set and valued
 * options to a map. Anything unknown, repeated, missing its value or giving the wrong count of
 * positionals throws UsageError. Afterwards value, text and choice read the map, and choice turns
 * a name or number from one of the choice tables into its int.
 */
#include "CliOptions.h"

namespace tabrix::cli {

// Each value is what choice returns; the names and, where numbered, the numbers are what users
// type.
const std::vector<Choice> kCharSetChoices = {{0, "sjis"},    {1, "euc"},     {2, "jis"},
                                             {3, "utf16le"}, {4, "utf16be"}, {5, "utf8"}};
const std::vector<Choice> kDelimiterChoices = {{0, "comma-tab"}, {1, "comma"}, {2, "tab"}};
const std::vector<Choice> kFormatChoices = {{0, "csv"}, {1, "sdf"}, {2, "tsv"}, {3, "tsv-sdf"}};
const std::vector<Choice> kNewlineChoices = {{0, "crlf"}, {1, "lf"}};

namespace {

// Lists the choices for messages, e.g. "0|crlf 1|lf" with numbers or "crlf lf" without.
QString accepted(const std::vector<Choice> &choices, bool withNumbers) {
    QStringList items;
    for (const Choice &c : choices)
        items << (withNumbers ? QString::number(c.value) + QLatin1Char('|') : QString()) +
                     QLatin1String(c.name);
    return items.join(QLatin1Char(' '));
}

}  // namespace

CliOptions::CliOptions(const QStringList &args, std::vector<QString> positional,
                       std::set<QString> valued, std::set<QString> flags) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // A lone "--" is positional and does not end option parsing; later options are still read.
        if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
            m_positional.push_back(arg);
            continue;
        }
        QString name = arg.mid(2);
        std::optional<QString> inlineValue;
        // Split at the first '=', so "--password=a=b" gives a=b and "--password=" an empty value.
        if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            inlineValue = name.mid(eq + 1);
            name.truncate(eq);
        }
        // Flags are checked first, so a name in both sets acts as a flag.
        if (flags.count(name)) {
            if (inlineValue)
                throw UsageError{QStringLiteral("--%1 takes no value").arg(name)};
            m_flags.insert(name);
        } else if (valued.count(name)) {
            // The next argument is taken as the value whatever it is, even one starting with "--".
            if (!inlineValue && i + 1 >= args.size())
                throw UsageError{QStringLiteral("--%1 needs a value").arg(name)};
            // A repeated flag is harmless, but a repeated valued option is an error.
            if (m_values.count(name))
                throw UsageError{QStringLiteral("--%1 is given twice").arg(name)};
            m_values[name] = inlineValue ? *inlineValue : args[++i];
        } else {
            throw UsageError{QStringLiteral("unknown option --%1").arg(name)};
        }
    }
    // The count must match exactly; there are no optional positionals.
    if (m_positional.size() != positional.size()) {
        QStringList names;
        for (const QString &p : positional)
            names << p;
        throw UsageError{QStringLiteral("expected %1 (%2), got %3 argument(s)")
                             .arg(positional.size())
                             .arg(names.join(QLatin1Char(' ')))
                             .arg(m_positional.size())};
    }
}

std::optional<QString> CliOptions::value(const QString &name) const {
    const auto it = m_values.find(name);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

std::optional<QString> CliOptions::text(const QString &name) const {
    const auto v = value(name);
    if (v && v->isEmpty())
        throw UsageError{QStringLiteral("--%1 must not be empty").arg(name)};
    return v;
}

int CliOptions::choice(const QString &name, const std::vector<Choice> &choices,
                       bool numbered) const {
    const auto v = value(name);
    if (!v)
        throw UsageError{
            QStringLiteral("missing --%1 (one of: %2)").arg(name, accepted(choices, numbered))};
    for (const Choice &c : choices)
        if ((numbered && *v == QString::number(c.value)) || *v == QLatin1String(c.name))
            return c.value;
    throw UsageError{
        QStringLiteral("--%1: '%2' is not one of: %3").arg(name, *v, accepted(choices, numbered))};
}

}  // namespace tabrix::cli
