#include "FontFile.h"

#include "CharSet.h"
#include "SafeFile.h"

#include <QFile>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tabrix {

namespace {

// Value types of the property stream.
enum ValueType : quint8 {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUtf8String = 20,
    vaDouble = 21,
};

constexpr QByteArrayView kSignature = "TPF0";
constexpr QByteArrayView kClassName = "TLabel";
// Font files are a few hundred bytes; anything far larger is not one.
constexpr qint64 kMaxFileSize = 64 * 1024;
// Lists and collections nest; deeper nesting than this is treated as garbage.
constexpr int kMaxDepth = 16;

struct Charset {
    const char *name;
    int value;
};
constexpr std::array<Charset, 19> kCharsets = {{
    {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
}};

struct StyleFlag {
    const char *name;
    bool FontSpec::*flag;
};
constexpr std::array<StyleFlag, 4> kStyles = {{
    {"fsBold", &FontSpec::bold},
    {"fsItalic", &FontSpec::italic},
    {"fsUnderline", &FontSpec::underline},
    {"fsStrikeOut", &FontSpec::strikeOut},
}};

/// One property value, reduced to what the font properties can use.
struct Value {
    enum Kind { Integer, Text, Ident, Boolean, Set, Other } kind = Other;
    qint64 integer = 0;
    std::optional<QString> text;  // nothing for a damaged UTF-8 string
    QByteArray ident;
    QList<QByteArray> set;
};

/// Bounds-checked reading of the stream; every read fails once the data runs out.
class StreamReader {
public:
    explicit StreamReader(QByteArrayView data) : m_data(data) {}

    bool bytes(qint64 n, QByteArrayView &out) {
        if (n < 0 || n > m_data.size() - m_pos)
            return false;
        out = m_data.sliced(m_pos, n);
        m_pos += n;
        return true;
    }
    bool skip(qint64 n) {
        QByteArrayView ignored;
        return bytes(n, ignored);
    }
    bool byte(quint8 &b) {
        QByteArrayView v;
        if (!bytes(1, v))
            return false;
        b = quint8(v[0]);
        return true;
    }
    /// A little-endian signed integer of 1, 2, 4 or 8 bytes.
    bool integer(int size, qint64 &value) {
        QByteArrayView v;
        if (!bytes(size, v))
            return false;
        quint64 u = 0;
        for (int i = size - 1; i >= 0; --i)
            u = (u << 8) | quint8(v[i]);
        const int unused = 64 - 8 * size;
        value = qint64(u << unused) >> unused;  // sign-extend
        return true;
    }
    /// A length byte and that many bytes.
    bool shortString(QByteArrayView &out) {
        quint8 n = 0;
        return byte(n) && bytes(n, out);
    }
    /// A 4-byte length and that many units of `unitSize` bytes.
    bool longData(int unitSize, QByteArrayView &out) {
        qint64 n = 0;
        return integer(4, n) && n >= 0 && bytes(n * unitSize, out);
    }
    bool peek(quint8 &b) const {
        if (m_pos >= m_data.size())
            return false;
        b = quint8(m_data[m_pos]);
        return true;
    }

private:
    QByteArrayView m_data;
    qint64 m_pos = 0;
};

std::optional<QString> DecodeUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool ReadValue(StreamReader &in, Value &value, int depth);

/// Properties up to the zero byte that ends their list, values discarded.
bool SkipProperties(StreamReader &in, int depth) {
    for (;;) {
        QByteArrayView name;
        if (!in.shortString(name))
            return false;
        if (name.isEmpty())
            return true;
        Value ignored;
        if (!ReadValue(in, ignored, depth))
            return false;
    }
}

/// Values up to the zero byte that ends a list.
bool SkipList(StreamReader &in, int depth) {
    for (;;) {
        quint8 next = 0;
        if (!in.peek(next))
            return false;
        if (next == vaNull)
            return in.skip(1);
        Value ignored;
        if (!ReadValue(in, ignored, depth))
            return false;
    }
}

/// Collection items, each an optional order number and a list of properties, up to a zero byte.
bool SkipCollection(StreamReader &in, int depth) {
    for (;;) {
        quint8 next = 0;
        if (!in.peek(next))
            return false;
        if (next == vaNull)
            return in.skip(1);
        if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
            Value order;
            if (!ReadValue(in, order, depth))
                return false;
        }
        quint8 listStart = 0;
        if (!in.byte(listStart) || listStart != vaList || !SkipProperties(in, depth))
            return false;
    }
}

bool ReadSet(StreamReader &in, Value &value) {
    value.kind = Value::Set;
    for (;;) {
        QByteArrayView element;
        if (!in.shortString(element))
            return false;
        if (element.isEmpty())
            return true;
        value.set.append(element.toByteArray());
    }
}

bool ReadInteger(StreamReader &in, int size, Value &value) {
    value.kind = Value::Integer;
    return in.integer(size, value.integer);
}

/// Text bytes of a short or long string: UTF-8 as this program writes them, or else the code
/// page 932 bytes of a font file written on a Japanese Windows system.
QString DecodeLegacyText(QByteArrayView bytes) {
    if (auto utf8 = DecodeUtf8(bytes))
        return *utf8;
    std::u16string text;
    DecodeCp932(std::string_view(bytes.data(), std::size_t(bytes.size())), text);
    return QString::fromStdU16String(text);
}

bool ReadText(StreamReader &in, ValueType type, Value &value) {
    value.kind = Value::Text;
    QByteArrayView bytes;
    if (!(type == vaString ? in.shortString(bytes) : in.longData(1, bytes)))
        return false;
    // A UTF-8 string that is not UTF-8 is damaged: it gives no text.
    value.text = type == vaUtf8String ? DecodeUtf8(bytes) : DecodeLegacyText(bytes);
    return true;
}

/// A 4-byte count and that many UTF-16 code units, little-endian.
bool ReadWideText(StreamReader &in, Value &value) {
    value.kind = Value::Text;
    QByteArrayView bytes;
    if (!in.longData(2, bytes))
        return false;
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(quint8(bytes[2 * i]) | quint8(bytes[2 * i + 1]) << 8);
    value.text = text;
    return true;
}

bool ReadValue(StreamReader &in, Value &value, int depth) {
    if (depth > kMaxDepth)
        return false;
    quint8 type = 0;
    if (!in.byte(type))
        return false;
    QByteArrayView bytes;
    switch (type) {
        case vaInt8:
            return ReadInteger(in, 1, value);
        case vaInt16:
            return ReadInteger(in, 2, value);
        case vaInt32:
            return ReadInteger(in, 4, value);
        case vaInt64:
            return ReadInteger(in, 8, value);
        case vaString:
        case vaLString:
        case vaUtf8String:
            return ReadText(in, ValueType(type), value);
        case vaWString:
            return ReadWideText(in, value);
        case vaIdent:
            value.kind = Value::Ident;
            if (!in.shortString(bytes))
                return false;
            value.ident = bytes.toByteArray();
            return true;
        case vaFalse:
        case vaTrue:
            value.kind = Value::Boolean;
            value.integer = type == vaTrue;
            return true;
        case vaSet:
            return ReadSet(in, value);
        case vaNil:
            return true;
        case vaSingle:
            return in.skip(4);
        case vaCurrency:
        case vaDate:
        case vaDouble:
            return in.skip(8);
        case vaExtended:
            return in.skip(10);
        case vaBinary:
            return in.longData(1, bytes);
        case vaList:
            return SkipList(in, depth + 1);
        case vaCollection:
            return SkipCollection(in, depth + 1);
        default:
            return false;
    }
}

/// Identifiers and property names are compared without regard to letter case.
bool SameName(QByteArrayView a, const char *b) {
    return QLatin1StringView(a).compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0;
}

std::optional<int> CharsetFromIdent(QByteArrayView ident) {
    for (const Charset &c : kCharsets) {
        if (SameName(ident, c.name))
            return c.value;
    }
    return std::nullopt;
}

bool FitsInt(qint64 v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

/// Applies one property to `font` when it is a font property with a usable value.
void ApplyProperty(QByteArrayView name, const Value &value, FontSpec &font) {
    auto is = [&](const char *n) { return SameName(name, n); };
    if (is("Font.Name")) {
        if (value.kind == Value::Text && value.text && !value.text->isEmpty())
            font.name = *value.text;
    } else if (is("Font.Height")) {
        if (value.kind == Value::Integer && FitsInt(value.integer))
            font.height = int(value.integer);
    } else if (is("Font.Charset")) {
        if (value.kind == Value::Integer && value.integer >= 0 && value.integer <= 255)
            font.charset = int(value.integer);
        else if (value.kind == Value::Ident)
            font.charset = CharsetFromIdent(value.ident).value_or(font.charset);
    } else if (is("Font.Color")) {
        if (value.kind == Value::Integer)
            font.color = ColorValue(quint32(value.integer));
        else if (value.kind == Value::Ident)
            font.color = IdentToColor(QString::fromLatin1(value.ident)).value_or(font.color);
    } else if (is("Font.Style") && value.kind == Value::Set) {
        for (const StyleFlag &s : kStyles) {
            font.*s.flag = std::any_of(value.set.begin(), value.set.end(),
                                       [&](const QByteArray &e) { return SameName(e, s.name); });
        }
    }
}

/// The flags byte that may precede the class name, and the position number it can announce.
bool SkipPrefix(StreamReader &in) {
    quint8 flags = 0;
    if (!in.peek(flags) || (flags & 0xF0) != 0xF0)
        return true;
    in.skip(1);
    const bool hasChildPos = flags & 0x02;
    Value position;
    return !hasChildPos || (ReadValue(in, position, 0) && position.kind == Value::Integer);
}

// ---- writing ----

void PutShortString(QByteArray &out, QByteArrayView s) {
    out.append(char(quint8(s.size())));
    out.append(s);
}

void PutLittleEndian(QByteArray &out, quint32 v, int size) {
    for (int i = 0; i < size; ++i)
        out.append(char(quint8(v >> (8 * i))));
}

/// An integer in the smallest of the 1-, 2- and 4-byte forms that holds it.
void PutInteger(QByteArray &out, qint32 v) {
    int size = 4;
    quint8 type = vaInt32;
    if (v >= -128 && v <= 127) {
        size = 1;
        type = vaInt8;
    } else if (v >= -32768 && v <= 32767) {
        size = 2;
        type = vaInt16;
    }
    out.append(char(type));
    PutLittleEndian(out, quint32(v), size);
}

void PutIdent(QByteArray &out, QByteArrayView ident) {
    out.append(char(vaIdent));
    PutShortString(out, ident);
}

/// ASCII text up to 255 bytes as a short string, any other text as UTF-8 with a 4-byte length.
void PutText(QByteArray &out, const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() == text.size() && utf8.size() <= 255) {
        out.append(char(vaString));
        PutShortString(out, utf8);
        return;
    }
    out.append(char(vaUtf8String));
    PutLittleEndian(out, quint32(utf8.size()), 4);
    out.append(utf8);
}

void PutName(QByteArray &out, const char *name) {
    PutShortString(out, QByteArrayView(name));
}

void PutCharset(QByteArray &out, int charset) {
    for (const Charset &c : kCharsets) {
        if (c.value == charset) {
            PutIdent(out, c.name);
            return;
        }
    }
    PutInteger(out, charset);
}

void PutColor(QByteArray &out, ColorValue color) {
    const QString ident = ColorToIdent(color);
    if (ident.isEmpty())
        PutInteger(out, qint32(color));
    else
        PutIdent(out, ident.toLatin1());
}

void PutStyle(QByteArray &out, const FontSpec &font) {
    out.append(char(vaSet));
    for (const StyleFlag &s : kStyles) {
        if (font.*s.flag)
            PutShortString(out, s.name);
    }
    out.append('\0');
}

}  // namespace

bool ReadFontStream(QByteArrayView data, FontSpec &font) {
    StreamReader in(data);
    QByteArrayView signature, className, objectName;
    if (!in.bytes(kSignature.size(), signature) || signature != kSignature || !SkipPrefix(in) ||
        !in.shortString(className) || !in.shortString(objectName))
        return false;
    FontSpec result = font;
    for (;;) {
        QByteArrayView name;
        if (!in.shortString(name))
            return false;
        if (name.isEmpty())
            break;
        Value value;
        if (!ReadValue(in, value, 0))
            return false;
        ApplyProperty(name, value, result);
    }
    // The label has no children: their list is empty.
    quint8 childrenEnd = 0xFF;
    if (!in.byte(childrenEnd) || childrenEnd != 0)
        return false;
    font = result;
    return true;
}

QByteArray FontStream(const FontSpec &font, QByteArrayView objectName) {
    QByteArray out(kSignature.data(), kSignature.size());
    PutShortString(out, kClassName);
    PutShortString(out, objectName);
    // A plausible place and size for the hidden label; only the font matters.
    PutName(out, "Left");
    PutInteger(out, 8);
    PutName(out, "Top");
    PutInteger(out, 8);
    PutName(out, "Width");
    PutInteger(out, 64);
    PutName(out, "Height");
    PutInteger(out, 13);
    PutName(out, "Caption");
    PutText(out, QString::fromLatin1(objectName));
    PutName(out, "Font.Charset");
    PutCharset(out, font.charset);
    PutName(out, "Font.Color");
    PutColor(out, font.color);
    PutName(out, "Font.Height");
    PutInteger(out, font.height);
    PutName(out, "Font.Name");
    PutText(out, font.name);
    PutName(out, "Font.Style");
    PutStyle(out, font);
    PutName(out, "ParentFont");
    out.append(char(vaFalse));
    PutName(out, "Visible");
    out.append(char(vaFalse));
    out.append('\0');  // end of the properties
    out.append('\0');  // end of the (empty) list of children
    return out;
}

FontSpec ReadFontFile(const QString &path) {
    FontSpec font;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return font;
    ReadFontStream(file.read(kMaxFileSize), font);
    return font;
}

bool WriteFontFile(const QString &path, const FontSpec &font, QByteArrayView objectName) {
    SafeFile file(path);
    return file.open() && file.write(FontStream(font, objectName)) && file.commit();
}

}  // namespace tabrix
