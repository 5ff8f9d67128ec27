// Undo and redo through the window's commands, the edit bar's change handling, and the input
// that must neither crash nor lose text: very long texts, surrogate pairs and combining marks,
// a table of one cell and a table of ten million rows.

#include "GridHarness.h"

#include <QClipboard>
#include <QScrollBar>

using namespace tabrix;
using tabrix::test::GridHarness;

namespace {

QByteArray depthIni(int depth) {
    return "[Table]\nUndo=" + QByteArray::number(depth) + "\n";
}

/// Types one character into the edit bar for each step.
void typeInEditBar(GridHarness &h, const QString &text) {
    // Focus goes to the edit bar and the event loop settles before typing, so the keys reach the
    // edit bar and not the grid. end(false) puts the cursor after the existing text without
    // selecting it, so typing "abc" into a cell holding "1-1" gives "1-1abc". The tests below
    // count each typed character as one undo step.
    h.editBar()->setFocus();
    h.settle();
    h.editBar()->end(false);
    h.type(text);
}

}  // namespace

class GridUndoTest : public QObject {
    Q_OBJECT
private slots:
    // Worked depth of 2. The three keystrokes make steps 1 to 3, and only the newest two stay
    // undoable, so oldest() is 1 and snapshot 0 is gone. Two undos bring current() from 3 down to
    // 1. There Undo turns off and Redo turns on.
    void workedExampleWithDepthTwo() {
        GridHarness h;
        h.start(depthIni(2));
        h.newTable(2, 2);
        UndoHistory &u = h.doc().undo;
        QCOMPARE(u.current(), 0);
        QVERIFY(!h.enabled(Cmd::act_Undo));
        typeInEditBar(h, QStringLiteral("abc"));
        QCOMPARE(h.cell(1, 1), QStringLiteral("1-1abc"));
        QCOMPARE(u.current(), 3);
        QCOMPARE(u.oldest(), 1);
        QVERIFY(!u.hasSnapshot(0));
        QVERIFY(!h.enabled(Cmd::act_Redo));  // the edit bar is being edited

        // Moving focus back to the grid ends the edit bar's editing, and the test expects edit
        // mode 1 there before it undoes through the window's command.
        h.grid()->setFocus();
        h.settle();
        QCOMPARE(h.grid()->editMode(), 1);
        h.trigger(Cmd::act_Undo);
        QCOMPARE(h.cell(1, 1), QStringLiteral("1-1ab"));
        // The edit bar is expected to follow the undone cell, so it shows the restored text of the
        // current cell and not what was typed.
        QCOMPARE(h.editBar()->text(), QStringLiteral("1-1ab"));
        h.trigger(Cmd::act_Undo);
        QCOMPARE(h.cell(1, 1), QStringLiteral("1-1a"));
        QCOMPARE(u.current(), 1);
        QVERIFY(!h.enabled(Cmd::act_Undo));
        QVERIFY(h.enabled(Cmd::act_Redo));

        // A new change drops the undone steps.
        h.grid()->setCurrentCell(2, 2);
        // Typing on the grid and pressing Return commits one change while current() is 1. It
        // becomes step 2 and also the newest step, so the undone step 3 is dropped while oldest()
        // stays 1.
        h.type(QStringLiteral("!"));
        h.key(Qt::Key_Return);
        QCOMPARE(u.current(), 2);
        QCOMPARE(u.newest(), 2);
        QCOMPARE(u.oldest(), 1);
        QVERIFY(!u.hasSnapshot(3));
        QVERIFY(!h.enabled(Cmd::act_Redo));
        // One undo restores only cell (2,2). Cell (1,1) keeps "1-1a" because its change lies
        // before step 2.
        h.trigger(Cmd::act_Undo);
        QCOMPARE(h.cell(2, 2), QStringLiteral("2-2"));
        QCOMPARE(h.cell(1, 1), QStringLiteral("1-1a"));
        h.trigger(Cmd::act_Redo);
        QCOMPARE(h.cell(2, 2), QStringLiteral("2-2!"));
    }

    // Each row types `changes` characters with the given depth. Depth 9999 is far above the 40
    // changes, so every change stays undoable. Depth 0 keeps no steps at all.
    void depthLimitsTheSteps_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("changes");
        QTest::newRow("none kept") << 0 << 4;
        QTest::newRow("fewer changes than kept") << 5 << 3;
        QTest::newRow("more changes than kept") << 3 << 5;
        QTest::newRow("the most") << 9999 << 40;
    }
    void depthLimitsTheSteps() {
        QFETCH(int, depth);
        QFETCH(int, changes);
        GridHarness h;
        h.start(depthIni(depth));
        h.newTable(2, 2);
        typeInEditBar(h, QString(changes, u'x'));
        h.grid()->setFocus();
        h.settle();
        int undone = 0;
        // Undo is triggered on the action itself until the window disables it, counting how many
        // steps the depth left.
        while (h.enabled(Cmd::act_Undo)) {
            h.act(Cmd::act_Undo)->trigger();
            ++undone;
        }
        // The count undone is the smaller of changes and depth. For example, depth 3 with 5
        // changes undoes 3 and leaves "1-1xx" in the cell.
        QCOMPARE(undone, std::min(changes, depth));
        QCOMPARE(h.cell(1, 1), QStringLiteral("1-1") + QString(changes - undone, u'x'));
        // With a nonzero depth, one more snapshot than steps is held: the state before the oldest
        // step. Depth 3 with 5 changes holds 4. Depth 0 holds none, so Redo also stays off in that
        // row.
        QCOMPARE(h.doc().undo.snapshotCount(), depth == 0 ? 0 : std::min(changes, depth) + 1);
        QCOMPARE(h.enabled(Cmd::act_Redo), depth > 0);
    }

    void undoOfADeletionRestoresRowsAndSelection() {
        GridHarness h;
        h.start();
        h.newTable(3, 8);
        // Rows 3 to 5 selected from their headers, then deleted as a command records it.
        h.click(0, 3);
        h.click(0, 5, Qt::LeftButton, Qt::ShiftModifier);
        Document &d = h.doc();
        d.undo.saveSelection(d.gridShown, d.sel);
        d.table.deleteRows(3, 3);
        d.selectCell(1, 3);
        RecordChange(d, h.w->look());
        h.w->refreshView();
        // rowCount is one more than the rows asked for: 8 rows give 9, and deleting 3 leaves 6.
        // Row 3 now holds what row 6 held.
        QCOMPARE(d.table.rowCount(), 6);
        QCOMPARE(h.cell(1, 3), QStringLiteral("1-6"));
        // Clicking elsewhere and clearing dataModified makes the later checks show that the undo
        // itself restores the selection and sets the flag.
        h.click(2, 4);
        d.dataModified = false;

        h.trigger(Cmd::act_Undo);
        QCOMPARE(d.table.rowCount(), 9);
        QCOMPARE(h.cell(2, 4), QStringLiteral("2-4"));
        // The restored selection is rows 3 to 5 by columns 1 to 3, which is nine cells. That
        // matches the count in status panel 5.
        QCOMPARE(d.sel.top, 3);
        QCOMPARE(d.sel.bottom, 5);
        QCOMPARE(d.sel.left, 1);
        QCOMPARE(d.sel.right, 3);
        QCOMPARE(h.current(), (GridCell{1, 3}));
        QCOMPARE(h.editBar()->text(), QStringLiteral("1-3"));
        QCOMPARE(h.w->panel(5)->text(), QStringLiteral("選択セル数：9"));
        QVERIFY(d.dataModified);
        h.trigger(Cmd::act_Redo);
        QCOMPARE(d.table.rowCount(), 6);
    }

    void undoWhileEditingUndoesTheTyping() {
        GridHarness h;
        h.start();
        h.newTable(2, 2);
        // F2 starts editing in the grid's cell editor. Undo there is expected to keep editing and
        // to leave fewer than the 5 characters of "1-1pq". The test does not pin down how many
        // characters come off, only that the cell and the editor agree.
        h.key(Qt::Key_F2);
        h.type(QStringLiteral("pq"));
        QCOMPARE(h.cell(1, 1), QStringLiteral("1-1pq"));
        const int steps = h.doc().undo.current();
        QVERIFY(!h.enabled(Cmd::act_Redo));
        h.trigger(Cmd::act_Undo);
        QVERIFY(h.grid()->isEditing());
        QVERIFY(h.grid()->cellEditor()->text().size() < 5);
        QCOMPARE(h.cell(1, 1), h.grid()->cellEditor()->text());
        QVERIFY(h.doc().undo.current() > steps);  // the change it made is a step of its own
        // Escape leaves the cell editor before the same check is made from the edit bar.
        h.key(Qt::Key_Escape);

        typeInEditBar(h, QStringLiteral("uv"));
        QCOMPARE(h.cell(1, 1), QStringLiteral("1-1uv"));
        QVERIFY(!h.enabled(Cmd::act_Redo));
        h.trigger(Cmd::act_Undo);
        // Undo issued while the edit bar is being edited keeps it in mode 3, the mode the edit bar
        // reports in these tests.
        QCOMPARE(h.grid()->editMode(), 3);
        QVERIFY(h.editBar()->text().size() < 5);
        QCOMPARE(h.cell(1, 1), h.editBar()->text());
    }

    void editBarEnterMovesWithoutRecording() {
        GridHarness h;
        // EnterKeyAction=1 is expected to make Return in the edit bar move down one row. The move
        // records no step, the bar shows the new cell, and the mode stays 3, so the next keystroke
        // edits (1,2) as one new step.
        h.start("[Table]\nEnterKeyAction=1\n");
        h.newTable(2, 3);
        typeInEditBar(h, QStringLiteral("k"));
        const int steps = h.doc().undo.current();
        h.key(Qt::Key_Return);
        QCOMPARE(h.current(), (GridCell{1, 2}));
        QCOMPARE(h.editBar()->text(), QStringLiteral("1-2"));
        QCOMPARE(h.grid()->editMode(), 3);
        QCOMPARE(h.doc().undo.current(), steps);
        QCOMPARE(h.cell(1, 2), QStringLiteral("1-2"));
        h.type(QStringLiteral("m"));
        QCOMPARE(h.cell(1, 2), QStringLiteral("1-2m"));
        QCOMPARE(h.doc().undo.current(), steps + 1);
        // Leaving the edit bar returns to selection mode.
        h.grid()->setFocus();
        h.settle();
        QCOMPARE(h.grid()->editMode(), 1);
        QCOMPARE(h.w->panel(1)->text(), QStringLiteral("選択モード"));
    }

    void textsOfAnyLengthKeepEveryCharacter() {
        GridHarness h;
        h.start();
        h.newTable(2, 2);
        // 100000 characters plus "end" are pasted over a selectAll in the edit bar, so the whole
        // cell is replaced and the tail shows that nothing was cut.
        const QString longText = QString(100000, u'あ') + QStringLiteral("end");
        QApplication::clipboard()->setText(longText);
        h.editBar()->setFocus();
        h.settle();
        h.editBar()->selectAll();
        h.key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(h.cell(1, 1), longText);
        h.grid()->setFocus();
        h.key(Qt::Key_F2);
        h.type(QStringLiteral("!"));
        h.key(Qt::Key_Return);
        QCOMPARE(h.cell(1, 1), longText + u'!');
        // Moving right and back reloads the edit bar from the cell. The check is then against the
        // stored text and not the bar's own copy.
        h.key(Qt::Key_Right);
        h.key(Qt::Key_Left);
        QCOMPARE(h.editBar()->text(), longText + u'!');
        QVERIFY(!h.shot().isNull());  // painted from the part that can be seen
    }

    void surrogatePairsAndCombiningMarks() {
        GridHarness h;
        h.start();
        h.newTable(3, 2);
        // Two characters lie outside the basic plane and take two UTF-16 code units each, and the
        // e carries a combining acute. size() therefore counts code units, which is the unit the
        // cursor checks below use.
        const QString text = QStringLiteral("a\U0001F600e\u0301\U00020BB7");
        h.doc().table.setCell(1, 1, text);
        // A 3000-character line ending in a pair sits in column 3 with alignment 3 set for it. The
        // paint check only asks that painting produces a non-null image.
        h.doc().table.setCell(3, 1, QString(3000, u'x') + QStringLiteral("\U0001F600"));
        h.doc().colAlign = {0, 0, 3};
        h.w->refreshView();
        QVERIFY(!h.shot().isNull());
        h.key(Qt::Key_F2);
        QCOMPARE(h.grid()->cellEditor()->cursorPosition(), text.size());
        // The new character arrives as committed input-method text and not as a key press.
        h.inputMethod({}, QStringLiteral("\U0001F601"));
        QCOMPARE(h.cell(1, 1), text + QStringLiteral("\U0001F601"));
        h.key(Qt::Key_Right);  // after the last code unit: on to the next column
        QCOMPARE(h.current(), (GridCell{2, 1}));
        h.key(Qt::Key_Left);
        h.key(Qt::Key_F2);
        h.key(Qt::Key_Left);  // one character back over the pair
        QCOMPARE(h.grid()->cellEditor()->cursorPosition(), text.size());
        // Escape does not take back the input-method text, because it was already committed into
        // the cell.
        h.key(Qt::Key_Escape);
        QCOMPARE(h.cell(1, 1), text + QStringLiteral("\U0001F601"));
    }

    void aTableOfOneCell() {
        GridHarness h;
        // EnterKeyAction=4 on a 1x1 table. Each navigation key, the headers and corner clicks, and
        // the wheel with and without Control must all leave the one cell current and selected.
        h.start("[Table]\nEnterKeyAction=4\n");
        h.newTable(1, 1);
        for (int k : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_PageDown,
                      Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home, Qt::Key_Tab, Qt::Key_Return})
            h.key(k);
        h.key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        for (Index c : {0, 1})
            for (Index r : {0, 1})
                h.click(c, r);
        h.wheel(true);
        h.wheel(true, Qt::ControlModifier);
        QCOMPARE(h.current(), (GridCell{1, 1}));
        QCOMPARE(h.doc().selectedCellCount(), 1);
        h.type(QStringLiteral("q"));
        h.key(Qt::Key_Return);
        QCOMPARE(h.cell(1, 1), QStringLiteral("1-1q"));
        h.trigger(Cmd::act_Undo);
        QCOMPARE(h.cell(1, 1), QStringLiteral("1-1"));
    }

    void tenMillionRowsScrollEditAndUndo() {
        GridHarness h;
        h.start();
        h.newTable(3, 10'000'000, false);
        h.key(Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End reaches the last column and row. At that point the view is scrolled to its
        // greatest top row, and the scroll bar value, an int, equals it.
        QCOMPARE(h.current(), (GridCell{3, 10'000'000}));
        QCOMPARE(h.grid()->topRow(), h.grid()->layout().maxTopRow());
        QCOMPARE(h.grid()->verticalScrollBar()->value(), int(h.grid()->topRow()));
        QCOMPARE(h.w->panel(3)->text(), QStringLiteral("10000000行 3列"));
        h.type(QStringLiteral("z"));
        h.key(Qt::Key_Return);
        // The cell started empty here, unlike the tables above; the undo below returns it to an
        // empty string.
        QCOMPARE(h.cell(3, 10'000'000), QStringLiteral("z"));
        // The scroll bar reaches any row at once.
        h.grid()->verticalScrollBar()->setValue(5'000'000);
        QCOMPARE(h.grid()->topRow(), 5'000'000);
        QCOMPARE(h.grid()->cellAt(h.grid()->cellRect(1, 5'000'001).center()),
                 (GridCell{1, 5'000'001}));
        // Undo keeps the row count and is expected to bring the edited cell back into the view.
        h.trigger(Cmd::act_Undo);
        QCOMPARE(h.cell(3, 10'000'000), QString());
        QCOMPARE(h.doc().table.rowCount(), 10'000'001);
        QCOMPARE(h.current(), (GridCell{3, 10'000'000}));
        QVERIFY(h.view()->rect().contains(h.grid()->cellRect(3, 10'000'000)));
    }
};

QTEST_MAIN(GridUndoTest)
#include "GridUndoTest.moc"
