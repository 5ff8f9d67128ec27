/*
 * Exercises UndoHistory through a fixture that records each change of one cell as a new snapshot.
 * The calls come in a set order: saveSelection on the current snapshot, then the table change,
 * then takeSnapshot and saveSelection on the new one. Undo and redo restore the table, look and
 * selection, and they report internal failures through the ScriptedPort. The tests cover step
 * numbering, the depth bound on kept snapshots, selection restore after a row deletion, and the
 * error path when a snapshot is missing.
 */
#include "core/Document.h"
#include "edit/UndoHistory.h"
#include "support/ScriptedPort.h"

#include <gtest/gtest.h>

using namespace tabrix;

namespace {

/// A shown one-column table whose cell (1, 1) counts the changes made to it.
struct Fixture {
    Table table;
    TableLook look;
    GridSelection sel;
    UndoHistory undo;
    test::ScriptedPort port;

    explicit Fixture(int depth) {
        // setDepth comes before the first snapshot so that the bound already applies to snapshot
        // 0, which holds the cell as "0".
        undo.setDepth(depth);
        table.setCell(1, 1, u"0");
        undo.takeSnapshot(true, table, look);  // the freshly opened table
    }
    void change(int n) {
        // The first saveSelection stores the selection into the snapshot being left and the second
        // into the one just taken, so each step carries its own selection.
        undo.saveSelection(true, sel);
        table.setCell(1, 1, QString::number(n));
        undo.takeSnapshot(true, table, look);
        undo.saveSelection(true, sel);
    }
    QString cell() const { return table.cellText(1, 1); }
};

}  // namespace

TEST(UndoHistory, WorkedExampleWithDepthTwo) {
    Fixture f(2);
    EXPECT_EQ(f.undo.current(), 0);
    // Depth 2 keeps at most three snapshots: after changes 1 to 3 only snapshots 1, 2 and 3
    // remain, so two undos reach the oldest step.
    f.change(1);
    f.change(2);
    f.change(3);
    EXPECT_EQ(f.undo.oldest(), 1);
    EXPECT_FALSE(f.undo.hasSnapshot(0));
    EXPECT_EQ(f.undo.undo(f.table, f.look, f.sel, f.port), UndoHistory::Result::Restored);
    EXPECT_EQ(f.cell(), QStringLiteral("2"));
    EXPECT_EQ(f.undo.undo(f.table, f.look, f.sel, f.port), UndoHistory::Result::Restored);
    EXPECT_EQ(f.cell(), QStringLiteral("1"));
    EXPECT_EQ(f.undo.current(), 1);
    EXPECT_FALSE(f.undo.canUndo());
    EXPECT_TRUE(f.undo.canRedo(1));
    EXPECT_FALSE(f.undo.canRedo(2));  // never while a text is being edited
    // A change made after undoing discards the redo branch: snapshot 3 is dropped and the new
    // change becomes step 2.
    f.change(4);
    EXPECT_EQ(f.undo.current(), 2);
    EXPECT_EQ(f.undo.newest(), 2);
    EXPECT_EQ(f.undo.oldest(), 1);
    EXPECT_FALSE(f.undo.canRedo(1));
    EXPECT_FALSE(f.undo.hasSnapshot(3));
    EXPECT_TRUE(f.port.messages.empty());
}

TEST(UndoHistory, AvailableStepsAreBoundedByDepth) {
    for (int depth : {0, 1, 3, 10}) {
        for (int changes : {0, 1, 2, 5, 12}) {
            Fixture f(depth);
            for (int i = 1; i <= changes; ++i)
                f.change(i);
            int steps = 0;
            // Undo runs until it is refused or fails. The count must be min(changes, depth); for
            // example, depth 3 with 5 changes allows 3 steps, and no more than depth + 1 snapshots
            // are kept.
            while (f.undo.canUndo() &&
                   f.undo.undo(f.table, f.look, f.sel, f.port) == UndoHistory::Result::Restored)
                ++steps;
            EXPECT_EQ(steps, std::min(changes, depth)) << depth << "/" << changes;
            EXPECT_LE(f.undo.snapshotCount(), depth + 1);
        }
    }
}

TEST(UndoHistory, DepthZeroKeepsNothing) {
    Fixture f(0);
    f.change(1);
    EXPECT_EQ(f.undo.snapshotCount(), 0);
    // With depth 0 even the opening snapshot is not kept, and current reports -1.
    EXPECT_EQ(f.undo.current(), -1);
    EXPECT_FALSE(f.undo.canUndo());
    EXPECT_FALSE(f.undo.canRedo(1));
}

TEST(UndoHistory, UndoOfRowDeletionRestoresRowsAndSelection) {
    Fixture f(10);
    f.table.setColCount(3);
    f.table.setRowCount(6);
    for (Index r = 1; r <= 5; ++r)
        f.table.setCell(2, r, QString::number(r));
    f.undo.takeSnapshot(true, f.table, f.look);
    // Read against the checks below, this puts the current cell at (2, 3) inside a block from
    // column 1, row 2 to column 2, row 4; it is saved on the snapshot taken before the deletion.
    f.sel = {2, 3, 1, 2, 2, 4};  // rows 2..4 selected, current cell inside
    f.undo.saveSelection(true, f.sel);
    f.table.deleteRows(2, 3);
    f.sel = {1, 1, 1, 1, 1, 1};
    f.undo.takeSnapshot(true, f.table, f.look);
    f.undo.saveSelection(true, f.sel);

    // The undo brings back all six rows and the saved block, but the current cell returns at the
    // block's corner instead of the saved (2, 3).
    ASSERT_EQ(f.undo.undo(f.table, f.look, f.sel, f.port), UndoHistory::Result::Restored);
    EXPECT_EQ(f.table.rowCount(), 6);
    EXPECT_EQ(f.table.cellText(2, 3), QStringLiteral("3"));
    EXPECT_EQ(f.sel.left, 1);
    EXPECT_EQ(f.sel.top, 2);
    EXPECT_EQ(f.sel.right, 2);
    EXPECT_EQ(f.sel.bottom, 4);
    EXPECT_EQ(f.sel.col, 1);  // the current cell is the selection's top-left corner
    EXPECT_EQ(f.sel.row, 2);
}

TEST(UndoHistory, SelectionOutsideTheSnapshotIsNotStored) {
    Fixture f(5);
    f.table.setRowCount(4);
    f.sel = {1, 3, 1, 1, 1, 3};
    f.undo.saveSelection(true, f.sel);  // snapshot 0 has one data row: rows 1..3 do not fit
    f.change(1);
    // The selection was refused for snapshot 0, so after the undo its bottom and current row come
    // back as 1, not 3.
    f.undo.undo(f.table, f.look, f.sel, f.port);
    EXPECT_EQ(f.sel.bottom, 1);
    EXPECT_EQ(f.sel.row, 1);
}

TEST(UndoHistory, MissingSnapshotReportsTheInternalError) {
    // Lowering the depth without clearing the history leaves a gap below the current step.
    Fixture f(3);
    f.change(1);
    f.change(2);
    f.change(3);
    f.undo.setDepth(1);
    f.change(4);  // drops snapshot 2, keeps 0, 1, 3, 4
    ASSERT_FALSE(f.undo.hasSnapshot(2));
    // The first undo reaches snapshot 3. The second needs snapshot 2, finds it missing and fails
    // with one error message, leaving the table as it was while current still drops to 2; a redo
    // then restores snapshot 3 again.
    EXPECT_EQ(f.undo.undo(f.table, f.look, f.sel, f.port), UndoHistory::Result::Restored);
    EXPECT_EQ(f.cell(), QStringLiteral("3"));
    EXPECT_EQ(f.undo.undo(f.table, f.look, f.sel, f.port), UndoHistory::Result::Failed);
    ASSERT_EQ(f.port.messages.size(), 1u);
    EXPECT_EQ(f.port.messages[0].text, QStringLiteral("CSV001E Undo Component search error."));
    EXPECT_EQ(f.port.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(f.port.messages[0].sound, Sound::Hand);
    EXPECT_EQ(f.cell(), QStringLiteral("3"));  // the table is unchanged
    EXPECT_EQ(f.undo.current(), 2);            // and the step number keeps its decrease
    EXPECT_EQ(f.undo.redo(f.table, f.look, f.sel, f.port), UndoHistory::Result::Restored);
    EXPECT_EQ(f.cell(), QStringLiteral("3"));
}
