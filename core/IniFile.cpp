/*
 * Keeps an INI file as a list of parsed lines that still hold their raw bytes, so a file is
 * written back as it was read except for the lines that were changed. setBytes splits the text and
 * classifies each line as blank, comment, section header or key; the readers then look up keys
 * within every section of a given name, comparing names without regard to case. The writers and
 * deleters edit only this line list, and nothing reaches the disk until UpdateFile writes the
 * whole file again, with the byte-order mark and line ending it was read with.
 */
#include "IniFile.h"

#include "SafeFile.h"

#include <QFile>

#include <algorithm>

namespace tabrix {

namespace {

// Every character up to and including the space counts as blank, control characters among them.
bool isBlank(QChar c) {
    return c.unicode() <= u' ';
}

QStringView trimBlanks(QStringView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

/// Calls `f(line)` for every line of `data`; CR LF, LF and CR end a line, and a line end at
/// the very end does not start another line.
template <class F>
void splitLines(QByteArrayView data, F f) {
    qsizetype start = 0;
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        f(data.sliced(start, i - start));
        if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        f(data.sliced(start));
}

}  // namespace

// Accepts an optional sign, then "$" or "0x" for hexadecimal. Examples: "-$10" gives -16,
// "$FFFFFFFF" gives -1, and "-2147483648" gives the int32 minimum through the wider negative
// limit.
std::optional<std::int32_t> ParseInteger(QStringView text) {
    const QStringView t = trimBlanks(text);
    qsizetype i = 0;
    const bool negative = !t.isEmpty() && t[0] == u'-';
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+'))
        ++i;
    bool hex = false;
    if (i < t.size() && t[i] == u'$') {
        hex = true;
        i += 1;
    } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // A sign or prefix with no digits after it, such as "-" or "0x", is rejected.
    if (i == t.size())
        return std::nullopt;

    const unsigned base = hex ? 16 : 10;
    // Hexadecimal may fill all 32 bits; decimal must fit the signed range.
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t v = 0;
    for (; i < t.size(); ++i) {
        const int d = hexDigit(t[i].unicode());
        if (d < 0 || unsigned(d) >= base)
            return std::nullopt;
        v = v * base + unsigned(d);
        if (v > limit)
            return std::nullopt;
    }
    const auto bits = std::uint32_t(v);
    // Negation is done on the unsigned bits so that 0x80000000 wraps to the minimum instead of
    // overflowing a signed value.
    return std::int32_t(negative ? 0u - bits : bits);
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::load() {
    setBytes({});
    m_error.clear();
    QFile f(m_path);
    // A missing file is not an error: the document simply starts out empty.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return false;
    }
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        m_error = f.errorString();
        return false;
    }
    setBytes(data);
    return true;
}

void IniFile::setBytes(QByteArrayView data) {
    m_lines.clear();
    // The byte-order mark is remembered apart from the lines so that bytes() can put it back.
    m_bom = data.startsWith("\xEF\xBB\xBF");
    if (m_bom)
        data = data.sliced(3);
    const qsizetype end = data.indexOf('\n');
    // CR LF is chosen only when the first LF has a CR just before it and no CR occurs earlier:
    // "a\r\nb" gives CR LF, while "a\rb\r\nc" or text with no LF gives LF.
    m_newline = end > 0 && data[end - 1] == '\r' && data.indexOf('\r') == end - 1 ? "\r\n" : "\n";

    bool inSection = false;
    splitLines(data, [&](QByteArrayView raw) {
        m_lines.push_back(parseLine(raw.toByteArray(), inSection));
        // Lines before the first section header are never parsed as keys; once any header is seen,
        // every later line may be.
        inSection = inSection || m_lines.back().kind == Kind::Section;
    });
}

QByteArray IniFile::bytes() const {
    QByteArray out;
    if (m_bom)
        out += "\xEF\xBB\xBF";
    for (const Line &line : m_lines) {
        out += line.raw;
        // Every line, the last included, is followed by the line ending, so text read without a
        // final line break gains one.
        out += m_newline;
    }
    return out;
}

bool IniFile::UpdateFile() {
    m_error.clear();
    return SaveWholeFile(m_path, bytes(), &m_error);
}

IniFile::Line IniFile::parseLine(QByteArray raw, bool inSection) {
    Line line;
    const QString text = QString::fromUtf8(raw);
    line.raw = std::move(raw);
    const QStringView t = trimBlanks(text);
    if (t.isEmpty()) {
        line.kind = Kind::Blank;
    } else if (t.front() == u';') {
        line.kind = Kind::Comment;
    } else if (t.size() >= 2 && t.front() == u'[' && t.back() == u']') {
        line.kind = Kind::Section;
        line.name = trimBlanks(t.sliced(1, t.size() - 2)).toString();
    } else if (const qsizetype eq = t.indexOf(u'='); inSection && eq >= 0) {
        line.name = trimBlanks(t.first(eq)).toString();
        line.value = trimBlanks(t.sliced(eq + 1)).toString();
        line.kind = line.name.isEmpty() ? Kind::Other : Kind::Key;
    }
    return line;
}

IniFile::Line IniFile::makeLine(const QString &text, bool inSection) {
    QString clean = text;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    // Line breaks inside the text become spaces, so one written line stays one line when the file
    // is read again.
    return parseLine(clean.toUtf8(), inSection);
}

template <class F>
void IniFile::forEachInSection(QStringView section, F f) const {
    bool inside = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        // Every header with this name opens the section again, so keys in repeated sections of the
        // same name are all visited.
        if (line.kind == Kind::Section)
            inside = sameName(line.name, section);
        else if (inside)
            f(i, line);
    }
}

std::ptrdiff_t IniFile::findKey(QStringView section, QStringView key) const {
    // Only the first matching key counts, so for duplicate keys the earliest one is read and
    // overwritten.
    std::ptrdiff_t found = -1;
    forEachInSection(section, [&](std::size_t i, const Line &line) {
        if (found < 0 && line.kind == Kind::Key && sameName(line.name, key))
            found = std::ptrdiff_t(i);
    });
    return found;
}

QString IniFile::ReadString(QStringView section, QStringView key, const QString &def) const {
    const std::ptrdiff_t i = findKey(section, key);
    return i < 0 ? def : m_lines[std::size_t(i)].value;
}

int IniFile::ReadInteger(QStringView section, QStringView key, int def) const {
    const std::ptrdiff_t i = findKey(section, key);
    if (i < 0)
        return def;
    return ParseInteger(m_lines[std::size_t(i)].value).value_or(def);
}

bool IniFile::ReadBool(QStringView section, QStringView key, bool def) const {
    // Any nonzero integer is true; a value that is not an integer falls back to the default.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(QStringView section, QStringView key, QStringView value) {
    const std::ptrdiff_t existing = findKey(section, key);
    if (existing >= 0) {
        Line &line = m_lines[std::size_t(existing)];
        // The line is rebuilt as name=value from the stored, trimmed name, so blanks around the
        // '=' in the old line are not kept.
        line = makeLine(line.name + u'=' + value.toString(),
                        true);  // keeps the key as the file spells it
        return;
    }
    const Line added = makeLine(key.toString() + u'=' + value.toString(), true);
    auto header = std::find_if(m_lines.begin(), m_lines.end(), [&](const Line &l) {
        return l.kind == Kind::Section && sameName(l.name, section);
    });
    if (header == m_lines.end()) {
        // A new section is preceded by a blank line unless the list is empty or already ends with
        // one; the new key goes into the first header of that name when one exists.
        if (!m_lines.empty() && m_lines.back().kind != Kind::Blank)
            m_lines.push_back(parseLine(QByteArray(), true));
        m_lines.push_back(makeLine(u'[' + section.toString() + u']', false));
        m_lines.push_back(added);
        return;
    }
    // After the last line of the section that is neither blank nor a comment: blank lines and
    // comments before the next section stay with that section.
    auto at = header + 1;
    // Example: with "[A]", "k=1", a blank line, ";note" and "[B]", the new key is inserted right
    // after "k=1".
    for (auto it = header + 1; it != m_lines.end() && it->kind != Kind::Section; ++it) {
        if (it->kind != Kind::Blank && it->kind != Kind::Comment)
            at = it + 1;
    }
    m_lines.insert(at, added);
}

void IniFile::WriteInteger(QStringView section, QStringView key, std::int64_t value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(QStringView section, QStringView key, bool value) {
    WriteString(section, key, value ? u"1" : u"0");
}

bool IniFile::SectionExists(QStringView section) const {
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const Line &l) {
        return l.kind == Kind::Section && sameName(l.name, section);
    });
}

bool IniFile::ValueExists(QStringView section, QStringView key) const {
    return findKey(section, key) >= 0;
}

namespace {

void appendOnce(QStringList &names, const QString &name) {
    // Duplicates are dropped without regard to case, and the first spelling seen is the one kept.
    if (!names.contains(name, Qt::CaseInsensitive))
        names.append(name);
}

}  // namespace

QStringList IniFile::ReadSections() const {
    QStringList names;
    for (const Line &line : m_lines) {
        if (line.kind == Kind::Section)
            appendOnce(names, line.name);
    }
    return names;
}

QStringList IniFile::ReadSection(QStringView section) const {
    QStringList keys;
    forEachInSection(section, [&](std::size_t, const Line &line) {
        if (line.kind == Kind::Key)
            appendOnce(keys, line.name);
    });
    return keys;
}

void IniFile::DeleteKey(QStringView section, QStringView key) {
    std::vector<bool> drop(m_lines.size());
    forEachInSection(section, [&](std::size_t i, const Line &line) {
        // Every matching key is removed, including copies in repeated sections of the same name.
        drop[i] = line.kind == Kind::Key && sameName(line.name, key);
    });
    removeLines(drop);
}

void IniFile::EraseSection(QStringView section) {
    std::vector<bool> drop(m_lines.size());
    bool inside = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Kind::Section)
            inside = sameName(m_lines[i].name, section);
        // Each header of this name and every line up to the next header are dropped.
        drop[i] = inside;
    }
    removeLines(drop);
}

// drop must have one entry per line; the lines that are kept keep their order.
void IniFile::removeLines(const std::vector<bool> &drop) {
    std::vector<Line> kept;
    kept.reserve(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (!drop[i])
            kept.push_back(std::move(m_lines[i]));
    }
    m_lines = std::move(kept);
}

}  // namespace tabrix
