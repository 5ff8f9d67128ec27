/*
 * Checks the Table cell store and the Document reset through their public operations: creation,
 * header numbering, cell and field writes, copies, row and column insert, delete, move and
 * permute, and fixed counts. Most tests build a table with numbered, whose cells carry their
 * original row and column, so after an operation each cell shows where it came from. The large row
 * test replays each row operation on a plain vector of row ids and compares the two after every
 * step.
 */
#include "core/Document.h"
#include "core/Table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tabrix::Document;
using tabrix::Index;
using tabrix::Table;

namespace {

// The decimal digits are ASCII, so widening each char gives the same UTF-16 code unit.
std::u16string u(Index n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

/// A table of `rows` data rows whose cell (c, r) holds "r:c".
Table numbered(Index rows, Index cols) {
    // A default table already has one data row, so each pass fills the last row and then appends
    // the next, empty one.
    Table t;
    t.setColCount(cols + 1);
    for (Index r = 1; r <= rows; ++r) {
        std::vector<std::u16string> cells;
        for (Index c = 1; c <= cols; ++c)
            cells.push_back(u(r) + u":" + u(c));
        std::vector<std::u16string_view> views(cells.begin(), cells.end());
        t.setRowFields(t.rowCount() - 1, views);
        t.appendRows(1);
    }
    // Drops the spare empty row the last append left, so numbered(5000, 3) has 5001 rows counting
    // the header.
    t.setRowCount(t.rowCount() - 1);
    return t;
}

std::u16string at(const Table &t, Index c, Index r) {
    return std::u16string(t.cell(c, r));
}

/// The first number of each data row's column-1 text, e.g. "7:1" -> 7.
std::vector<Index> rowIds(const Table &t) {
    // Rows whose column-1 cell is empty, such as inserted ones, give 0.
    std::vector<Index> ids;
    for (Index r = 1; r < t.rowCount(); ++r) {
        const auto v = t.cell(1, r);
        ids.push_back(v.empty() ? 0 : std::stoll(std::string(v.begin(), v.begin() + v.find(u':'))));
    }
    return ids;
}

}  // namespace

TEST(Table, StartsAsTwoByTwoWithOneEmptyCell) {
    Table t;
    EXPECT_EQ(t.colCount(), 2);
    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_TRUE(t.cell(1, 1).empty());
    EXPECT_EQ(t.fixedRows(), 1);
    EXPECT_EQ(t.fixedCols(), 1);
}

TEST(Table, ResetGivesDefaultWidthsAndForgetsTheFile) {
    Document d;
    // The checks below show 80 becoming the data-column default width and 40 the header column
    // width.
    d.defaults = {80, 40, 1};
    d.table = numbered(5, 3);
    d.currentFile = QStringLiteral("/tmp/x.csv");
    d.dataModified = true;
    d.saveLock = 1;
    d.gridShown = true;
    // Reset shrinks the table back to 2 x 2 and clears the file name, the modified flag, the save
    // lock and the grid flag.
    d.resetTable();
    EXPECT_EQ(d.table.colCount(), 2);
    EXPECT_EQ(d.table.rowCount(), 2);
    EXPECT_EQ(d.table.colWidth(0), 40);
    EXPECT_EQ(d.table.colWidth(1), 80);
    EXPECT_EQ(d.table.defaultColWidth(), 80);
    EXPECT_TRUE(d.currentFile.isEmpty());
    EXPECT_FALSE(d.dataModified);
    EXPECT_FALSE(d.gridShown);
    EXPECT_EQ(d.saveLock, 0);
    EXPECT_TRUE(d.table.cellText(0, 1).isEmpty());
}

TEST(Table, HeaderNumbersFollowTheFirstNumber) {
    Table t = numbered(3, 2);
    // Header text is derived from the first number f: row r shows r - 1 + f and column c shows c -
    // 1 + f, so after numberHeaders(0) column 2 reads 1.
    t.numberHeaders(1);
    EXPECT_EQ(t.cellText(0, 1), QStringLiteral("1"));
    EXPECT_EQ(t.cellText(2, 0), QStringLiteral("2"));
    t.numberHeaders(0);
    EXPECT_EQ(t.cellText(0, 1), QStringLiteral("0"));
    EXPECT_EQ(t.cellText(1, 0), QStringLiteral("0"));
    EXPECT_TRUE(t.cellText(0, 0).isEmpty());
    t.setCell(0, 0, QStringLiteral("あ"));
    EXPECT_EQ(t.cellText(0, 0), QStringLiteral("あ"));
    t.setCell(0, 2, QStringLiteral("x"));  // derived header cells are not writable
    EXPECT_EQ(t.cellText(0, 2), QStringLiteral("1"));
}

TEST(Table, CellsWidenRowsAndKeepTheirNeighbours) {
    Table t;
    t.setColCount(4);
    t.setRowCount(3);
    // Writing column 3 before column 1 widens the row past the gap, and clearing column 3 leaves
    // column 1 intact.
    t.setCell(3, 2, u"c");
    t.setCell(1, 2, u"a");
    t.setCell(3, 2, u"");
    EXPECT_EQ(at(t, 1, 2), u"a");
    EXPECT_EQ(at(t, 3, 2), u"");
    t.setCell(2, 2, QString::fromUtf16(u"\U0001F600\u0301"));  // surrogate pair + combining mark
    EXPECT_EQ(at(t, 2, 2), u"\U0001F600\u0301");
    // A cell written from a view into its own row.
    t.setCell(3, 2, t.cell(1, 2));
    EXPECT_EQ(at(t, 3, 2), u"a");
    // rowText ends every cell with CR LF, the empty header column 0 included, which gives the
    // leading CR LF.
    EXPECT_EQ(t.rowText(2), QStringLiteral("\r\na\r\n\U0001F600\u0301\r\na\r\n"));
}

TEST(Table, FieldsWidenTheTable) {
    Table t;
    std::u16string_view f[] = {u"x", u"", u"z"};
    // Fields start at column 1, so three of them widen a 2-column table to 4, and the new column
    // gets the default width.
    t.setRowFields(1, f);
    EXPECT_EQ(t.colCount(), 4);
    EXPECT_EQ(at(t, 3, 1), u"z");
    EXPECT_EQ(t.colWidth(3), t.defaultColWidth());
}

TEST(Table, SnapshotIsIndependentOfLaterWrites) {
    Table t = numbered(5000, 3);
    // The copy must not see the later cell write, row deletion or column insertion.
    const Table snap = t;
    t.setCell(2, 4000, u"changed");
    t.deleteRows(10, 100);
    t.insertCols(1, 2);
    EXPECT_EQ(at(snap, 2, 4000), u"4000:2");
    EXPECT_EQ(snap.rowCount(), 5001);
    EXPECT_EQ(at(snap, 1, 10), u"10:1");
    // Deleting rows 10 to 109 moves row 4000 to 3900, and two columns inserted at column 1 push
    // column 2 to 4; row 10 now holds old row 110, with its column 1 at 3.
    EXPECT_EQ(at(t, 4, 3900), u"changed");
    EXPECT_EQ(at(t, 3, 10), u"110:1");
}

TEST(Table, RowOperationsKeepOrderAcrossChunks) {
    const Index n = 10000;
    // model[i] holds the id expected in row i + 1.
    Table t = numbered(n, 2);
    std::vector<Index> model(static_cast<std::size_t>(n));
    for (Index i = 0; i < n; ++i)
        model[std::size_t(i)] = i + 1;

    // An ASSERT inside the lambda ends only the lambda on failure, so the later steps still run.
    auto check = [&] { ASSERT_EQ(rowIds(t), model); };
    t.insertRows(3000, 5);
    // Rows are 1-based, so row 3000 is model index 2999; inserted rows are empty and read as id 0.
    model.insert(model.begin() + 2999, 5, 0);
    check();
    t.deleteRows(1, 2500);
    model.erase(model.begin(), model.begin() + 2500);
    check();
    // Takes 700 rows from row 10 and places them so they start at row 5000 of the list left after
    // removal; the model mirrors this with an erase, then an insert at 4999.
    t.moveRows(10, 700, 5000);
    {
        std::vector<Index> moved(model.begin() + 9, model.begin() + 709);
        model.erase(model.begin() + 9, model.begin() + 709);
        model.insert(model.begin() + 4999, moved.begin(), moved.end());
    }
    check();
    // Moving upward: three rows from row 6000 land at row 2.
    t.moveRows(6000, 3, 2);
    {
        std::vector<Index> moved(model.begin() + 5999, model.begin() + 6002);
        model.erase(model.begin() + 5999, model.begin() + 6002);
        model.insert(model.begin() + 1, moved.begin(), moved.end());
    }
    check();
    std::vector<Index> order;
    for (Index r = t.rowCount() - 1; r >= 1; --r)
        order.push_back(r);
    // order gives the old row for each position from row 1 on, here last row first, so the whole
    // list reverses.
    t.permuteRows(1, order);
    std::reverse(model.begin(), model.end());
    check();
    // Many small deletions do not degrade lookups or lose rows.
    for (int i = 0; i < 300; ++i) {
        // Deletion starts step by 37 modulo the data row count; near the end fewer than 3 rows may
        // remain, and the model clamps the same way.
        t.deleteRows(1 + (i * 37) % (t.rowCount() - 1), 3);
        const std::size_t at = std::size_t((i * 37) % Index(model.size()));
        model.erase(model.begin() + std::ptrdiff_t(at),
                    model.begin() + std::ptrdiff_t(std::min(at + 3, model.size())));
    }
    check();
}

TEST(Table, DeletingEveryRowOrColumnKeepsOneEmptyCell) {
    Table t = numbered(3, 3);
    // Deleting all data rows leaves one empty row rather than none.
    t.deleteRows(1, 3);
    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_TRUE(t.cell(1, 1).empty());
    t = numbered(3, 3);
    t.deleteCols(1, 3);
    EXPECT_EQ(t.colCount(), 2);
    EXPECT_TRUE(t.cell(1, 1).empty());
}

TEST(Table, ColumnOperationsMoveNoTextAndStayConsistent) {
    Table t = numbered(50, 4);
    t.setColWidth(1, 11);
    t.setColWidth(4, 44);
    // Widths travel with their columns: old column 1 (width 11) ends at 4, and old column 4 (width
    // 44) at 3.
    t.moveCols(1, 1, 4);  // 2 3 4 1
    EXPECT_EQ(at(t, 1, 7), u"7:2");
    EXPECT_EQ(at(t, 4, 7), u"7:1");
    EXPECT_EQ(t.colWidth(4), 11);
    EXPECT_EQ(t.colWidth(3), 44);
    t.insertCols(2, 1);  // 2 _ 3 4 1
    EXPECT_TRUE(at(t, 2, 7).empty());
    EXPECT_EQ(at(t, 3, 7), u"7:3");
    t.setCell(2, 7, u"new");
    t.deleteCols(1, 1);  // _ 3 4 1
    EXPECT_EQ(at(t, 1, 7), u"new");
    EXPECT_EQ(at(t, 4, 7), u"7:1");
    // Shrinking drops the texts of columns 3 and 4, so growing again yields empty cells.
    t.setColCount(3);  // _ 3
    t.setColCount(5);  // _ 3 _ _ : deleted texts do not come back
    EXPECT_TRUE(at(t, 3, 7).empty());
    EXPECT_TRUE(at(t, 4, 7).empty());
    const Index order[] = {2, 1};
    // Column 1 takes old column 2, and column 2 takes old column 1.
    t.permuteCols(1, order);
    EXPECT_EQ(at(t, 1, 7), u"7:3");
    EXPECT_EQ(at(t, 2, 7), u"new");
    // Repeated insert/delete cycles compact the slots without losing live cells.
    for (int i = 0; i < 100; ++i) {
        t.insertCols(1, 1);
        t.deleteCols(1, 1);
    }
    EXPECT_EQ(at(t, 1, 7), u"7:3");
    EXPECT_EQ(at(t, 2, 7), u"new");
    EXPECT_EQ(t.colCount(), 5);
}

TEST(Table, FixedRowsAndColsStayBelowTheCounts) {
    Table t = numbered(2, 2);  // RowCount 3
    // A fixed count must stay below the total, so 3 fixed rows in a 3-row table is refused.
    EXPECT_FALSE(t.setFixedRows(3));
    EXPECT_TRUE(t.setFixedRows(2));
    // Shrinking the table to the fixed count lowers that count, here to 1.
    t.setRowCount(2);
    EXPECT_EQ(t.fixedRows(), 1);
    EXPECT_TRUE(t.setFixedCols(2));
    t.setColCount(2);
    EXPECT_EQ(t.fixedCols(), 1);
}

TEST(Document, SelectedCellCount) {
    Document d;
    d.sel = {2, 1, 2, 1, 4, 4};
    EXPECT_EQ(d.selectedCellCount(), 12);
}
