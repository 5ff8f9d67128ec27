/*
 * Tests reading and writing fonts in the binary component stream that starts with TPF0. FontStream
 * lays out a hidden label whose Font properties carry a FontSpec. ReadFontStream fills a FontSpec
 * from such a stream, in this or other layouts, and the file functions wrap both. A failed read
 * must return false and leave the target as it was; the truncation and garbage tests check this
 * against an untouched default.
 */
#include "core/FontFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>

using namespace tabrix;

namespace {

// Takes a string literal and drops only its terminating NUL, so embedded zero bytes stay in the
// array. A QByteArray built from a plain char pointer would stop at the first zero.
template <std::size_t N>
QByteArray Bytes(const char (&s)[N]) {
    return QByteArray(s, N - 1);
}

/// Builds property streams by hand, as another writer of the format would lay them out.
struct Stream {
    QByteArray b;
    Stream &raw(QByteArrayView s) {
        b.append(s);
        return *this;
    }
    Stream &bytes(std::initializer_list<int> v) {
        for (int x : v)
            b.append(char(x));
        return *this;
    }
    // Writes a one-byte length before the text, as names are stored in the stream, so only names
    // up to 255 bytes fit.
    Stream &name(QByteArrayView s) {
        b.append(char(s.size()));
        return raw(s);
    }
};

/// A default font with every field changed, to see which properties were applied.
FontSpec Marker() {
    FontSpec f;
    f.name = QStringLiteral("marker");
    f.height = 99;
    f.charset = 7;
    f.color = 0x010203;
    f.italic = true;
    return f;
}

TEST(FontFileTest, DefaultFont) {
    const FontSpec f;
    EXPECT_EQ(f.name, u"MS UI Gothic");
    EXPECT_EQ(f.height, -13);
    EXPECT_EQ(f.charset, 128);
    EXPECT_EQ(f.color, clWindowText);
    EXPECT_FALSE(f.bold || f.italic || f.underline || f.strikeOut);
}

TEST(FontFileTest, WriterLaysOutTheHiddenLabel) {
    // Each property is a length-prefixed name followed by a value type byte and its data. The
    // stream closes with two zero bytes, one ending the property list and one ending the child
    // list.
    const QByteArray expected = Bytes(
        "TPF0\x06TLabel\x0blbl_TblFont"
        "\x04Left\x02\x08\x03Top\x02\x08\x05Width\x02\x40\x06Height\x02\x0d"
        "\x07"
        "Caption\x06\x0blbl_TblFont"
        "\x0c"
        "Font.Charset\x07\x10SHIFTJIS_CHARSET"
        "\x0a"
        "Font.Color\x07\x0c"
        "clWindowText"
        "\x0b"
        "Font.Height\x02\xf3"
        "\x09"
        "Font.Name\x06\x0c"
        "MS UI Gothic"
        "\x0a"
        "Font.Style\x0b\x00"
        "\x0a"
        "ParentFont\x08"
        "\x07Visible\x08"
        "\x00\x00");
    EXPECT_EQ(FontStream(FontSpec(), kTableFontObject), expected);
}

TEST(FontFileTest, RoundTrip) {
    FontSpec styled;
    styled.name = QStringLiteral("Noto Sans CJK JP");
    styled.height = -20;
    styled.charset = 0;
    styled.color = clRed;
    styled.bold = styled.italic = styled.underline = styled.strikeOut = true;
    FontSpec japanese;
    japanese.name = QStringLiteral("ＭＳ Ｐゴシック");  // stored as a UTF-8 string
    japanese.color = 0x00123456;                        // no name: stored as a number
    japanese.charset = 3;                               // no identifier: a number
    japanese.height = 300;                              // two-byte integer
    japanese.underline = true;
    FontSpec large;
    large.height = -70000;            // four-byte integer
    large.color = SystemColor(25);    // unnamed system colour: a negative number
    large.name = QString(300, u'x');  // ASCII too long for a short string
    // Every spec is written under each of the three object names and read back into Marker, so
    // equality proves every field was read rather than left over.
    for (const FontSpec &f : {FontSpec(), styled, japanese, large}) {
        for (const char *object : {kTableFontObject, kHeaderFontObject, kPrintFontObject}) {
            FontSpec read = Marker();
            ASSERT_TRUE(ReadFontStream(FontStream(f, object), read)) << object;
            EXPECT_EQ(read, f) << f.name.toStdString();
        }
    }
}

/// A stream with prefix flags, other value types to skip and font values in other forms.
QByteArray ForeignStream() {
    Stream s;
    // The flag bytes after TPF0 must be stepped over before the class and object names.
    s.raw("TPF0").bytes({0xF2, 0x02, 0x03}).name("TLabel").name("lbl_PMFont");
    // Left, Caption and Tag are properties of other value types that the reader doesn't use. It
    // must skip each by its length so the Font properties after them still parse.
    s.name("Left").bytes({0x03, 0x2C, 0x01});
    s.name("Caption").bytes({0x0C, 5, 0, 0, 0}).raw("Hello");
    s.name("Tag").bytes({0x05, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    s.name("Font.Charset").bytes({0x02, 0x00});
    s.name("Font.Color").bytes({0x04, 0x56, 0x34, 0x12, 0x00});
    // Font.Height comes as a two-byte little-endian integer: 0xFED4 is 65236 - 65536 = -300.
    s.name("Font.Height").bytes({0x03, 0xD4, 0xFE});
    // "メイリオ" as a wide string.
    s.name("Font.Name").bytes({0x12, 4, 0, 0, 0, 0xE1, 0x30, 0xA4, 0x30, 0xEA, 0x30, 0xAA, 0x30});
    // Style names match regardless of letter case, an unknown name such as fsOther is ignored, and
    // the empty name on the next line closes the set.
    s.name("Font.Style").bytes({0x0B}).name("fsBold").name("FSSTRIKEOUT").name("fsOther");
    s.bytes({0});
    // Items, HelpData, Columns, Ratio, Hint and Next are further values of other types, including
    // a nested list and a collection, that only need skipping.
    s.name("Items").bytes({0x01, 0x06, 0x01, 'a', 0x02, 0x05, 0x00});
    s.name("HelpData").bytes({0x0A, 3, 0, 0, 0, 1, 2, 3});
    s.name("Columns").bytes({0x0E, 0x02, 0x01, 0x01}).name("Name").bytes({0x06, 1, 'x', 0});
    s.bytes({0x01, 0x00, 0x00});
    s.name("Ratio").bytes({0x15, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    s.name("Hint").bytes({0x14, 2, 0, 0, 0, 0xC3, 0xA9});
    s.name("Next").bytes({0x0D});
    s.name("ParentFont").bytes({0x08});
    // One zero byte ends the property list and the next ends the child objects.
    s.bytes({0x00, 0x00});
    return s.b;
}

TEST(FontFileTest, ReadsForeignLayoutAndSkipsOtherProperties) {
    FontSpec f = Marker();
    ASSERT_TRUE(ReadFontStream(ForeignStream(), f));
    EXPECT_EQ(f.name, u"メイリオ");
    EXPECT_EQ(f.height, -300);
    EXPECT_EQ(f.charset, 0);
    EXPECT_EQ(f.color, 0x00123456u);
    EXPECT_TRUE(f.bold);
    EXPECT_TRUE(f.strikeOut);
    EXPECT_FALSE(f.italic);  // a style set replaces the whole style
    EXPECT_FALSE(f.underline);
}

TEST(FontFileTest, NameForms) {
    const struct {
        const char *what;
        QByteArray value;  // type byte and data of Font.Name
        QString name;
    } cases[] = {
        {"short string, code page 932",
         Bytes("\x06\x0f\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e"),
         QStringLiteral("ＭＳ Ｐゴシック")},
        {"short string, UTF-8", Bytes("\x06\x06\xe6\x98\x8e\xe6\x9c\x9d"), QStringLiteral("明朝")},
        {"UTF-8 string", Bytes("\x14\x03\x00\x00\x00\xe6\x98\x8e"), QStringLiteral("明")},
        {"damaged UTF-8 string keeps the name", Bytes("\x14\x01\x00\x00\x00\xff"),
         QStringLiteral("marker")},
        {"empty name keeps the name", Bytes("\x06\x00"), QStringLiteral("marker")},
        {"identifier is not a name",
         Bytes("\x07\x05"
               "Arial"),
         QStringLiteral("marker")},
    };
    for (const auto &c : cases) {
        Stream s;
        // Font.Height follows each name form to show the reader stays in step after it: 0xF0 as a
        // one-byte integer is -16.
        s.raw("TPF0").name("TLabel").name("lbl_TblFont").name("Font.Name").raw(c.value);
        s.name("Font.Height").bytes({0x02, 0xF0}).bytes({0, 0});
        FontSpec f = Marker();
        ASSERT_TRUE(ReadFontStream(s.b, f)) << c.what;
        EXPECT_EQ(f.name, c.name) << c.what;
        EXPECT_EQ(f.height, -16) << c.what;
    }
}

// Identifiers with no known meaning leave their fields untouched, but the read as a whole still
// succeeds.
TEST(FontFileTest, UnknownIdentifiersKeepTheValue) {
    Stream s;
    s.raw("TPF0").name("TLabel").name("lbl_TblFont");
    s.name("Font.Charset").bytes({0x07}).name("NO_CHARSET");
    s.name("Font.Color").bytes({0x07}).name("clNoSuchColour");
    s.name("Font.Height").bytes({0x07}).name("Big");
    s.bytes({0, 0});
    FontSpec f = Marker();
    ASSERT_TRUE(ReadFontStream(s.b, f));
    EXPECT_EQ(f, Marker());
}

TEST(FontFileTest, EveryTruncationIsRejectedAndKeepsTheFont) {
    for (const QByteArray &full : {FontStream(Marker(), kHeaderFontObject), ForeignStream()}) {
        // Every proper prefix, from empty up to one byte short, must fail for both the writer's
        // layout and the foreign one.
        for (qsizetype n = 0; n < full.size(); ++n) {
            FontSpec f;
            EXPECT_FALSE(ReadFontStream(full.first(n), f)) << n;
            EXPECT_EQ(f, FontSpec()) << n;
        }
    }
}

TEST(FontFileTest, GarbageIsRejected) {
    const auto header = [] {
        Stream s;
        s.raw("TPF0").name("TLabel").name("lbl_TblFont").name("Font.Name");
        return s;
    };
    // A thousand list-start bytes with no ends, which must be rejected.
    QByteArray deep = header().b;
    deep.append(QByteArray(1000, '\x01'));
    const struct {
        const char *what;
        QByteArray data;
    } cases[] = {
        {"empty", {}},
        {"other signature", Bytes("TPF1\x06TLabel\x0blbl_TblFont\x00\x00")},
        {"text form", Bytes("object lbl_TblFont: TLabel\r\n  Font.Name = 'Arial'\r\nend\r\n")},
        {"negative long length", header().bytes({0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}).b},
        {"long length past the end", header().bytes({0x14, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0, 0}).b},
        {"wide length past the end", header().bytes({0x12, 0x00, 0x00, 0x00, 0x40, 0, 0}).b},
        {"unknown value type", header().bytes({0x30, 0, 0}).b},
        {"null value", header().bytes({0x00, 0, 0}).b},
        {"lists nested without end", deep},
        {"no end of children", header().bytes({0x06, 1, 'A', 0}).b},
        {"child objects", header().bytes({0x06, 1, 'A', 0, 6}).raw("TLabel").bytes({0, 0, 0}).b},
        {"collection item without list", header().bytes({0x0E, 0x02, 0x01, 0x06, 0, 0, 0}).b},
    };
    for (const auto &c : cases) {
        FontSpec f;
        EXPECT_FALSE(ReadFontStream(c.data, f)) << c.what;
        EXPECT_EQ(f, FontSpec()) << c.what;
    }
}

// Damaged bytes anywhere must never make the reader step outside the data.
TEST(FontFileTest, SingleByteDamageIsHandledSafely) {
    const QByteArray original = ForeignStream();
    for (qsizetype i = 0; i < original.size(); ++i) {
        for (int value : {0x00, 0x01, 0x0E, 0x12, 0x7F, 0x80, 0xFF}) {
            QByteArray damaged = original;
            damaged[i] = char(value);
            FontSpec f;
            // Any result is accepted; the call only has to return without stepping outside the
            // data.
            ReadFontStream(damaged, f);
        }
    }
}

TEST(FontFileTest, Files) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A missing file gives the default font rather than an error.
    EXPECT_EQ(ReadFontFile(dir.filePath(QStringLiteral("missing.tfo"))), FontSpec());

    const QString path = dir.filePath(QStringLiteral("tabrix.hfo"));
    ASSERT_TRUE(WriteFontFile(path, Marker(), kHeaderFontObject));
    EXPECT_EQ(ReadFontFile(path), Marker());

    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A truncated stream on disk also falls back to the default font.
    garbage.write("TPF0\x06TLa");
    garbage.close();
    EXPECT_EQ(ReadFontFile(path), FontSpec());

    // Writing into a directory that doesn't exist must return false.
    EXPECT_FALSE(WriteFontFile(dir.filePath(QStringLiteral("no/such/dir/x.mfo")), Marker(),
                               kPrintFontObject));
}

}  // namespace
