/*
 * Exercises the side files kept next to a CSV document. One is an info file of sections and keys
 * that holds the fixed row and column counts, a column alignment list and an ID line; the other is
 * a column-width file with one integer per line. Each fixture test opens a table in a temporary
 * directory, writes the side file with writeFile, calls the read or write function under test, and
 * checks both the table state and the messages the scripted port recorded. Reads apply only values
 * that fit the open table. The width file has an automatic path and an explicit command path that
 * report failures with different message kinds.
 */
#include "core/SideFiles.h"
#include "support/ScriptedPort.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using tabrix::Answer;
using tabrix::Buttons;
using tabrix::Document;
using tabrix::Index;
using tabrix::MessageKind;
using tabrix::Sound;
using tabrix::test::ScriptedPort;

namespace {

// Returns a marker instead of empty bytes when the file cannot be opened, so a file that was never
// written shows up plainly in a failed comparison.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT macros need a void function, and a failed open or short write ends only this helper; the
// test records the fatal failure but goes on running.
void writeFile(const QString &path, const QByteArray &data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

// Collects the width of every column, header column 0 included, so expectations read as {header,
// col 1, col 2, ...}.
std::vector<int> widths(const tabrix::Table &t) {
    std::vector<int> w;
    for (Index c = 0; c < t.colCount(); ++c)
        w.push_back(t.colWidth(c));
    return w;
}

// The ID value that the reader requires under [ThisFileIs] and that the writer appends; the "other
// ID" case shows the comparison is case-sensitive.
const QString kId = QStringLiteral("Information file for Celvarion3");

// Each test starts from a 3 x 3 data table whose file is data.csv in a fresh temporary directory;
// csi and cow hold the side-file paths derived from it.
class SideFilesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Document doc;
    ScriptedPort port;
    QString csi, cow;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        open(3, 3);
    }
    /// A freshly opened table of `rows` x `cols` data cells: header width 36, others 64.
    void open(Index rows, Index cols) {
        // Resetting first drops fixed counts and widths left by an earlier loop iteration; the
        // counts add one for the header row and column, so open(3, 3) gives a 4 x 4 table.
        doc.resetTable();
        doc.table.setColCount(cols + 1);
        doc.table.setRowCount(rows + 1);
        doc.currentFile = dir.filePath(QStringLiteral("data.csv"));
        csi = dir.filePath(QStringLiteral("data.csi"));
        cow = dir.filePath(QStringLiteral("data.cow"));
    }
};

}  // namespace

TEST(SideFilePath, ReplacesOnlyTheExtensionOfTheFileName) {
    struct Case {
        const char16_t *csv, *expected;
    };
    // Only a dot in the file name itself starts an extension, so a dot in a directory name is
    // ignored. A name with no dot, or with only a leading dot, gets .csi appended, a trailing bare
    // dot is replaced, and an upper-case extension is replaced too.
    const Case cases[] = {
        {u"/a/data.csv", u"/a/data.csi"},       {u"/a/data", u"/a/data.csi"},
        {u"/a.b/data", u"/a.b/data.csi"},       {u"/a/data.tar.csv", u"/a/data.tar.csi"},
        {u"/a/data.", u"/a/data.csi"},          {u"/a/.data", u"/a/.data.csi"},
        {u"/a.b/.data.csv", u"/a.b/.data.csi"}, {u"data.csv", u"data.csi"},
        {u"/表/データ.CSV", u"/表/データ.csi"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tabrix::SideFilePath(QString::fromUtf16(c.csv), tabrix::kFileInfoExt),
                  QString::fromUtf16(c.expected));
    }
    EXPECT_EQ(tabrix::SideFilePath(QStringLiteral("/a/x.csv"), tabrix::kColWidthExt),
              QStringLiteral("/a/x.cow"));
}

TEST_F(SideFilesTest, FileInfoAppliesWhatFitsTheTable) {
    struct Case {
        const char *name;
        QByteArray csi;
        Index rows, cols;  // data rows and columns of the table
        // Expected fixed counts after reading; they include the header, so a stored Rows=2 becomes
        // 3.
        Index fixedRows, fixedCols;
        std::vector<int> colAlign;  // before: {9}
        int messages;
    };
    // Most cases start with this valid ID section; without it nothing in the file is applied.
    const QByteArray id = "[ThisFileIs]\r\nID=" + kId.toUtf8() + "\r\n";
    // In "rows do not fit", Rows=2 would make three fixed rows in a three-row table and Cols=3
    // four fixed columns in a four-column table, so both are dropped without a message. Unparsable
    // or negative counts are ignored just as silently; only bad or empty alignment items report an
    // error, and the Fixed values are applied even then.
    const Case cases[] = {
        {"rows fit", id + "[Fixed]\r\nRows=2\r\nCols=1\r\n", 3, 3, 3, 2, {9}, 0},
        {"rows do not fit", id + "[Fixed]\r\nRows=2\r\nCols=3\r\n", 2, 3, 1, 1, {9}, 0},
        {"not numbers", id + "[Fixed]\r\nRows=x\r\nCols=\r\n", 3, 3, 1, 1, {9}, 0},
        {"negative", id + "[Fixed]\r\nRows=-5\r\nCols=-1\r\n", 3, 3, 1, 1, {9}, 0},
        {"letter case of names", id + "[FIXED]\r\nrows=1\r\n", 3, 3, 2, 1, {9}, 0},
        {"other ID",
         "[ThisFileIs]\r\nID=information file for celvarion3\r\n[Fixed]\r\nRows=1\r\n"
         "[Position]\r\nEveryCol=1\r\n",
         3,
         3,
         1,
         1,
         {9},
         0},
        {"no ID", "[Fixed]\r\nRows=1\r\n", 3, 3, 1, 1, {9}, 0},
        {"alignment", id + "[Position]\r\nEveryCol=1,2,3,0\r\n", 3, 3, 1, 1, {1, 2, 3, 0}, 0},
        {"alignment with blanks",
         id + "[Position]\r\nEveryCol= 1 , $2 \r\n",
         3,
         3,
         1,
         1,
         {1, 2},
         0},
        {"empty alignment", id + "[Position]\r\nEveryCol=\r\n", 3, 3, 1, 1, {9}, 0},
        {"bad alignment item",
         id + "[Fixed]\r\nRows=1\r\n[Position]\r\nEveryCol=1,x,3\r\n",
         3,
         3,
         2,
         1,
         {9},
         1},
        {"empty alignment item", id + "[Position]\r\nEveryCol=1,2,\r\n", 3, 3, 1, 1, {9}, 1},
    };
    // A read changes fixed counts in place, so the table is reopened for each case; colAlign gets
    // the sentinel {9} so an untouched list can be told from a replaced one.
    for (const Case &c : cases) {
        open(c.rows, c.cols);
        doc.colAlign = {9};
        port.messages.clear();
        writeFile(csi, c.csi);
        const bool ok = tabrix::ReadFileInfo(doc, port);
        // ReadFileInfo returns false exactly in the cases that produced a message.
        EXPECT_EQ(ok, c.messages == 0) << c.name;
        EXPECT_EQ(doc.table.fixedRows(), c.fixedRows) << c.name;
        EXPECT_EQ(doc.table.fixedCols(), c.fixedCols) << c.name;
        EXPECT_EQ(doc.colAlign, c.colAlign) << c.name;
        EXPECT_EQ(int(port.messages.size()), c.messages) << c.name;
    }
    // messages still holds what the last case produced: the trailing comma gives an empty item,
    // and the error quotes it as ''.
    ASSERT_FALSE(port.messages.empty());
    EXPECT_EQ(port.messages[0].text, QStringLiteral("'' は整数ではありません。"));
    EXPECT_EQ(port.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(port.messages[0].sound, Sound::Hand);
}

TEST_F(SideFilesTest, MissingOrUnreadableFileInfo) {
    // With no info file present the read succeeds quietly and leaves the alignment alone.
    doc.colAlign = {2};
    EXPECT_TRUE(tabrix::ReadFileInfo(doc, port));
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(doc.colAlign, std::vector<int>{2});

    // A directory in place of the file makes opening fail, and the error names the path after a CR
    // LF.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data.csi")));
    EXPECT_FALSE(tabrix::ReadFileInfo(doc, port));
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_TRUE(port.messages[0].text.startsWith(
        QStringLiteral("ファイルを読み込めませんでした。\r\n") + csi));
    EXPECT_EQ(port.messages[0].kind, MessageKind::Error);
}

TEST_F(SideFilesTest, WritingFileInfoKeepsTheRestOfTheFile) {
    // The existing file uses CR LF and holds a comment, an unknown section and stale values.
    writeFile(csi,
              "; notes\r\n[Mine]\r\nKeep=yes\r\n[Fixed]\r\nRows=9\r\n[Position]\r\n"
              "EveryCol=3,3\r\n");
    doc.table.setFixedRows(3);
    doc.table.setFixedCols(2);
    doc.infoModified = true;
    // The write stores the counts minus the header, so 3 and 2 become Rows=2 and Cols=1; it
    // updates Rows in place and adds Cols after it. The comment, the unknown section and EveryCol
    // stay, the ID section is appended after a blank line in the file's CR LF style, and
    // infoModified is cleared.
    ASSERT_TRUE(tabrix::WriteFileInfo(doc, port));
    EXPECT_FALSE(doc.infoModified);
    EXPECT_EQ(readAll(csi),
              "; notes\r\n[Mine]\r\nKeep=yes\r\n[Fixed]\r\nRows=2\r\nCols=1\r\n"
              "[Position]\r\nEveryCol=3,3\r\n\r\n[ThisFileIs]\r\nID=" +
                  kId.toUtf8() + "\r\n");

    // A fresh file, with the alignment, reads back into the same state.
    QFile::remove(csi);
    // Values are stored as given, -1 included, and read back unchanged.
    doc.colAlign = {0, 3, -1};
    ASSERT_TRUE(tabrix::WriteFileInfo(doc, port));
    // A new file gets LF endings, the sections ThisFileIs, Fixed and Position in that order, and
    // Cols before Rows.
    EXPECT_EQ(readAll(csi), "[ThisFileIs]\nID=" + kId.toUtf8() +
                                "\n\n[Fixed]\nCols=1\nRows=2\n\n[Position]\nEveryCol=0,3,-1\n");
    // Reopening resets the fixed counts to 1, so the read-back values must come from the file.
    open(3, 3);
    ASSERT_TRUE(tabrix::ReadFileInfo(doc, port));
    EXPECT_EQ(doc.table.fixedRows(), 3);
    EXPECT_EQ(doc.table.fixedCols(), 2);
    EXPECT_EQ(doc.colAlign, (std::vector<int>{0, 3, -1}));
    EXPECT_TRUE(port.messages.empty());
}

TEST_F(SideFilesTest, FileInfoWriteFailureIsReported) {
    // The gone directory does not exist, so the info file beside this path cannot be created.
    doc.currentFile = dir.filePath(QStringLiteral("gone/data.csv"));
    doc.infoModified = true;
    EXPECT_FALSE(tabrix::WriteFileInfo(doc, port));
    // A failed write leaves infoModified set, so the change still counts as unsaved.
    EXPECT_TRUE(doc.infoModified);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_TRUE(
        port.messages[0].text.startsWith(QStringLiteral("ファイルを保存できませんでした。\r\n") +
                                         dir.filePath(QStringLiteral("gone/data.csi"))));
    EXPECT_EQ(port.messages[0].sound, Sound::Hand);
}

TEST_F(SideFilesTest, ColumnWidthFileAppliedAtOpen) {
    struct Case {
        const char *name;
        QByteArray cow;
        Index cols;  // data columns
        std::vector<int> widths;
        bool applied;
        bool notice;
    };
    // Line n sets the width of column n-1, header included, so "10, 20" in a 4-column table gives
    // {10, 20, 64, 64}. Lines past the last column are not checked. Reading stops at the first bad
    // or empty line: widths set before it stay, the result is false, and one information notice
    // names the file. An empty file returns false with no notice.
    const Case cases[] = {
        {"one per column", "10\r\n20\r\n30\r\n40\r\n", 3, {10, 20, 30, 40}, true, false},
        {"more lines than columns", "1\n2\n3\n4\n5\n", 2, {1, 2, 3}, true, false},
        {"fewer lines", "10\r\n20", 3, {10, 20, 64, 64}, true, false},
        {"CR, LF and CR LF", "5\r6\n7\r\n8", 3, {5, 6, 7, 8}, true, false},
        {"blanks around", " 8 \r\n\t9\r\n", 1, {8, 9}, true, false},
        {"bad line", "10\r\nabc\r\n30\r\n", 3, {10, 64, 64, 64}, false, true},
        {"empty line", "10\r\n\r\n30\r\n", 3, {10, 64, 64, 64}, false, true},
        {"bad line beyond the table", "1\r\n2\r\nabc\r\n", 1, {1, 2}, true, false},
        {"empty file", "", 3, {36, 64, 64, 64}, false, false},
        {"long number", QByteArray(300, '1') + "\r\n", 1, {36, 64}, false, true},
        {"binary", QByteArray("\0\x01\xFF", 3), 1, {36, 64}, false, true},
    };
    for (const Case &c : cases) {
        // Only the column count matters to the width file, so two data rows suffice.
        open(2, c.cols);
        port.messages.clear();
        writeFile(cow, c.cow);
        EXPECT_EQ(tabrix::ApplyColWidthFileAuto(doc, port), c.applied) << c.name;
        EXPECT_EQ(widths(doc.table), c.widths) << c.name;
        ASSERT_EQ(port.messages.size(), c.notice ? 1u : 0u) << c.name;
        if (c.notice) {
            const ScriptedPort::Message &m = port.messages[0];
            EXPECT_EQ(m.text, QStringLiteral("列幅定義ファイルを適用できませんでした。\r\n") + cow);
            EXPECT_EQ(m.kind, MessageKind::Information);
            EXPECT_EQ(m.buttons, Buttons::Ok);
            EXPECT_EQ(m.sound, Sound::Exclamation);
        }
    }
    // With no width file at all the automatic apply returns false.
    QFile::remove(cow);
    EXPECT_FALSE(tabrix::ApplyColWidthFileAuto(doc, port));
}

TEST_F(SideFilesTest, ColumnWidthFileOpenedByCommand) {
    const QString chosen = dir.filePath(QStringLiteral("widths.txt"));
    // The command path reports the bad line as an error that quotes its text, not as the notice
    // the automatic path shows, and it keeps the widths read before the bad line.
    writeFile(chosen, "40\r\n50\r\nwide\r\n70\r\n");
    EXPECT_FALSE(tabrix::ReadColWidthFile(doc, chosen, port));
    EXPECT_EQ(widths(doc.table), (std::vector<int>{40, 50, 64, 64}));
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, QStringLiteral("'wide' は整数ではありません。"));
    EXPECT_EQ(port.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(port.messages[0].sound, Sound::Hand);

    // An over-long item is quoted as its first 40 characters followed by an ellipsis.
    writeFile(chosen, QByteArray(100, 'x'));
    EXPECT_FALSE(tabrix::ReadColWidthFile(doc, chosen, port));
    EXPECT_EQ(port.messages.back().text, QStringLiteral("'") + QString(40, u'x') +
                                             QStringLiteral("…' は整数ではありません。"));

    writeFile(chosen, "1\n2\n3\n4\n");
    // A good file overwrites every column, including the 40 and 50 set earlier.
    EXPECT_TRUE(tabrix::ReadColWidthFile(doc, chosen, port));
    EXPECT_EQ(widths(doc.table), (std::vector<int>{1, 2, 3, 4}));

    port.messages.clear();
    // A missing chosen file returns false with one error message.
    EXPECT_FALSE(tabrix::ReadColWidthFile(doc, dir.filePath(QStringLiteral("none.cow")), port));
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].kind, MessageKind::Error);
}

TEST_F(SideFilesTest, ColumnWidthFileWrittenWithEveryColumn) {
    doc.table.setColWidth(2, 100);
    const QString chosen = dir.filePath(QStringLiteral("mine.cow"));
    // Every column is written, header column 0 first, one width per line, each line ending in CR
    // LF.
    ASSERT_TRUE(tabrix::WriteColWidthFile(doc.table, chosen, port));
    EXPECT_EQ(readAll(chosen), "36\r\n64\r\n100\r\n64\r\n");

    open(3, 3);
    ASSERT_TRUE(tabrix::ReadColWidthFile(doc, chosen, port));
    EXPECT_EQ(widths(doc.table), (std::vector<int>{36, 64, 100, 64}));

    EXPECT_FALSE(
        tabrix::WriteColWidthFile(doc.table, dir.filePath(QStringLiteral("no/x.cow")), port));
    // Only the failed write adds a message; the read above produced none.
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_TRUE(
        port.messages[0].text.startsWith(QStringLiteral("ファイルを保存できませんでした。")));
}

TEST_F(SideFilesTest, ColumnWidthFileAfterSaveAsksBeforeReplacing) {
    const QString question = QStringLiteral("列幅定義ファイルが既に存在します。上書きしますか。");
    // No width file exists yet, so it is written without asking.
    ASSERT_TRUE(tabrix::WriteColWidthFileAfterSave(doc, port));
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(readAll(cow), "36\r\n64\r\n64\r\n64\r\n");

    doc.table.setColWidth(1, 80);
    // Once the file exists the user is asked first; answering No keeps the old file and still
    // returns true.
    port.answers = {Answer::No};
    ASSERT_TRUE(tabrix::WriteColWidthFileAfterSave(doc, port));
    EXPECT_EQ(readAll(cow), "36\r\n64\r\n64\r\n64\r\n");
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, question);
    EXPECT_EQ(port.messages[0].kind, MessageKind::Question);
    EXPECT_EQ(port.messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(port.messages[0].sound, Sound::Asterisk);

    // Yes replaces the file with the current widths, with column 1 now at 80.
    port.answers = {Answer::Yes};
    ASSERT_TRUE(tabrix::WriteColWidthFileAfterSave(doc, port));
    EXPECT_EQ(readAll(cow), "36\r\n80\r\n64\r\n64\r\n");
}
