/*
 * Tests ReadTable, which reads a delimited text file into the document's table or into a separate
 * work table, and also tests FileSizeMegabytes. Each fixture test builds a Document, a ReadOptions
 * and a ScriptedPort. The port records every message, status text, progress call and question that
 * ReadTable raises, and it hands back the replies queued on it. Replies such as character-set
 * choices, passwords and Yes/No answers must be pushed before the call, because ReadTable takes
 * them during the read. A read returns the file's byte count, excluding any encryption header, or
 * -1 when it stops.
 */
#include "core/CharSet.h"
#include "core/Crypt.h"
#include "core/ReadTable.h"
#include "core/Tokenizer.h"
#include "support/FileFixtures.h"
#include "support/ScriptedPort.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

using namespace tabrix;
using tabrix::test::cellsOf;
using tabrix::test::fillTable;
using tabrix::test::Rows;
using tabrix::test::ScriptedPort;
using tabrix::test::TempFiles;
using tabrix::test::utf16Bytes;

namespace {

// Expected text of the one message ReadTable gives when a file yields no lines; the wrong-password
// test also accepts it as an outcome.
const QString kUnreadable = QStringLiteral("読み込めないファイルです。");

// Encodes as UTF-16 with the flag false; used with CharSetUtf16Le files.
std::string le(std::u16string_view text) {
    return utf16Bytes(text, false);
}
// Same with the flag true; used with CharSetUtf16Be files.
std::string be(std::u16string_view text) {
    return utf16Bytes(text, true);
}

// Ciphers the plain bytes in place with the password's key stream and then prefixes the unciphered
// EncryptionHeader. The tests expect ReadTable to return plain.size(), so the header bytes are not
// counted.
std::string encrypted(std::string plain, const QString &password) {
    XorKeyStream::forPassword(password).apply(plain.data(), plain.size());
    const QByteArray header = EncryptionHeader();
    return std::string(header.constData(), std::size_t(header.size())) + plain;
}

class ReadTableTest : public testing::Test {
protected:
    void SetUp() override {
        // Records each retry wait instead of sleeping, so the open-retry test runs at once and can
        // count the waits.
        opt.waitBetweenAttempts = [this](int ms) { waits.push_back(ms); };
    }

    /// Reads with a fixed character set, as when `DefaultOpenCharSet` is set.
    std::int64_t readFixed(const QString &file, int charSet, int delimiter = 0) {
        // A non-negative default character set makes ReadTable skip the character-set question; -1
        // makes it ask, as the import and question tests show.
        doc.defaultOpenCharSet = charSet;
        doc.currentDelimiter = delimiter;
        // A null work table sends the rows into doc.table.
        return ReadTable(doc, file, port, nullptr, opt);
    }

    /// A shown, numbered, encrypted table standing for the file open before.
    void openPreviousTable() {
        // The five values set here are the ones expectPreviousTable checks, so a failure path can
        // be told apart from a reset.
        fillTable(doc.table, {{u"old"}});
        doc.numberHeaders();
        doc.gridShown = true;
        doc.currentFile = QStringLiteral("/previous.csv");
        doc.encryption = true;
        doc.filePassword = QStringLiteral("before");
    }
    void expectPreviousTable() {
        EXPECT_EQ(cellsOf(doc.table), (Rows{{u"old"}}));
        EXPECT_TRUE(doc.gridShown);
        EXPECT_EQ(doc.currentFile, QStringLiteral("/previous.csv"));
        EXPECT_TRUE(doc.encryption);
        EXPECT_EQ(doc.filePassword, QStringLiteral("before"));
    }

    TempFiles files;
    Document doc;
    ScriptedPort port;
    ReadOptions opt;
    std::vector<int> waits;
};

// charSet and delimiter are raw numbers handed straight to readFixed; rows is the whole expected
// cell grid, with short rows already padded.
struct LineCase {
    const char *name;
    int charSet;
    int delimiter;
    std::string bytes;
    Rows rows;
};

// Test names carry the case's name; printing the case itself would put addresses in them.
void PrintTo(const LineCase &c, std::ostream *os) {
    *os << c.name;
}

class ReadLines : public ReadTableTest, public testing::WithParamInterface<LineCase> {};

TEST_P(ReadLines, GiveTheseRows) {
    const LineCase &c = GetParam();
    const QString file = files.write(QStringLiteral("t.csv"), c.bytes);
    // A successful read returns the number of bytes in the file.
    ASSERT_EQ(readFixed(file, c.charSet, c.delimiter), std::int64_t(c.bytes.size()));
    EXPECT_EQ(cellsOf(doc.table), c.rows);
    // None of the line cases may raise a message, not even the ones that drop or cut text.
    EXPECT_TRUE(port.messages.empty());
}

// Prepended to UTF-16 files as the byte-order mark; without it the reader drops the first
// character instead.
const std::u16string kBom = u"\uFEFF";
// Run lengths that put the CR LF and the NUL at the block edges named by the last three cases.
const std::u16string k2046(2046, u'a');
const std::u16string k2047(2047, u'a');

// Shown rules: rows widen to the longest row with empty cells. A lone CR is dropped, and Ctrl-Z
// ends the file. A UTF-8 mark stays in the first cell. A cut UTF-8 sequence empties its line but
// keeps the row. Delimiter 2 splits on tabs only. UTF-16 prefers CR LF to an earlier LF, ignores
// an odd last byte and stops a block's text at a NUL. A NUL at the start of a block ends the file.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadLines,
    testing::Values(
        LineCase{"RowsWidenToTheLongest", 5, 0, "a,b\r\nc\r\n", {{u"a", u"b"}, {u"c", u""}}},
        LineCase{"EmptyLineIsAnEmptyRow", 5, 0, "a\n\nb", {{u"a"}, {u""}, {u"b"}}},
        LineCase{"LoneCarriageReturnIsDropped", 5, 0, "a\rb,c\r\r\n", {{u"ab", u"c"}}},
        LineCase{"CtrlZEndsTheFile", 5, 0, "a\r\nb\x1a\r\nc", {{u"a"}, {u"b"}}},
        LineCase{"ByteOrderMarkStaysInTheFirstCell",
                 5,
                 0,
                 "\xEF\xBB\xBF"
                 "a,b\n",
                 {{u"\uFEFFa", u"b"}}},
        LineCase{"CutUtf8SequenceEmptiesItsLine",
                 5,
                 0,
                 "ok,1\n\xE3\x81\nz",
                 {{u"ok", u"1"}, {u"", u""}, {u"z", u""}}},
        LineCase{"ShiftJis", 0, 0, "\x93\xFA\x96\x7B,\xB6\xC5\r\n", {{u"日本", u"ｶﾅ"}}},
        LineCase{"EucJp", 1, 0, "\xC6\xFC\xCB\xDC,\x8E\xB6\x8E\xC5\n", {{u"日本", u"ｶﾅ"}}},
        LineCase{"Iso2022Jp", 2, 0, "\x1B$BF|K\\\x1B(B,x\n", {{u"日本", u"x"}}},
        LineCase{"Iso2022JpReaderTakesAnEucLine", 2, 0, "\xC6\xFC\xCB\xDC\n", {{u"日本"}}},
        LineCase{"TabOnlyMode", 5, 2, "a,b\tc\n", {{u"a,b", u"c"}}},
        LineCase{"SentinelTextArrivesAsSpace", 5, 0, "*/?%&$#+)(\\x\n", {{u" x"}}},
        LineCase{"Utf16LeCrLfIsPreferredToAnEarlierLf",
                 3,
                 0,
                 le(kBom + u"a\nb\r\nc"),
                 {{u"a", u"b"}, {u"c", u""}}},
        LineCase{"Utf16Be", 4, 0, be(kBom + u"x,y\r\n\r\n"), {{u"x", u"y"}, {u"", u""}}},
        LineCase{"Utf16WithoutMarkLosesItsFirstCharacter", 3, 0, le(u"ab,c"), {{u"b", u"c"}}},
        LineCase{"Utf16OddLastByteIsIgnored", 3, 0, le(kBom + u"a") + "x", {{u"a"}}},
        LineCase{
            "Utf16NulEndsTheBlockText", 3, 0, le(kBom + std::u16string(u"a\0x\r\nb", 6)), {{u"a"}}},
        LineCase{"Utf16CrLfAcrossTwoBlocks", 3, 0, le(kBom + k2047 + u"\r\nb"), {{k2047}, {u"b"}}},
        LineCase{"Utf16NulStartingABlockEndsTheFile",
                 3,
                 0,
                 le(kBom + k2046 + u"\r\n" + std::u16string(u"\0b\r\n", 4)),
                 {{k2046}}}),
    [](const testing::TestParamInfo<LineCase> &info) { return std::string(info.param.name); });

// Values are in units of 1048576 bytes, rounded to one decimal with halves to even, and a trailing
// ".0" is dropped. For example, 1310720 is 1.25 and gives "1.2", 1835008 is 1.75 and gives "1.8",
// 262144 is 0.25 and gives "0.2", and 2055209 is about 1.96 and gives "2".
TEST(FileSizeMegabytes, RoundsToOneDecimalHalvesToEven) {
    const std::pair<std::int64_t, const char *> cases[] = {
        {0, "0"},         {1048576, "1"},   {1048577, "1"}, {1310720, "1.2"},
        {1835008, "1.8"}, {1153434, "1.1"}, {2055209, "2"}, {99999LL * 1048576, "99999"},
        {262144, "0.2"}};
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(FileSizeMegabytes(bytes), QString::fromUtf8(text)) << bytes;
}

// The 6-byte file gives two data rows of two cells. The counts of 3 are these plus the numbered
// header row and header column. The grid stays hidden for the caller to show, and the status line
// shows the reading text and is then cleared. A file under the size guard begins no progress.
TEST_F(ReadTableTest, MainTableIsResetNumberedAndLeftHiddenForTheCaller) {
    openPreviousTable();
    doc.dataModified = true;
    const QString file = files.write(QStringLiteral("t.csv"), "a,b\nc\n");
    ASSERT_EQ(readFixed(file, CharSetUtf8), 6);
    EXPECT_EQ(doc.table.rowCount(), 3);
    EXPECT_EQ(doc.table.colCount(), 3);
    EXPECT_TRUE(doc.table.headersNumbered());
    EXPECT_FALSE(doc.gridShown);
    EXPECT_FALSE(doc.dataModified);
    // The password of the previous file is kept even though encryption goes off.
    EXPECT_FALSE(doc.encryption);  // a plain file switches encryption off
    EXPECT_EQ(doc.filePassword, QStringLiteral("before"));
    EXPECT_EQ(port.statusTexts, (std::vector<QString>{QStringLiteral("読み込み中"), QString()}));
    EXPECT_EQ(port.progressBegun, 0);
    EXPECT_EQ(port.polls, 0);
}

// Imports an encrypted tab file into a separate table. The result of 4 is the plain "x\ty\n"
// without its header. The work table gets no numbered headers, and the open document is left
// exactly as it was.
TEST_F(ReadTableTest, ImportFillsTheWorkTableOnly) {
    openPreviousTable();
    doc.defaultOpenCharSet = -1;
    port.openChoices.push_back(OpenCharSetChoice{CharSetUtf8, DelimiterTab, true});
    const QString file =
        files.write(QStringLiteral("t.csv"), encrypted("x\ty\n", QStringLiteral("pw")));
    port.passwords.push_back(QStringLiteral("pw"));
    Table work;
    ASSERT_EQ(ReadTable(doc, file, port, &work, opt), 4);
    EXPECT_EQ(cellsOf(work), (Rows{{u"x", u"y"}}));
    EXPECT_FALSE(work.headersNumbered());
    expectPreviousTable();
    // The character-set choice is remembered, as for any read.
    EXPECT_EQ(doc.currentOpenCharSet, CharSetUtf8);
    // The choice's third field is true, so the default character set takes the choice as well; the
    // next test leaves it at -1 with false.
    EXPECT_EQ(doc.defaultOpenCharSet, CharSetUtf8);
    EXPECT_EQ(doc.currentDelimiter, DelimiterTab);
}

// The question opens preset to the current character set and delimiter. The tab choice keeps "a,b"
// in one cell.
TEST_F(ReadTableTest, CharacterSetQuestionShowsTheLastChoiceAndKeepsTheNewOne) {
    doc.currentOpenCharSet = CharSetEuc;
    doc.currentDelimiter = DelimiterComma;
    port.openChoices.push_back(OpenCharSetChoice{CharSetUtf8, DelimiterTab, false});
    const QString file = files.write(QStringLiteral("t.csv"), "a,b\tc\n");
    ASSERT_EQ(ReadTable(doc, file, port, nullptr, opt), 6);
    ASSERT_EQ(port.openAsked.size(), 1u);
    EXPECT_EQ(port.openAsked[0].charSet, CharSetEuc);
    EXPECT_EQ(port.openAsked[0].delimiter, DelimiterComma);
    EXPECT_EQ(cellsOf(doc.table), (Rows{{u"a,b", u"c"}}));
    EXPECT_EQ(doc.currentOpenCharSet, CharSetUtf8);
    EXPECT_EQ(doc.defaultOpenCharSet, -1);
    EXPECT_EQ(doc.currentDelimiter, DelimiterTab);
}

// A fixed character set becomes the current one. The stored comma delimiter is kept, yet "a\tb"
// still splits in two.
TEST_F(ReadTableTest, FixedCharacterSetAsksNothingAndKeepsTheDelimiter) {
    doc.currentOpenCharSet = CharSetShiftJis;
    const QString file = files.write(QStringLiteral("t.csv"), "a\tb\n");
    ASSERT_EQ(readFixed(file, CharSetUtf8, DelimiterComma), 4);
    EXPECT_TRUE(port.openAsked.empty());
    EXPECT_EQ(doc.currentOpenCharSet, CharSetUtf8);
    EXPECT_EQ(doc.currentDelimiter, DelimiterComma);
    EXPECT_EQ(cellsOf(doc.table), (Rows{{u"a", u"b"}}));
}

// Cancelling comes after the table is reset. Two rows are the numbered header row and one empty
// row. No message follows the cancel.
TEST_F(ReadTableTest, CancelledCharacterSetQuestionLeavesTheTableResetAndHidden) {
    openPreviousTable();
    port.openChoices.push_back(std::nullopt);
    const QString file = files.write(QStringLiteral("t.csv"), "a\n");
    EXPECT_EQ(ReadTable(doc, file, port, nullptr, opt), -1);
    EXPECT_EQ(doc.table.rowCount(), 2);
    EXPECT_EQ(doc.table.cell(1, 1), u"");
    EXPECT_FALSE(doc.gridShown);
    EXPECT_TRUE(port.messages.empty());
}

// Ten open attempts with nine 500 ms waits between them. The message gives the errno code, then CR
// LF, then the system text. The previous table survives, so the open comes before any reset.
TEST_F(ReadTableTest, FileThatCannotBeOpenedIsTriedTenTimesAndReported) {
    openPreviousTable();
    EXPECT_EQ(readFixed(files.path(QStringLiteral("missing.csv")), CharSetUtf8), -1);
    EXPECT_EQ(waits, std::vector<int>(9, 500));
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, QStringLiteral("オープンできませんでした。Code=") +
                                         QString::number(ENOENT) + QStringLiteral("\r\n") +
                                         QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(port.messages[0].kind, MessageKind::Information);
    expectPreviousTable();
}

TEST_F(ReadTableTest, ReadErrorIsReportedAsAPlatformError) {
    openPreviousTable();
    // Opening the folder works, but reading it fails with EISDIR. The message ends with that
    // system text and uses the Hand sound.
    EXPECT_EQ(readFixed(files.path(QStringLiteral(".")), CharSetUtf8),
              -1);  // a folder opens, reads fail
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_TRUE(
        port.messages[0].text.startsWith(QStringLiteral("ファイルを読み込めませんでした。")));
    EXPECT_TRUE(port.messages[0].text.endsWith(QString::fromLocal8Bit(std::strerror(EISDIR))));
    EXPECT_EQ(port.messages[0].sound, Sound::Hand);
    expectPreviousTable();
}

// An empty file, a UTF-16 mark with no text, and a file whose first byte is Ctrl-Z all count as
// having no lines.
TEST_F(ReadTableTest, FileWithoutLinesIsUnreadable) {
    for (const std::string &bytes : {std::string(), le(kBom),
                                     std::string("\x1A"
                                                 "a\n")}) {
        port.messages.clear();
        const QString file = files.write(QStringLiteral("t.csv"), bytes);
        // Only the mark-only input is 2 bytes long, so only that one is read as UTF-16 LE.
        const int charSet = bytes.size() == 2 ? CharSetUtf16Le : CharSetUtf8;
        EXPECT_EQ(readFixed(file, charSet), -1);
        ASSERT_EQ(port.messages.size(), 1u);
        EXPECT_EQ(port.messages[0].text, kUnreadable);
        EXPECT_EQ(port.messages[0].sound, Sound::Asterisk);
        EXPECT_EQ(port.messages[0].kind, MessageKind::Information);
    }
}

// 300 lines with first cells 0 to 36 characters long are read in 33-byte chunks, so most lines
// cross a chunk edge. In UTF-16 an odd chunk size also splits a code unit at every other edge.
TEST_F(ReadTableTest, LinesRunningOverReadChunksAreWhole) {
    std::string bytes;
    Rows expected;
    for (int i = 0; i < 300; ++i) {
        const std::string cell(std::size_t(i % 37), char('a' + i % 26));
        bytes += cell + "," + std::to_string(i) + "\r\n";
        expected.push_back({std::u16string(cell.begin(), cell.end()), [&] {
                                const std::string n = std::to_string(i);
                                return std::u16string(n.begin(), n.end());
                            }()});
    }
    // Chunk size applies to both passes below; each pass rewrites t.csv and rereads it into the
    // same document.
    opt.readChunkBytes = 33;
    for (const int charSet : {CharSetUtf8, CharSetUtf16Le}) {
        const std::string fileBytes =
            charSet == CharSetUtf8 ? bytes : le(kBom + std::u16string(bytes.begin(), bytes.end()));
        const QString file = files.write(QStringLiteral("t.csv"), fileBytes);
        ASSERT_EQ(readFixed(file, charSet), std::int64_t(fileBytes.size()));
        EXPECT_EQ(cellsOf(doc.table), expected) << charSet;
    }
}

// --- size guard and progress ---

TEST_F(ReadTableTest, FileOfExactlyTheLimitOpensWithoutAQuestion) {
    // 1048575 x's plus LF make 1048576 bytes, which opens with no question and no progress; the
    // next test adds one byte.
    const QString file = files.write(QStringLiteral("t.csv"), std::string(1048575, 'x') + "\n");
    ASSERT_EQ(readFixed(file, CharSetUtf8), 1048576);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(port.progressBegun, 0);
}

TEST_F(ReadTableTest, LargerFileAsksFirstAndDeclinedLeavesTheTableReset) {
    openPreviousTable();
    // 1048577 bytes, which FileSizeMegabytes shows as "1" in the message. A No answer returns -1
    // and leaves the table reset and hidden, not as it was before.
    const QString file = files.write(QStringLiteral("t.csv"), std::string(1048576, 'x') + "\n");
    port.answers.push_back(Answer::No);
    EXPECT_EQ(readFixed(file, CharSetUtf8), -1);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(
        port.messages[0].text,
        QStringLiteral("◆ Celvarion 3 ファイルオープン前確認 ◆\r\n\r\n") + file +
            QStringLiteral("\r\nファイルサイズは約1MByteです。\r\n\r\n"
                           "読み込みに時間が掛かる可能性があります。\r\n続行しますか？\r\n\r\n"
                           "本確認ダイアログを表示するファイルサイズを変更するには、"
                           "メニューバーの[設定］－［設定］をクリックし、\r\n"
                           "「ファイル」ページの「確認メッセージ表示サイズ」を変更します。"));
    EXPECT_EQ(port.messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(port.messages[0].sound, Sound::Exclamation);
    EXPECT_EQ(doc.table.rowCount(), 2);
    EXPECT_FALSE(doc.gridShown);
}

TEST_F(ReadTableTest, AcceptedLargeFileShowsProgress) {
    // A guard of 0 puts even this 4-byte file over the limit. The progress maximum is the file
    // size in bytes, and progress ends once.
    opt.openMsgSize = 0;
    const QString file = files.write(QStringLiteral("t.csv"), "a\nb\n");
    ASSERT_EQ(readFixed(file, CharSetUtf8), 4);
    ASSERT_EQ(port.progressShown.size(), 1u);
    EXPECT_EQ(port.progressShown[0].title, QStringLiteral("ファイルオープン中"));
    EXPECT_EQ(port.progressShown[0].detail, file);
    EXPECT_EQ(port.progressShown[0].maximum, 4);
    EXPECT_EQ(port.progressEnded, 1);
    EXPECT_GE(port.polls, 1);
    EXPECT_EQ(cellsOf(doc.table), (Rows{{u"a"}, {u"b"}}));
}

TEST_F(ReadTableTest, CancelDuringProgressStopsTheRead) {
    opt.openMsgSize = 0;
    // Cancels at the first poll. The only message left is the size question, so a cancel adds
    // none. Progress is ended as often as it was begun, and the status line is cleared, on both
    // the UTF-8 and the UTF-16 BE path.
    port.cancelAfterPolls = 0;
    for (const int charSet : {CharSetUtf8, CharSetUtf16Be}) {
        port.messages.clear();
        const std::string bytes = charSet == CharSetUtf8 ? "a\nb\n" : be(kBom + u"a\r\nb\r\n");
        const QString file = files.write(QStringLiteral("t.csv"), bytes);
        EXPECT_EQ(readFixed(file, charSet), -1);
        ASSERT_EQ(port.messages.size(), 1u) << "a cancelled read says nothing more";
        EXPECT_EQ(port.messages[0].kind, MessageKind::Question);
        EXPECT_FALSE(doc.gridShown);
        EXPECT_EQ(port.progressEnded, port.progressBegun);
        EXPECT_EQ(port.statusTexts.back(), QString());
    }
}

TEST_F(ReadTableTest, CommandLineReadsPastTheSizeGuard) {
    opt.openMsgSize = 0;
    // Skipping the question also skips the progress display, although the guard is 0.
    opt.skipSizeQuestion = true;
    const QString file = files.write(QStringLiteral("t.csv"), "a\n");
    ASSERT_EQ(readFixed(file, CharSetUtf8), 2);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(port.progressBegun, 0);
}

// --- encrypted files ---

TEST_F(ReadTableTest, EncryptedFileIsDecipheredInMemoryAfterThePassword) {
    openPreviousTable();
    // A 40-byte chunk makes the key stream carry its position from one read to the next. The
    // unchanged folder listing shows that no deciphered copy is written to disk.
    opt.readChunkBytes = 40;  // the key stream runs on across reads
    const std::string plain = "日本,語\r\nab,\"c d\"\r\n" + std::string(200, 'z') + "\n";
    const QString file =
        files.write(QStringLiteral("e.csv"), encrypted(plain, QStringLiteral("秘密")));
    port.passwords.push_back(QStringLiteral("秘密"));
    const QStringList before = files.entries();
    ASSERT_EQ(readFixed(file, CharSetUtf8), std::int64_t(plain.size()));
    EXPECT_EQ(cellsOf(doc.table),
              (Rows{{u"日本", u"語"}, {u"ab", u"c d"}, {std::u16string(200, u'z'), u""}}));
    ASSERT_EQ(port.passwordAsked.size(), 1u);
    EXPECT_EQ(port.passwordAsked[0].first, QStringLiteral("このファイルは暗号化されています。"));
    EXPECT_EQ(port.passwordAsked[0].second, QStringLiteral("パスワードを入力してください。"));
    EXPECT_TRUE(doc.encryption);
    EXPECT_EQ(doc.filePassword, QStringLiteral("秘密"));
    EXPECT_EQ(files.entries(), before);
}

// The byte-order mark is ciphered with the text, so the mark is sought only after deciphering.
TEST_F(ReadTableTest, EncryptedUtf16FileKeepsItsMarkInsideTheCipher) {
    const std::string plain = le(kBom + u"x,y\r\n");
    const QString file =
        files.write(QStringLiteral("e.csv"), encrypted(plain, QStringLiteral("pw")));
    port.passwords.push_back(QStringLiteral("pw"));
    ASSERT_EQ(readFixed(file, CharSetUtf16Le), std::int64_t(plain.size()));
    EXPECT_EQ(cellsOf(doc.table), (Rows{{u"x", u"y"}}));
}

// Unlike a cancelled character-set question, a cancelled password leaves the previous table, file,
// flag and password untouched, and it shows no message.
TEST_F(ReadTableTest, CancelledPasswordLeavesTheOpenTableAsItWas) {
    openPreviousTable();
    const QString file =
        files.write(QStringLiteral("e.csv"), encrypted("a\n", QStringLiteral("pw")));
    port.passwords.push_back(std::nullopt);
    EXPECT_EQ(readFixed(file, CharSetUtf8), -1);
    EXPECT_TRUE(port.messages.empty());
    expectPreviousTable();
}

// No password check exists. The wrong key stream gives bytes that may decode to some cells or to
// nothing at all, so both outcomes are accepted.
TEST_F(ReadTableTest, WrongPasswordGivesGarbledCellsWithoutComplaint) {
    const QString file =
        files.write(QStringLiteral("e.csv"), encrypted("abc,def\n", QStringLiteral("right")));
    port.passwords.push_back(QStringLiteral("wrong"));
    const std::int64_t size = readFixed(file, CharSetShiftJis);
    if (size >= 0)
        EXPECT_NE(cellsOf(doc.table), (Rows{{u"abc", u"def"}}));
    else
        EXPECT_EQ(port.texts(), std::vector<QString>{kUnreadable});
}

TEST_F(ReadTableTest, HeaderThatDiffersOrIsShortReadsAsPlainText) {
    // Flips bit 0x20 of header byte 10, and also tries the first 31 header bytes alone. Both read
    // as plain text with no password question, and their header bytes count toward the result.
    QByteArray header = EncryptionHeader();
    const std::string exact(header.constData(), std::size_t(header.size()));
    std::string changed = exact;
    changed[10] = char(changed[10] ^ 0x20);  // case of one signature letter
    for (const std::string &bytes : {changed + "\n", exact.substr(0, 31)}) {
        const QString file = files.write(QStringLiteral("p.csv"), bytes);
        EXPECT_EQ(readFixed(file, CharSetShiftJis), std::int64_t(bytes.size()));
        EXPECT_TRUE(port.passwordAsked.empty());
        EXPECT_FALSE(doc.encryption);
    }
}

}  // namespace
