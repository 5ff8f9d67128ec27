/*
 * Tests IniFile, which holds an INI file as bytes and reads and edits it in place. It covers
 * lookup rules, integer and boolean parsing, byte-exact write-back of unchanged data, where new
 * keys and sections land, and saving to disk. Section and key names match regardless of letter
 * case. When a name occurs more than once, reading takes the first copy, and keys from later
 * copies of a section are still found. A failed UpdateFile leaves the old file untouched and sets
 * errorString.
 */
#include "core/IniFile.h"
#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

using tabrix::IniFile;

namespace {

// setBytes parses the data without touching the disk, so each case starts from exact bytes.
IniFile fromBytes(const QByteArray &data) {
    IniFile ini;
    ini.setBytes(data);
    return ini;
}

QByteArray readAll(const QString &path) {
    QFile f(path);
    // A missing or unreadable file reads as the text "<missing>", which tells it apart from an
    // empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A default that none of the cases' values equal, used to tell an absent key from an empty value.
const QString kMissing = QStringLiteral("<missing>");

}  // namespace

TEST(IniFile, ReadsValuesByTheUsualRules) {
    struct Case {
        const char *name;
        QByteArray file;
        const char16_t *section;
        const char16_t *key;
        QString expected;
    };
    // Names and values are trimmed of spaces and tabs but not of the ideographic space. A
    // byte-order mark is ignored, and CR, LF and CRLF all end a line. Comment lines, lines without
    // '=' and an unclosed '[' don't disturb lookup. A NUL byte stays inside the value.
    const Case cases[] = {
        {"plain", "[A]\r\nk=v\r\n", u"A", u"k", QStringLiteral("v")},
        {"letter case", "[Form]\nLeft=5\n", u"FORM", u"lEFT", QStringLiteral("5")},
        {"blanks", "  [ A ]  \n \t k  =  v w \t\n", u"A", u"k", QStringLiteral("v w")},
        {"equals in value", "[A]\nk=a=b\n", u"A", u"k", QStringLiteral("a=b")},
        {"empty value", "[A]\nk=\n", u"A", u"k", QString()},
        {"first of two keys", "[A]\nk=1\nK=2\n", u"A", u"k", QStringLiteral("1")},
        {"first of two sections", "[A]\nx=1\n[B]\n[a]\nk=2\nx=3\n", u"A", u"x",
         QStringLiteral("1")},
        {"key of a later copy", "[A]\nx=1\n[B]\n[a]\nk=2\n", u"A", u"k", QStringLiteral("2")},
        {"other section", "[A]\nk=1\n[B]\nj=2\n", u"A", u"j", kMissing},
        {"before any section", "k=1\n[A]\n", u"A", u"k", kMissing},
        {"comment", "[A]\n;k=1\n  ; k=2\nk=3\n", u"A", u"k", QStringLiteral("3")},
        {"garbage lines", "[A]\ngarbage\n=x\n[A\nk=v\n", u"A", u"k", QStringLiteral("v")},
        {"CR line ends", "[A]\rj=1\rk=v\r", u"A", u"k", QStringLiteral("v")},
        {"mixed line ends", "[A]\r\nj=1\nk=v\rl=2", u"A", u"k", QStringLiteral("v")},
        {"byte-order mark", "\xEF\xBB\xBF[A]\nk=v\n", u"A", u"k", QStringLiteral("v")},
        {"NUL byte", QByteArray("[A]\nk=a\0b\n", 10), u"A", u"k",
         QStringView(u"a\0b", 3).toString()},
        {"Japanese", "[表]\n名前=値\n", u"表", u"名前", QStringLiteral("値")},
        {"ideographic space kept", "[A]\nk=\u3000x\n", u"A", u"k", QStringLiteral("\u3000x")},
    };
    for (const Case &c : cases) {
        const IniFile ini = fromBytes(c.file);
        EXPECT_EQ(ini.ReadString(c.section, c.key, kMissing), c.expected) << c.name;
    }
}

TEST(IniFile, ReadsIntegersAndBooleansLikeThePlatform) {
    struct Case {
        const char *value;
        int expected;
    };
    constexpr int def = 7;
    // An optional sign may come before decimal digits or before hex after $, 0x or 0X. Hex is
    // taken as a 32-bit pattern, so $FFFFFFFF is -1 and "-$10" is -16. Decimal outside the int
    // range, more than eight hex digits, blanks, fractions, a bare prefix and trailing junk all
    // give the default.
    const Case cases[] = {
        {"42", 42},
        {"-42", -42},
        {"+5", 5},
        {"0010", 10},
        {"$1F", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-$10", -16},
        {"$FF000005", int(0xFF000005u - 0x100000000ll)},
        {"$FFFFFFFF", -1},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", def},
        {"-2147483649", def},
        {"$100000000", def},
        {"99999999999999999999", def},
        {"", def},
        {"abc", def},
        {"12abc", def},
        {"1 2", def},
        {"1.5", def},
        {"$", def},
        {"0x", def},
        {"-", def},
        {"x1F", def},
        {"１２", def},  // full-width digits are not digits here
    };
    for (const Case &c : cases) {
        // Each value is read through the file and through ParseInteger directly, and both must
        // agree.
        const IniFile ini = fromBytes(QByteArray("[S]\nk=") + c.value + "\n");
        EXPECT_EQ(ini.ReadInteger(u"S", u"k", def), c.expected) << c.value;
        EXPECT_EQ(tabrix::ParseInteger(QString::fromUtf8(c.value)).value_or(def), c.expected)
            << c.value;
    }
    EXPECT_EQ(fromBytes("[S]\n").ReadInteger(u"S", u"k", def), def);

    struct BoolCase {
        const char *value;
        bool whenDefaultFalse, whenDefaultTrue;
    };
    // ReadBool is true for any nonzero integer and false for 0. A value that isn't an integer,
    // including an empty one, returns the given default.
    const BoolCase bools[] = {
        {"1", true, true},    {"0", false, false},  {"2", true, true}, {"-1", true, true},
        {"$0", false, false}, {"yes", false, true}, {"", false, true},
    };
    for (const BoolCase &b : bools) {
        const IniFile ini = fromBytes(QByteArray("[S]\nb=") + b.value + "\n");
        EXPECT_EQ(ini.ReadBool(u"S", u"b", false), b.whenDefaultFalse) << b.value;
        EXPECT_EQ(ini.ReadBool(u"S", u"b", true), b.whenDefaultTrue) << b.value;
    }
    EXPECT_TRUE(fromBytes({}).ReadBool(u"S", u"b", true));
}

TEST(IniFile, UnchangedFilesWriteBackByteForByte) {
    // Unchanged data must come back exactly as given, including a byte-order mark, invalid UTF-8,
    // a NUL and a one-million-byte line.
    const QByteArray files[] = {
        "",
        "[A]\r\nk=v\r\n",
        "\xEF\xBB\xBF; settings\n\n[A]\n  k = v  \n\xFF\xFE broken\nno equals\n[B]\n",
        QByteArray("[A]\nk=a\0b\n", 10),
        "orphan=1\n[A]\n;c\n\n\n",
        "[A]\nk=" + QByteArray(1000000, 'x') + "\n",
    };
    for (const QByteArray &file : files) {
        IniFile ini = fromBytes(file);
        EXPECT_EQ(ini.bytes(), file) << file.left(40).toStdString();
        // Writing a value that is already there changes nothing visible either.
        if (ini.ValueExists(u"A", u"k")) {
            const QString v = ini.ReadString(u"A", u"k");
            ini.WriteString(u"A", u"k", v);
            EXPECT_EQ(ini.ReadString(u"A", u"k"), v);
        }
    }
    // Line ends follow the first line: CR-only and unterminated files come out with LF.
    EXPECT_EQ(fromBytes("[A]\rk=v").bytes(), "[A]\nk=v\n");
    // When the first line ends with CRLF, the LF and CR lines after it are rewritten with CRLF,
    // and the unterminated last line gets one too.
    EXPECT_EQ(fromBytes("[A]\r\nk=v\nj=w\r").bytes(), "[A]\r\nk=v\r\nj=w\r\n");
}

TEST(IniFile, WritesInPlaceAndAppendsInFirstWrittenOrder) {
    IniFile ini = fromBytes(
        "; top comment\r\n"
        "[Form]\r\n"
        "LEFT=1\r\n"
        "Top=2\r\n"
        "; about the next section\r\n"
        "\r\n"
        "[Empty]\r\n"
        "[Unknown]\r\n"
        "Other=keep me\r\n");
    ini.WriteInteger(u"form", u"left", 30);  // in place, spelled as the file spells it
    // A new key goes after the last key of its section, before the comment and blank line that
    // lead into the next section.
    ini.WriteInteger(u"Form", u"Width", 640);
    ini.WriteBool(u"Form", u"Maxmized", true);
    // An empty section gets its first key straight after its header.
    ini.WriteString(u"Empty", u"K", u"v");
    // Missing sections are appended in the order first written, each after a blank line.
    // FixedColWidth still joins [Table] although [File] was added in between.
    ini.WriteString(u"Table", u"ColWidth", u"64");
    ini.WriteString(u"File", u"DefaultExt", u"csv");
    ini.WriteString(u"Table", u"FixedColWidth", u"36");
    EXPECT_EQ(ini.bytes(),
              "; top comment\r\n"
              "[Form]\r\n"
              "LEFT=30\r\n"
              "Top=2\r\n"
              "Width=640\r\n"
              "Maxmized=1\r\n"
              "; about the next section\r\n"
              "\r\n"
              "[Empty]\r\n"
              "K=v\r\n"
              "[Unknown]\r\n"
              "Other=keep me\r\n"
              "\r\n"
              "[Table]\r\n"
              "ColWidth=64\r\n"
              "FixedColWidth=36\r\n"
              "\r\n"
              "[File]\r\n"
              "DefaultExt=csv\r\n");

    IniFile fresh;
    // A file that starts empty uses LF line ends and gets no blank line before its first section.
    fresh.WriteInteger(u"Fixed", u"Cols", -1);
    fresh.WriteString(u"Fixed", u"Rows", u"0");
    EXPECT_EQ(fresh.bytes(), "[Fixed]\nCols=-1\nRows=0\n");
}

TEST(IniFile, ValuesCannotAddLines) {
    IniFile ini;
    // CR and LF in a value each become a space, so a value can't start a new section or key: CRLF
    // gives two spaces.
    ini.WriteString(u"A", u"k", u"x\r\n[B]\ny=1");
    EXPECT_EQ(ini.ReadString(u"A", u"k"), QStringLiteral("x  [B] y=1"));
    EXPECT_FALSE(ini.SectionExists(u"B"));
    EXPECT_EQ(ini.bytes(), "[A]\nk=x  [B] y=1\n");
}

TEST(IniFile, ListsDeletesAndErases) {
    IniFile ini = fromBytes(
        "[A]\nk=1\nj=2\nK=3\n"
        "[B]\nx=1\n"
        "[a]\nk=4\nm=5\n"
        "[C]\ny=1\n");
    // ReadSections lists each name once, in its first spelling and order. ReadSection merges the
    // keys of all copies, with the first occurrence only: k, j and m.
    EXPECT_EQ(ini.ReadSections(),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(ini.ReadSection(u"a"),
              (QStringList{QStringLiteral("k"), QStringLiteral("j"), QStringLiteral("m")}));
    EXPECT_TRUE(ini.SectionExists(u"c"));
    EXPECT_TRUE(ini.ReadSection(u"Z").isEmpty());

    ini.DeleteKey(u"A", u"k");  // every copy: the key is gone, not uncovered
    EXPECT_FALSE(ini.ValueExists(u"A", u"k"));
    EXPECT_EQ(ini.ReadString(u"A", u"j"), QStringLiteral("2"));

    // Every copy of the section is removed with its keys, whatever its letter case.
    ini.EraseSection(u"a");
    EXPECT_FALSE(ini.SectionExists(u"A"));
    EXPECT_FALSE(ini.ValueExists(u"A", u"m"));
    EXPECT_EQ(ini.bytes(), "[B]\nx=1\n[C]\ny=1\n");
}

TEST(IniFile, LoadsAndUpdatesTheFileSafely) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tabrix.ini"));

    // Loading a file that doesn't exist succeeds with no sections, and UpdateFile then creates it.
    IniFile missing(path);
    EXPECT_TRUE(missing.load());
    EXPECT_TRUE(missing.ReadSections().isEmpty());
    missing.WriteInteger(u"Form", u"Left", 20);
    ASSERT_TRUE(missing.UpdateFile()) << missing.errorString().toStdString();

    IniFile again(path);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.ReadInteger(u"Form", u"Left", 0), 20);

    {
        // While the failure guard is in scope the write fails, so UpdateFile must return false and
        // report an error while the file on disk keeps the value 20.
        tabrix::SafeFile::ScopedWriteFailure fullDisk(3);
        again.WriteInteger(u"Form", u"Left", 99);
        EXPECT_FALSE(again.UpdateFile());
        EXPECT_FALSE(again.errorString().isEmpty());
        EXPECT_EQ(readAll(path), "[Form]\nLeft=20\n");
    }

    // A directory can't be loaded as a file, and the failure sets errorString.
    IniFile folder(dir.path());
    EXPECT_FALSE(folder.load());
    EXPECT_FALSE(folder.errorString().isEmpty());

    // A missing parent folder doesn't fail load; the failure appears only when UpdateFile tries to
    // write.
    IniFile noFolder(dir.filePath(QStringLiteral("gone/tabrix.ini")));
    EXPECT_TRUE(noFolder.load());
    noFolder.WriteBool(u"A", u"b", true);
    EXPECT_FALSE(noFolder.UpdateFile());
    EXPECT_FALSE(noFolder.errorString().isEmpty());
}
