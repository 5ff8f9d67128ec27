/*
 * Tests WriteTable end to end. A fixture fills a Document's table, either fixes or leaves open the
 * save format and character set, and writes into a temporary folder. Each test then inspects the
 * written bytes, the ScriptedPort's record, or the table read back through ReadTable.
 * Parameterised cases pin exact bytes per format and per character set. The other tests cover the
 * round trip over every combination, refusals before writing (a cell holding SpaceSentinel,
 * encryption without a password), the format question and its cancel, encryption, a failing write,
 * a missing folder and the column-width file.
 */
#include "core/CharSet.h"
#include "core/Crypt.h"
#include "core/ReadTable.h"
#include "core/SafeFile.h"
#include "core/Tokenizer.h"
#include "core/WriteTable.h"
#include "support/FileFixtures.h"
#include "support/ScriptedPort.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabrix;
using tabrix::test::cellsOf;
using tabrix::test::fillTable;
using tabrix::test::Rows;
using tabrix::test::ScriptedPort;
using tabrix::test::TempFiles;
using tabrix::test::utf16Bytes;

namespace {

class WriteTableTest : public testing::Test {
protected:
    /// Saves `rows` with a fixed format, as when `DefaultSaveFormat` is set.
    bool save(const Rows &rows, int format, int charSet, int newline = 0, bool trim = false) {
        fillTable(doc.table, rows);
        // A format or character set of -1 leaves no default, which makes WriteTable ask the port;
        // the tests that pass -1 check that question.
        doc.defaultSaveFormat = format;
        doc.defaultSaveCharSet = charSet;
        doc.nlCodeFormat = newline;
        // delEndOfKugiri drops each row's trailing empty cells: x,, becomes x, and an all-empty
        // row becomes an empty line.
        doc.delEndOfKugiri = trim;
        // Tests that preset currentFile, usually to an existing old.csv, keep it; all others write
        // out.csv.
        if (doc.currentFile.isEmpty())
            doc.currentFile = files.path(QStringLiteral("out.csv"));
        return WriteTable(doc, port, opt);
    }
    std::string written() const { return TempFiles::read(doc.currentFile); }

    /// Reads the saved file back into a fresh document.
    Rows readBack(int charSet, int delimiter, const QString &password = QString()) {
        Document other;
        other.defaultOpenCharSet = charSet;
        other.currentDelimiter = delimiter;
        ScriptedPort readPort;
        // The password is queued only when one is given; otherwise the port's default of
        // cancelling answers the question.
        if (!password.isEmpty())
            readPort.passwords.push_back(password);
        ReadOptions ro;
        ro.skipSizeQuestion = true;
        // A failed read yields a single <unreadable> cell, so the comparison fails with a readable
        // difference instead of the test stopping.
        if (ReadTable(other, doc.currentFile, readPort, nullptr, ro) < 0)
            return {{u"<unreadable>"}};
        return cellsOf(other.table);
    }

    TempFiles files;
    Document doc;
    ScriptedPort port;
    WriteOptions opt;
};

// One exact-bytes case: rows saved in format with the given newline choice and trim flag, always
// in UTF-8, together with the complete expected file.
struct FormatCase {
    const char *name;
    int format;
    int newline;
    bool trim;
    Rows rows;
    std::string bytes;
};

// Test names carry the case's name; printing the case itself would put addresses in them.
void PrintTo(const FormatCase &c, std::ostream *os) {
    *os << c.name;
}

class WriteFormats : public WriteTableTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(WriteFormats, WriteTheseBytes) {
    const FormatCase &c = GetParam();
    ASSERT_TRUE(save(c.rows, c.format, CharSetUtf8, c.newline, c.trim));
    EXPECT_EQ(written(), c.bytes);
    EXPECT_TRUE(port.messages.empty());
}

// Newline 0 ends rows with CR LF and newline 1 with LF alone. CSV quotes a cell holding a comma or
// quote and doubles its quotes, and SDF quotes spaces as well. The tab formats leave tabs in cells
// unquoted, and line breaks inside cells are written without quoting.
INSTANTIATE_TEST_SUITE_P(
    Tables, WriteFormats,
    testing::Values(
        FormatCase{"CsvQuotesCommasAndQuotesOnly",
                   SaveFormatCsv,
                   0,
                   false,
                   {{u"a b", u"a,b", u"say \"hi\""}},
                   "a b,\"a,b\",\"say \"\"hi\"\"\"\r\n"},
        FormatCase{
            "SdfQuotesSpacesToo", SaveFormatSdf, 0, false, {{u"a b", u"ab"}}, "\"a b\",ab\r\n"},
        FormatCase{"TabCsvQuotesCommasButNotTabs",
                   SaveFormatTabCsv,
                   0,
                   false,
                   {{u"a,b", u"x\ty", u"c d"}},
                   "\"a,b\"\tx\ty\tc d\r\n"},
        FormatCase{"TabSdf", SaveFormatTabSdf, 0, false, {{u"a b", u"c"}}, "\"a b\"\tc\r\n"},
        FormatCase{"LineBreaksInCellsAreWrittenAsThey",
                   SaveFormatCsv,
                   1,
                   false,
                   {{u"a\r\nb", u"c"}},
                   "a\r\nb,c\n"},
        FormatCase{"EmptyCellsKeepTheirDelimiters",
                   SaveFormatCsv,
                   0,
                   false,
                   {{u"x", u"", u""}, {u"", u"", u""}},
                   "x,,\r\n,,\r\n"},
        FormatCase{"TrimmedRowEndsAtItsLastText",
                   SaveFormatCsv,
                   0,
                   true,
                   {{u"x", u"", u""}, {u"a", u"", u"c"}, {u"", u"", u""}},
                   "x\r\na,,c\r\n\r\n"},
        FormatCase{"NewTableOfEmptyRowsInTabFormat",
                   SaveFormatTabCsv,
                   0,
                   false,
                   {{u"", u"", u""}, {u"", u"", u""}},
                   "\t\t\r\n\t\t\r\n"}),
    [](const testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

struct CharSetCase {
    const char *name;
    int charSet;
    int newline;
    std::string bytes;
};

void PrintTo(const CharSetCase &c, std::ostream *os) {
    *os << c.name;
}

class WriteCharSets : public WriteTableTest, public testing::WithParamInterface<CharSetCase> {};

TEST_P(WriteCharSets, WriteTheseBytes) {
    const CharSetCase &c = GetParam();
    // The same two rows go through each character set. EUC-JP and ISO-2022-JP end rows with LF
    // even with newline 0, UTF-16 files get a single byte-order mark at the start, and UTF-8 gets
    // none.
    ASSERT_TRUE(save({{u"日本", u"ｶﾅ"}, {u"x", u"日本"}}, SaveFormatCsv, c.charSet, c.newline));
    EXPECT_EQ(written(), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, WriteCharSets,
    testing::Values(CharSetCase{"ShiftJis", CharSetShiftJis, 0,
                                "\x93\xFA\x96\x7B,\xB6\xC5\r\nx,\x93\xFA\x96\x7B\r\n"},
                    CharSetCase{"EucJpEndsRowsWithLfAlone", CharSetEuc, 0,
                                "\xC6\xFC\xCB\xDC,\x8E\xB6\x8E\xC5\nx,\xC6\xFC\xCB\xDC\n"},
                    CharSetCase{"Iso2022JpReturnsToRomanBeforeTheLf", CharSetJis, 0,
                                "\x1B$BF|K\\\x1B(J,\x1B$B%+%J\x1B(J\nx,\x1B$BF|K\\\x1B(J\n"},
                    CharSetCase{"Utf16LeHasOneMark", CharSetUtf16Le, 0,
                                "\xFF\xFE" + utf16Bytes(u"日本,ｶﾅ\r\nx,日本\r\n", false)},
                    CharSetCase{"Utf16BeHasOneMark", CharSetUtf16Be, 1,
                                "\xFE\xFF" + utf16Bytes(u"日本,ｶﾅ\nx,日本\n", true)},
                    CharSetCase{"Utf8HasNoMark", CharSetUtf8, 1, "日本,ｶﾅ\nx,日本\n"}),
    [](const testing::TestParamInfo<CharSetCase> &info) { return std::string(info.param.name); });

TEST_F(WriteTableTest, EmptiedTableInUtf16StillGetsItsMark) {
    // With trimming on, the one empty row becomes just a line end, yet the UTF-16 mark is still
    // written; the length of six is given because the expected bytes contain NULs.
    ASSERT_TRUE(save({{u""}}, SaveFormatCsv, CharSetUtf16Le, 0, true));
    EXPECT_EQ(written(), std::string("\xFF\xFE\r\0\n\0", 6));
}

// Whatever is saved in any format and character set reads back as the same cells.
TEST_F(WriteTableTest, EverySetAndFormatReadsBackTheSameCells) {
    const Rows rows = {{u"a b", u"say \"hi\"", u"c,d", u""},
                       {u"日本語", u"ｶﾞｷﾞ", u" lead", u"trail "},
                       {u"", u"", u"", u"end"}};
    // Tab formats are read back with DelimiterTab and the others with DelimiterComma, so commas,
    // quotes, leading and trailing spaces and empty cells must all survive quoting in every
    // character set.
    for (int charSet = 0; charSet < kCharSetCount; ++charSet)
        for (int format = 0; format < kSaveFormatCount; ++format) {
            const bool tab = format == SaveFormatTabCsv || format == SaveFormatTabSdf;
            ASSERT_TRUE(save(rows, format, charSet));
            // ISO-2022-JP has no half-width katakana: they are written full-width.
            Rows expected = rows;
            if (charSet == CharSetJis)
                expected[1][1] = u"ガギ";
            EXPECT_EQ(readBack(charSet, tab ? DelimiterTab : DelimiterComma), expected)
                << "set " << charSet << " format " << format;
        }
}

TEST_F(WriteTableTest, CharactersAboveTheBasicPlaneSurviveUnicodeSets) {
    // Both texts lie outside the basic plane, so UTF-16 needs surrogate pairs and UTF-8 needs
    // four-byte sequences.
    const Rows rows = {{u"𠮷野家", u"😀"}};
    for (const int charSet : {CharSetUtf16Le, CharSetUtf16Be, CharSetUtf8}) {
        ASSERT_TRUE(save(rows, SaveFormatCsv, charSet));
        EXPECT_EQ(readBack(charSet, DelimiterComma), rows) << charSet;
    }
}

TEST_F(WriteTableTest, CellHoldingTheSpaceStandInIsRefused) {
    doc.currentFile = files.write(QStringLiteral("old.csv"), "old\r\n");
    // The second cell of row 3 holds SpaceSentinel. The save is refused before any question or
    // write, the selection moves to row 3, and old.csv keeps its bytes.
    const Rows rows = {
        {u"a"}, {u"b"}, {u"x", std::u16string(u"1") + std::u16string(SpaceSentinel)}};
    EXPECT_FALSE(save(rows, -1, 0));
    EXPECT_EQ(port.texts(), std::vector<QString>{QStringLiteral("使用出来ない文字があります。")});
    EXPECT_EQ(port.messages[0].sound, Sound::Asterisk);
    EXPECT_EQ(port.messages[0].kind, MessageKind::Information);
    EXPECT_EQ(doc.sel.col, 1);
    EXPECT_EQ(doc.sel.row, 3);
    EXPECT_TRUE(port.saveAsked.empty());
    EXPECT_EQ(written(), "old\r\n");
}

TEST_F(WriteTableTest, FormatQuestionShowsTheLastChoiceAndKeepsTheNewOne) {
    doc.currentSaveFormat = SaveFormatSdf;
    doc.currentSaveCharSet = CharSetEuc;
    doc.nlCodeFormat = 1;
    doc.delEndOfKugiri = true;
    // The scripted answer picks TabCsv, UTF-8, newline 0 and no trimming, while the port records
    // what it was shown, which must be the document's current settings.
    port.saveChoices.push_back(SaveFormatChoice{SaveFormatTabCsv, CharSetUtf8, 0, false, true});
    ASSERT_TRUE(save({{u"a", u"b c", u""}}, -1, -1, 1, true));
    ASSERT_EQ(port.saveAsked.size(), 1u);
    const SaveFormatChoice &shown = port.saveAsked[0];
    EXPECT_EQ(shown.format, SaveFormatSdf);
    EXPECT_EQ(shown.charSet, CharSetEuc);
    EXPECT_EQ(shown.newline, 1);
    EXPECT_TRUE(shown.delEndOfKugiri);
    // Tab CSV leaves the space unquoted, and with trimming off the trailing empty cell keeps its
    // tab. The answer then becomes both the current and the default choice, and the newline and
    // trim settings follow it.
    EXPECT_EQ(written(), "a\tb c\t\r\n");
    EXPECT_EQ(doc.currentSaveFormat, SaveFormatTabCsv);
    EXPECT_EQ(doc.currentSaveCharSet, CharSetUtf8);
    EXPECT_EQ(doc.defaultSaveFormat, SaveFormatTabCsv);
    EXPECT_EQ(doc.defaultSaveCharSet, CharSetUtf8);
    EXPECT_EQ(doc.nlCodeFormat, 0);
    EXPECT_FALSE(doc.delEndOfKugiri);
}

TEST_F(WriteTableTest, CancelledFormatQuestionWritesNothing) {
    doc.currentFile = files.write(QStringLiteral("old.csv"), "old\r\n");
    port.saveChoices.push_back(std::nullopt);
    EXPECT_FALSE(save({{u"new"}}, -1, -1));
    EXPECT_EQ(written(), "old\r\n");
    // Cancelling ends the save before the saving status is shown.
    EXPECT_TRUE(port.statusTexts.empty());
}

TEST_F(WriteTableTest, FixedFormatAsksNothingAndShowsTheSavingState) {
    doc.currentSaveFormat = SaveFormatCsv;
    // A fixed default skips the question and replaces the current format and set, while the
    // newline and trim values stay as passed.
    ASSERT_TRUE(save({{u"a b"}}, SaveFormatSdf, CharSetShiftJis, 1, true));
    EXPECT_TRUE(port.saveAsked.empty());
    EXPECT_EQ(doc.currentSaveFormat, SaveFormatSdf);
    EXPECT_EQ(doc.currentSaveCharSet, CharSetShiftJis);
    EXPECT_EQ(doc.nlCodeFormat, 1);
    EXPECT_TRUE(doc.delEndOfKugiri);
    // The saving status is shown and then cleared, and the busy state is set and then reset.
    EXPECT_EQ(port.statusTexts, (std::vector<QString>{QStringLiteral("保存中"), QString()}));
    EXPECT_EQ(port.busyChanges, (std::vector<bool>{true, false}));
}

TEST_F(WriteTableTest, EncryptedSaveIsHeaderAndCipherOfThePlainBytes) {
    doc.encryption = true;
    doc.filePassword = QStringLiteral("pw");
    ASSERT_TRUE(save({{u"a", u"日本"}}, SaveFormatCsv, CharSetUtf16Le));
    // The expected file is built separately: the plain UTF-16LE bytes with their mark, enciphered
    // in place by the password's key stream, placed behind the header.
    std::string plain = "\xFF\xFE" + utf16Bytes(u"a,日本\r\n", false);
    XorKeyStream::forPassword(QStringLiteral("pw")).apply(plain.data(), plain.size());
    const QByteArray header = EncryptionHeader();
    EXPECT_EQ(written(), std::string(header.constData(), std::size_t(header.size())) + plain);
    EXPECT_EQ(readBack(CharSetUtf16Le, DelimiterComma, QStringLiteral("pw")),
              (Rows{{u"a", u"日本"}}));
}

TEST_F(WriteTableTest, LargeEncryptedTableRoundTripsAcrossBufferFlushes) {
    doc.encryption = true;
    doc.filePassword = QStringLiteral("長いパスワード");
    Rows rows;
    // Each row holds its number and 50 characters of three UTF-8 bytes each, so every row exceeds
    // 150 bytes and the 40000 rows exceed 6 MB; the cipher must therefore carry on correctly
    // across buffer flushes to read back.
    for (int i = 0; i < 40000; ++i) {
        const std::string n = std::to_string(i);
        rows.push_back({std::u16string(n.begin(), n.end()), std::u16string(50, u'表')});
    }
    ASSERT_TRUE(save(rows, SaveFormatCsv, CharSetUtf8));
    EXPECT_EQ(readBack(CharSetUtf8, DelimiterComma, doc.filePassword), rows);
}

TEST_F(WriteTableTest, EncryptionWithoutPasswordIsRefusedBeforeWriting) {
    doc.currentFile = files.write(QStringLiteral("old.csv"), "old\r\n");
    doc.encryption = true;
    // The save is refused with an error before anything is written, so old.csv keeps its bytes.
    EXPECT_FALSE(save({{u"new"}}, SaveFormatCsv, CharSetUtf8));
    EXPECT_EQ(port.texts(), std::vector<QString>{QStringLiteral("CSV601E Encode PW nothing.")});
    EXPECT_EQ(port.messages[0].sound, Sound::Hand);
    EXPECT_EQ(port.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(written(), "old\r\n");
}

TEST_F(WriteTableTest, FailedWriteLeavesTheOldFileByteForByte) {
    const std::string old = "old,contents\r\n";
    doc.currentFile = files.write(QStringLiteral("old.csv"), old);
    Rows rows(1000, {u"some text that is longer than the failing limit"});
    {
        // While diskFull is in scope, writing fails once the limit given to ScopedWriteFailure is
        // passed, and the 1000 rows write far more than that.
        SafeFile::ScopedWriteFailure diskFull(100);
        EXPECT_FALSE(save(rows, SaveFormatCsv, CharSetUtf8));
    }
    EXPECT_EQ(written(), old);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_TRUE(
        port.messages[0].text.startsWith(QStringLiteral("ファイルを保存できませんでした。")));
    EXPECT_EQ(port.messages[0].sound, Sound::Hand);
    // Afterwards the folder holds only old.csv, so a failed save leaves no other file behind.
    EXPECT_EQ(files.entries(), QStringList{QStringLiteral("old.csv")});
}

TEST_F(WriteTableTest, VanishedFolderIsReported) {
    doc.currentFile = files.path(QStringLiteral("gone/out.csv"));
    EXPECT_FALSE(save({{u"a"}}, SaveFormatCsv, CharSetUtf8));
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].kind, MessageKind::Error);
    // The error message names the missing folder.
    EXPECT_TRUE(port.messages[0].text.contains(QStringLiteral("gone")));
}

TEST_F(WriteTableTest, ColumnWidthFileFollowsASaveWhenAsked) {
    const QString cow = files.path(QStringLiteral("out.cow"));
    ASSERT_TRUE(save({{u"a", u"b"}}, SaveFormatCsv, CharSetUtf8));
    // Without autoColWidthSave, no .cow file is written beside the table.
    EXPECT_FALSE(QFile::exists(cow));
    opt.autoColWidthSave = true;
    doc.table.setColWidth(2, 99);
    ASSERT_TRUE(WriteTable(doc, port, opt));
    // With it on, the file holds one width per line, each ending in CR LF, starting from column 0;
    // the two-cell row gives columns 0 to 2, and column 2 carries the 99 set before the save.
    const std::string first = std::to_string(doc.table.colWidth(0)) + "\r\n" +
                              std::to_string(doc.table.colWidth(1)) + "\r\n";
    EXPECT_EQ(TempFiles::read(cow), first + "99\r\n");
}

}  // namespace
