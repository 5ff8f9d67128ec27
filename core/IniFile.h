#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace tabrix {

/// An integer in the forms the settings and side files accept: an optional sign, then decimal
/// digits, or "$", "0x" or "0X" and hexadecimal digits. Surrounding blanks (characters up to
/// the space) are ignored. A decimal number must fit in 32 bits; a hexadecimal one may use all
/// 32 bits and is taken as their signed value ("$FFFFFFFF" is -1), so that colours with a
/// top byte of FF read back. Anything else, an empty text included, gives nothing.
std::optional<std::int32_t> ParseInteger(QStringView text);

/// A settings-style text file held in memory: `[Section]` lines and `key=value` lines below
/// them, UTF-8 text.
///
/// Reading follows the usual rules of such files: surrounding blanks of a line, a key and a
/// value are ignored; section and key names are compared without regard to letter case; a key
/// that stands more than once reads as its first occurrence in the file, also across copies of
/// a section that stands twice; lines before the first section, lines without "=" and lines
/// starting with ";" hold no keys. Nothing is lost on writing: every line that was not changed
/// is written back byte for byte (comments, blank lines, unknown sections and keys, lines that
/// are not valid UTF-8 or hold NUL bytes), a UTF-8 byte-order mark stays, and the file keeps
/// CR LF line ends when its first line had them (LF otherwise). Lines may end in CR LF, LF or
/// CR.
///
/// Writing a key that exists changes that first occurrence in place; a new key goes after the
/// last line of its section's first copy that is neither blank nor a comment, a new section at
/// the end of the file after a blank line, in the order in which they are first written. Line
/// breaks inside a name or value are written as spaces, so a value can never add lines of its
/// own. Key names must not contain "=".
class IniFile {
public:
    explicit IniFile(QString path = {});

    /// Reads the file at the path. A missing file reads as empty and is no error; a file that
    /// exists but cannot be read leaves the document empty and returns false.
    bool load();
    /// Replaces the document by these bytes.
    void setBytes(QByteArrayView data);
    /// The whole document as it would be written.
    QByteArray bytes() const;
    /// Writes the whole document to the path through SafeFile: the old file is replaced only
    /// by a complete new one. False on failure, with the reason in errorString().
    bool UpdateFile();

    const QString &fileName() const { return m_path; }
    /// The platform's text for the last failure of load() or UpdateFile().
    const QString &errorString() const { return m_error; }

    QString ReadString(QStringView section, QStringView key, const QString &def = {}) const;
    /// The value as ParseInteger reads it; `def` when it is missing or not a number.
    int ReadInteger(QStringView section, QStringView key, int def) const;
    /// "0" is false, any other integer true; `def` when missing or not a number.
    bool ReadBool(QStringView section, QStringView key, bool def) const;

    void WriteString(QStringView section, QStringView key, QStringView value);
    void WriteInteger(QStringView section, QStringView key, std::int64_t value);
    /// Writes "1" or "0".
    void WriteBool(QStringView section, QStringView key, bool value);

    bool SectionExists(QStringView section) const;
    bool ValueExists(QStringView section, QStringView key) const;
    /// Section names in file order, each once.
    QStringList ReadSections() const;
    /// Key names of a section in file order, each once.
    QStringList ReadSection(QStringView section) const;

    /// Removes every line of the key in the section.
    void DeleteKey(QStringView section, QStringView key);
    /// Removes the section with all its lines (every copy, when it stands more than once).
    void EraseSection(QStringView section);

private:
    enum class Kind { Blank, Comment, Section, Key, Other };
    struct Line {
        QByteArray raw;  // the line as written, without its line end
        Kind kind = Kind::Other;
        QString name;   // section or key name
        QString value;  // key lines only
    };

    static Line parseLine(QByteArray raw, bool inSection);
    /// A new line of the given text, with line breaks turned into spaces.
    static Line makeLine(const QString &text, bool inSection);
    /// Index of the first line of `key` in `section`, or -1.
    std::ptrdiff_t findKey(QStringView section, QStringView key) const;
    /// Calls `f(index, line)` for every line inside sections named `section`.
    template <class F>
    void forEachInSection(QStringView section, F f) const;
    void removeLines(const std::vector<bool> &drop);

    QString m_path;
    std::vector<Line> m_lines;
    bool m_bom = false;
    QByteArray m_newline = "\n";
    QString m_error;
};

}  // namespace tabrix
