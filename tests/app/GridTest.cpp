// The grid as a user sees and drives it: painted colours sampled from the rendered widget,
// frozen rows and columns, the keys, the in-cell editor, header selection, the mouse and the
// wheel.

#include "GridHarness.h"
#include "QtColors.h"

#include <QMenu>

using namespace tabrix;
using tabrix::test::GridHarness;

namespace {

// Expected colours for the striped rows, the fixed cells and the focus frame, kept in step with
// the values that kPaintIni writes, so that sampled pixels can be compared through rgb.
constexpr ColorValue kStripe = 0x00EBE7E2;  // RowColColor
constexpr ColorValue kFixed = 0x00C0C0C0;   // HBackColor
constexpr ColorValue kFrame = 0x000000FF;   // CellFrameColor (red)

// Settings used by the paint tests: a white background, striping on, the fixed-cell colour equal
// to kFixed, a frame around the focused cell, and header numbers starting at 0. The last setting
// is why the row header of data row 1 reads "0" further down.
const QByteArray kPaintIni =
    "[Table]\nBackColor=clWhite\nRowColColorCtrl=1\nHBackColor=$00C0C0C0\n"
    "FocusCellFrame=1\nCellFrameColor=clRed\nHeaderFirstNum=0\n";

// Converts with the same ToQColor the application paints with, using a default palette, so named
// values such as clWhite map to the same QColor the window uses.
QColor rgb(ColorValue v) {
    return ToQColor(v, QPalette());
}

/// Colour of a cell's bottom-right inner pixel, where no text reaches in a wide cell.
QColor cellColor(GridHarness &h, const QImage &img, Index c, Index r) {
    const QRect rect = h.grid()->cellRect(c, r);
    return img.pixelColor(rect.right() - 1, rect.bottom() - 1);
}

}  // namespace

// Each slot builds its own GridHarness, so every test gets a fresh window, settings folder and
// scripted port, and none of them carries state into the next.
class GridTest : public QObject {
    Q_OBJECT
private slots:
    void paintsStripesFixedCellsSelectionAndFrame() {
        GridHarness h;
        h.start(kPaintIni);
        h.newTable(6, 10, false);
        // The column is widened and columnsResized is called before any click, so cellRect and the
        // painted layout agree on column 2's new width.
        h.doc().table.setColWidth(2, 120);
        h.grid()->columnsResized();
        // A block (2,3)-(3,5) with the current cell at its top left.
        h.click(2, 3);
        // The plain click makes (2,3) the anchor and current cell, and the shift-click stretches
        // the block to (3,5). The block covers columns 2 to 3 and rows 3 to 5.
        h.click(3, 5, Qt::LeftButton, Qt::ShiftModifier);
        const QImage img = h.shot();
        const QColor highlight = h.grid()->palette().color(QPalette::Active, QPalette::Highlight);
        // Striping follows the row index (data row 2, 4 ...), whatever the headers display.
        QCOMPARE(cellColor(h, img, 5, 2), rgb(kStripe));
        QCOMPARE(cellColor(h, img, 5, 1), rgb(clWhite));
        QCOMPARE(cellColor(h, img, 5, 7), rgb(clWhite));
        // With HeaderFirstNum=0 the header of data row 1 reads "0". Striping still follows the row
        // index and not this displayed number.
        QCOMPARE(h.cell(0, 1), QStringLiteral("0"));
        // Fixed cells: their colour, with the highlight line on the top and left edge.
        QCOMPARE(cellColor(h, img, 0, 4), rgb(kFixed));
        const QRect header = h.grid()->cellRect(4, 0);
        // Sampled on the header's left edge at mid-height, where the palette's Light colour is
        // drawn.
        QCOMPARE(img.pixelColor(header.left(), header.center().y()),
                 h.grid()->palette().color(QPalette::Light));
        // The selection in highlight colours, the focused current cell striped and framed.
        QCOMPARE(cellColor(h, img, 3, 4), highlight);
        QCOMPARE(cellColor(h, img, 2, 5), highlight);
        QCOMPARE(cellColor(h, img, 4, 4), rgb(kStripe));
        const QRect cur = h.grid()->cellRect(2, 3);
        // The frame is checked on the top, left and inner right edge of the current cell. Its
        // centre is white even though the cell lies in the selected block.
        QCOMPARE(img.pixelColor(cur.center().x(), cur.top()), rgb(kFrame));
        QCOMPARE(img.pixelColor(cur.left(), cur.center().y()), rgb(kFrame));
        QCOMPARE(img.pixelColor(cur.right() - 1, cur.center().y()), rgb(kFrame));
        QCOMPARE(img.pixelColor(cur.center().x(), cur.center().y()), rgb(clWhite));

        // With the focus in the edit bar the current cell is selected, not focused.
        h.editBar()->setFocus();
        // Moving the focus takes effect only after events run, so settle comes before editMode is
        // read. The test expects mode 3 while the edit bar holds the focus.
        h.settle();
        QCOMPARE(h.grid()->editMode(), 3);
        QCOMPARE(cellColor(h, h.shot(), 2, 3), highlight);
    }

    void searchRangeIsRecordedAndShown() {
        GridHarness h;
        h.start(kPaintIni);
        h.newTable(6, 10, false);
        h.click(2, 2);
        h.click(3, 4, Qt::LeftButton, Qt::ShiftModifier);
        (void)h.shot();
        // Painting the block remembers it as the range of a search.
        const SearchRangeState &range = h.grid()->searchRange();
        QCOMPARE(range.left, 2);
        QCOMPARE(range.bottom, 4);
        // While a search moves the current cell the block stays in highlight colours.
        h.grid()->searchRange().shown = true;
        h.grid()->searchRange().inProgress = true;
        h.grid()->setCurrentCell(3, 3);
        h.grid()->searchRange().inProgress = false;
        const QImage img = h.shot();
        const QColor highlight = h.grid()->palette().color(QPalette::Active, QPalette::Highlight);
        QCOMPARE(cellColor(h, img, 2, 2), highlight);
        QCOMPARE(cellColor(h, img, 3, 4), highlight);
        // The new current cell (3,3) inside the block shows white at its centre. (5,3) lies
        // outside the block in odd row 3, so it is white as well.
        QCOMPARE(img.pixelColor(h.grid()->cellRect(3, 3).center()), rgb(clWhite));
        QCOMPARE(cellColor(h, img, 5, 3), rgb(clWhite));
        // The next cell the user selects forgets it.
        h.click(5, 5);
        QCOMPARE(range.left, 0);
        QVERIFY(!range.shown);
    }

    void headersMarkTheCurrentRowAndColumn() {
        GridHarness h;
        h.start("[Table]\nHeaderColor=clRed\n");
        h.newTable(4, 4);
        h.click(3, 2);
        const QImage img = h.shot();
        // Scans every pixel of a header cell for a strongly red one. The loose thresholds accept
        // anti-aliased edges of the red marking.
        auto hasRed = [&](Index c, Index r) {
            const QRect rect = h.grid()->cellRect(c, r);
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    const QColor p = img.pixelColor(x, y);
                    if (p.red() > 180 && p.green() < 90 && p.blue() < 90)
                        return true;
                }
            return false;
        };
        // The current cell is (3,2), so only row header 2 and column header 3 may carry the red.
        // The neighbours (0,3) and (2,0) must not.
        QVERIFY(hasRed(0, 2));
        QVERIFY(hasRed(3, 0));
        QVERIFY(!hasRed(0, 3));
        QVERIFY(!hasRed(2, 0));
        // Panel 3 reports the row first and then the column, here row 2 and column 3.
        QCOMPARE(h.w->panel(3)->text(), QStringLiteral("2行 3列"));
    }

    void frozenRowsAndColumnsStayWhileTheRestScrolls() {
        GridHarness h;
        h.start(kPaintIni);
        h.newTable(30, 500);
        // The frozen counts include header row 0 and header column 0. Three frozen rows therefore
        // leave rows 1 and 2 frozen, and two frozen columns leave column 1 frozen, as Ctrl+Home
        // confirms below.
        QVERIFY(h.doc().table.setFixedRows(3));
        QVERIFY(h.doc().table.setFixedCols(2));
        // The new frozen counts reach the view only through refreshView. The rectangle is taken
        // after that and before scrolling, as the reference for later.
        h.w->refreshView();
        h.settle();
        const QRect frozen = h.grid()->cellRect(1, 2);
        // Ctrl+End goes to the last data cell (30,500) and scrolls both ways, hence topRow above
        // 400 and leftCol above 10.
        h.key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(h.current(), (GridCell{30, 500}));
        QVERIFY(h.grid()->topRow() > 400);
        QVERIFY(h.grid()->leftCol() > 10);
        // The frozen cells are where they were, painted as fixed cells, with their texts.
        QCOMPARE(h.grid()->cellRect(1, 2), frozen);
        QCOMPARE(h.grid()->cellAt(frozen.center()), (GridCell{1, 2}));
        QCOMPARE(cellColor(h, h.shot(), 1, 2), rgb(kFixed));
        // The current cell is fully visible at the bottom right.
        const QRect last = h.grid()->cellRect(30, 500);
        QVERIFY(!last.isEmpty());
        QVERIFY(h.view()->rect().contains(last));
        // Home goes to the first column that scrolls, not into the frozen ones.
        h.key(Qt::Key_Home, Qt::ControlModifier);
        // The first scrolling cell is column 2, row 3, because column 1 and rows 1 and 2 are
        // frozen. topRow returns to 3 for the same reason.
        QCOMPARE(h.current(), (GridCell{2, 3}));
        QCOMPARE(h.grid()->topRow(), 3);
    }

    void keysMoveExtendAndWrap() {
        GridHarness h;
        h.start();
        h.newTable(3, 3);
        // Starting from (1,1), Right and then Down reach (2,2).
        h.key(Qt::Key_Right);
        h.key(Qt::Key_Down);
        QCOMPARE(h.current(), (GridCell{2, 2}));
        // Shift with the arrows grows the block to columns 2 to 3 and rows 2 to 3, which is 2 × 2
        // = 4 cells.
        h.key(Qt::Key_Down, Qt::ShiftModifier);
        h.key(Qt::Key_Right, Qt::ShiftModifier);
        // The current cell stays where the selection began.
        QCOMPARE(h.current(), (GridCell{2, 2}));
        QCOMPARE(h.doc().selectedCellCount(), 4);
        // QTRY_COMPARE polls because the selection count reaches the status panel through a queued
        // call.
        QTRY_COMPARE(h.w->panel(5)->text(), QStringLiteral("選択セル数：4"));
        h.key(Qt::Key_Tab);
        QCOMPARE(h.current(), (GridCell{3, 2}));
        // Tab from the last column continues at column 1 of the next row, so (3,2) leads to (1,3).
        h.key(Qt::Key_Tab);
        QCOMPARE(h.current(), (GridCell{1, 3}));
        // End moves to the last column of row 3, which is the last cell (3,3), so the following
        // Tab wraps to (1,1). Backtab from (1,1) wraps back to (3,3).
        h.key(Qt::Key_End);
        h.key(Qt::Key_Tab);
        QCOMPARE(h.current(), (GridCell{1, 1}));  // wraps round the table
        h.key(Qt::Key_Backtab);
        QCOMPARE(h.current(), (GridCell{3, 3}));
    }

    void typingOpensTheEditorWhereTheCaretKindSays_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("after");
        // Each row pairs a CellEditModeKind value with the text expected after typing "xy" into a
        // cell holding "abc".
        QTest::newRow("0 caret at the start") << 0 << QStringLiteral("xyabc");
        QTest::newRow("1 caret at the end") << 1 << QStringLiteral("abcxy");
        QTest::newRow("2 all selected") << 2 << QStringLiteral("xy");
    }
    void typingOpensTheEditorWhereTheCaretKindSays() {
        QFETCH(int, kind);
        QFETCH(QString, after);
        GridHarness h;
        h.start("[Table]\nCellEditModeKind=" + QByteArray::number(kind) + "\n");
        h.newTable(3, 3);
        // The text is set directly on the table, which the view does not see. refreshView makes
        // the grid show "abc" before any typing.
        h.doc().table.setCell(1, 1, u"abc");
        h.w->refreshView();
        // type sends plain KeyPress events to the focused grid, so the first character itself
        // opens the editor.
        h.type(QStringLiteral("xy"));
        // While editing, the grid reports mode 2 and panel 1 shows the edit-mode label. The cell
        // and the edit bar both already hold the typed text.
        QCOMPARE(h.grid()->editMode(), 2);
        QCOMPARE(h.w->panel(1)->text(), QStringLiteral("編集モード"));
        QCOMPARE(h.cell(1, 1), after);
        QCOMPARE(h.editBar()->text(), after);
        QVERIFY(h.doc().dataModified);
        // Every change of the text is one undo step.
        QCOMPARE(h.doc().undo.current(), 2);
        // Esc gives the cell its text back, whatever the typing recorded.
        h.key(Qt::Key_Escape);
        QCOMPARE(h.cell(1, 1), QStringLiteral("abc"));
        QCOMPARE(h.editBar()->text(), QStringLiteral("abc"));
        // After Esc the grid is back in mode 1 and panel 1 shows the selection-mode label.
        QCOMPARE(h.grid()->editMode(), 1);
        QCOMPARE(h.w->panel(1)->text(), QStringLiteral("選択モード"));
        QVERIFY(!h.grid()->isEditing());
    }

    void leftAndRightAtTheTextsEndsLeaveTheCell() {
        GridHarness h;
        h.start();
        h.newTable(4, 2);
        // Two frozen columns leave column 1 frozen, so column 2 is the leftmost cell the editor
        // can move to.
        QVERIFY(h.doc().table.setFixedCols(2));
        h.w->refreshView();
        h.grid()->setCurrentCell(3, 1);
        h.key(Qt::Key_F2);
        QVERIFY(h.grid()->isEditing());
        // End puts the caret after the last character. Right at that point commits "3-1" unchanged
        // and moves to (4,1).
        h.key(Qt::Key_End);
        h.key(Qt::Key_Right);  // commits and moves on
        QVERIFY(!h.grid()->isEditing());
        QCOMPARE(h.current(), (GridCell{4, 1}));
        QCOMPARE(h.grid()->editMode(), 1);
        QCOMPARE(h.cell(3, 1), QStringLiteral("3-1"));
        h.key(Qt::Key_F2);
        // Column 4 is the last column, so Right there has nowhere to go and the editor stays open.
        h.key(Qt::Key_Right);  // the last column: the caret stays
        QVERIFY(h.grid()->isEditing());
        // Home and Left at the text's start leave the cell to the left. This happens once from
        // column 4 and once from column 3.
        h.key(Qt::Key_Home);
        h.key(Qt::Key_Left);
        QCOMPARE(h.current(), (GridCell{3, 1}));
        h.key(Qt::Key_F2);
        h.key(Qt::Key_Home);
        h.key(Qt::Key_Left);
        QCOMPARE(h.current(), (GridCell{2, 1}));
        h.key(Qt::Key_F2);
        h.key(Qt::Key_Home);
        h.key(Qt::Key_Left);  // column 1 is frozen: no way left
        QVERIFY(h.grid()->isEditing());
        QCOMPARE(h.current(), (GridCell{2, 1}));
        // A selected text is edited, not left.
        h.key(Qt::Key_End);
        // Shift+Left selects the last character. The following Right collapses that selection
        // inside the editor instead of leaving the cell.
        h.key(Qt::Key_Left, Qt::ShiftModifier);
        h.key(Qt::Key_Right);
        QVERIFY(h.grid()->isEditing());
    }

    void enterActionsStopAtTheEdges_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("toCol");
        QTest::addColumn<int>("toRow");
        // Columns: the EnterKeyAction value, the start cell and the expected cell. Two frozen rows
        // and columns make row 2 and column 2 the first scrolling ones, and the table ends at row
        // 4 and column 3.
        QTest::newRow("down") << 1 << 2 << 2 << 2 << 3;
        QTest::newRow("down at the last row") << 1 << 2 << 4 << 2 << 4;
        QTest::newRow("up") << 2 << 2 << 3 << 2 << 2;
        QTest::newRow("up at the first scrolling row") << 2 << 2 << 2 << 2 << 2;
        QTest::newRow("left") << 3 << 3 << 3 << 2 << 3;
        QTest::newRow("left at the first scrolling column") << 3 << 2 << 3 << 2 << 3;
        QTest::newRow("right") << 4 << 2 << 3 << 3 << 3;
        QTest::newRow("right at the last column") << 4 << 3 << 3 << 3 << 3;
    }
    void enterActionsStopAtTheEdges() {
        QFETCH(int, action);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, toCol);
        QFETCH(int, toRow);
        GridHarness h;
        h.start("[Table]\nEnterKeyAction=" + QByteArray::number(action) + "\n");
        h.newTable(3, 4);
        QVERIFY(h.doc().table.setFixedRows(2));
        QVERIFY(h.doc().table.setFixedCols(2));
        h.w->refreshView();
        // setCurrentCell is used instead of a click, so no mouse handling changes the selection
        // before Return is pressed.
        h.grid()->setCurrentCell(col, row);
        h.key(Qt::Key_Return);
        QCOMPARE(h.current(), (GridCell{toCol, toRow}));
        QVERIFY(!h.grid()->isEditing());
        // In the editor the action closes it, keeping the text, then moves.
        h.grid()->setCurrentCell(col, row);
        h.key(Qt::Key_F2);
        // The "!" lands after the existing "c-r" text. In the expected value below, (2,3) gives
        // "2-3!".
        h.type(QStringLiteral("!"));
        // The keypad Enter is used here while Return was used above, so both keys are checked to
        // take the same action.
        h.key(Qt::Key_Enter);
        QVERIFY(!h.grid()->isEditing());
        QCOMPARE(h.current(), (GridCell{toCol, toRow}));
        QCOMPARE(h.cell(col, row), QStringLiteral("%1-%2!").arg(col).arg(row));
    }

    void enterTogglesEditingWithActionZero() {
        GridHarness h;
        h.start();
        h.newTable(2, 2);
        // Without EnterKeyAction in the settings, Return opens the editor.
        h.key(Qt::Key_Return);
        QVERIFY(h.grid()->isEditing());
        h.type(QStringLiteral("z"));
        h.key(Qt::Key_Return);
        // The second Return closes the editor, keeps the appended "z" and leaves the current cell
        // at (1,1).
        QVERIFY(!h.grid()->isEditing());
        QCOMPARE(h.grid()->editMode(), 1);
        QCOMPARE(h.cell(1, 1), QStringLiteral("1-1z"));
        QCOMPARE(h.current(), (GridCell{1, 1}));
        // Shift+Return toggles the editor in the same way.
        h.key(Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(h.grid()->isEditing());
        h.key(Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(!h.grid()->isEditing());
    }

    void scrollLockScrollsWithoutMoving() {
        GridHarness h;
        h.start();
        h.newTable(40, 200);
        // The override makes the arrows act as if Scroll Lock were on.
        h.grid()->setScrollLockOverride(true);
        h.key(Qt::Key_Up);
        h.key(Qt::Key_Left);
        QCOMPARE(h.grid()->topRow(), 1);  // already at the first row and column
        QCOMPARE(h.grid()->leftCol(), 1);
        h.key(Qt::Key_Down);
        h.key(Qt::Key_Down);
        h.key(Qt::Key_Right);
        // Two Downs scroll the top row from 1 to 3 and one Right scrolls the left column to 2. The
        // current cell and the one-cell selection stay at (1,1).
        QCOMPARE(h.grid()->topRow(), 3);
        QCOMPARE(h.grid()->leftCol(), 2);
        QCOMPARE(h.current(), (GridCell{1, 1}));
        QCOMPARE(h.doc().selectedCellCount(), 1);
        // Down stops once the last row is fully visible.
        for (int i = 0; i < 300; ++i)
            h.key(Qt::Key_Down);
        QCOMPARE(h.grid()->layout().lastFullRow(), 200);
        QCOMPARE(h.grid()->topRow(), h.grid()->layout().maxTopRow());
        // While a cell is edited, Left and Right move the caret; Up and Down still scroll.
        h.key(Qt::Key_F2);
        const Index left = h.grid()->leftCol(), top = h.grid()->topRow();
        h.key(Qt::Key_Left);
        QCOMPARE(h.grid()->leftCol(), left);
        // The edited cell holds "1-1" and the caret starts at its end, position 3. Left moves it
        // to 2 without scrolling.
        QCOMPARE(h.grid()->cellEditor()->cursorPosition(), 2);
        h.key(Qt::Key_Up);
        QCOMPARE(h.grid()->topRow(), top - 1);
        QVERIFY(h.grid()->isEditing());
        h.grid()->setScrollLockOverride(false);
        h.key(Qt::Key_Escape);
        // With the override off and the editor closed, Down moves the current cell again, from
        // (1,1) to (1,2).
        h.key(Qt::Key_Down);
        QCOMPARE(h.current(), (GridCell{1, 2}));
    }

    void rowHeaderShiftClickSelectsWholeRows() {
        GridHarness h;
        h.start();
        h.newTable(5, 20);
        // A click on row header 3 selects that row and puts the current cell in column 1.
        h.click(0, 3);
        QCOMPARE(h.current(), (GridCell{1, 3}));
        h.click(0, 8, Qt::LeftButton, Qt::ShiftModifier);
        const GridSelection &s = h.doc().sel;
        QCOMPARE(s.top, 3);
        QCOMPARE(s.bottom, 8);
        QCOMPARE(s.left, 1);
        QCOMPARE(s.right, 5);
        // The current cell follows the clicked header row to (1,8). Rows 3 to 8 times 5 columns
        // give the 30 cells in the panel.
        QCOMPARE(h.current(), (GridCell{1, 8}));
        QTRY_COMPARE(h.w->panel(5)->text(), QStringLiteral("選択セル数：30"));
        // Shift+click above the block keeps its bottom; within it selects the one row.
        h.click(0, 2, Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(s.top, 2);
        QCOMPARE(s.bottom, 8);
        h.click(0, 5, Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(s.top, 5);
        QCOMPARE(s.bottom, 5);
        // A right click on a row header keeps whole rows for the context menu.
        h.click(0, 2, Qt::LeftButton, Qt::ShiftModifier);
        h.mouse(QEvent::MouseButtonPress, h.center(0, 12), Qt::RightButton, Qt::RightButton);
        h.mouse(QEvent::MouseButtonRelease, h.center(0, 12), Qt::RightButton, Qt::NoButton);
        QCOMPARE(s.top, 2);
        QCOMPARE(s.bottom, 5);
    }

    void columnHeadersAndTheCorner() {
        GridHarness h;
        h.start();
        h.newTable(6, 30);
        // Two frozen rows leave row 1 frozen, so column selections start at row 2.
        QVERIFY(h.doc().table.setFixedRows(2));
        h.w->refreshView();
        h.click(4, 0);
        GridSelection s = h.doc().sel;
        QCOMPARE((GridSelection{4, 2, 4, 2, 4, 30}.left), s.left);
        QCOMPARE(s.right, 4);
        QCOMPARE(s.top, 2);
        QCOMPARE(s.bottom, 30);
        QCOMPARE(h.current(), (GridCell{4, 2}));
        // Shift on column header 2 extends the columns to 2 to 4 and moves the current cell to
        // (2,2), the top of the clicked column.
        h.click(2, 0, Qt::LeftButton, Qt::ShiftModifier);
        s = h.doc().sel;
        QCOMPARE(s.left, 2);
        QCOMPARE(s.right, 4);
        QCOMPARE(h.current(), (GridCell{2, 2}));
        // The corner selects every cell that scrolls, the current cell at its top left.
        h.click(0, 0);
        s = h.doc().sel;
        QCOMPARE(s.left, 1);
        QCOMPARE(s.top, 2);
        QCOMPARE(s.right, 6);
        QCOMPARE(s.bottom, 30);
        QCOMPARE(h.current(), (GridCell{1, 2}));
        // A frozen row's header does nothing.
        h.click(0, 1);
        QCOMPARE(h.doc().sel.bottom, 30);
    }

    void draggingAlongTheRowHeadersSelectsAndScrolls() {
        GridHarness h;
        h.start();
        h.newTable(3, 200);
        // Synthetic press and move events carry the held buttons, as a real drag along the row
        // headers would.
        h.mouse(QEvent::MouseButtonPress, h.center(0, 2), Qt::LeftButton, Qt::LeftButton);
        h.mouse(QEvent::MouseMove, h.center(0, 6), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(h.doc().sel.top, 2);
        QCOMPARE(h.doc().sel.bottom, 6);
        QCOMPARE(h.current(), (GridCell{1, 2}));
        // At the bottom edge the view scrolls a row per move.
        const QPoint bottom(h.center(0, 2).x(), h.view()->height() - 2);
        // Two pointers moves two pixels above the view's bottom scroll one row each, so topRow
        // goes from 1 to 3.
        h.mouse(QEvent::MouseMove, bottom, Qt::NoButton, Qt::LeftButton);
        h.mouse(QEvent::MouseMove, bottom, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(h.grid()->topRow(), 3);
        h.mouse(QEvent::MouseButtonRelease, bottom, Qt::LeftButton, Qt::NoButton);
        // Rows scrolled into view during the drag join the block. The block stays whole rows,
        // columns 1 to 3.
        QVERIFY(h.doc().sel.bottom > 6);
        QCOMPARE(h.doc().sel.left, 1);
        QCOMPARE(h.doc().sel.right, 3);
    }

    void draggingAlongTheColumnHeadersScrollsSideways() {
        GridHarness h;
        h.start();
        h.newTable(60, 3);
        h.mouse(QEvent::MouseButtonPress, h.center(2, 0), Qt::LeftButton, Qt::LeftButton);
        h.mouse(QEvent::MouseMove, h.center(4, 0), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(h.doc().sel.left, 2);
        QCOMPARE(h.doc().sel.right, 4);
        QCOMPARE(h.doc().sel.bottom, 3);
        // Two pixels inside the right edge. One move there scrolls one column, so leftCol goes
        // from 1 to 2.
        const QPoint right(h.view()->width() - 2, h.center(2, 0).y());
        h.mouse(QEvent::MouseMove, right, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(h.grid()->leftCol(), 2);
        // Back near the frozen column the view scrolls back; the column reached is the one that
        // was under the pointer, the newly shown one is reached by the next move.
        const QPoint left(h.grid()->cellRect(0, 0).right() + 3, right.y());
        h.mouse(QEvent::MouseMove, left, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(h.grid()->leftCol(), 1);
        QCOMPARE(h.doc().sel.left, 2);
        h.mouse(QEvent::MouseMove, left, Qt::NoButton, Qt::LeftButton);
        h.mouse(QEvent::MouseButtonRelease, left, Qt::LeftButton, Qt::NoButton);
        // After the second move and the release, column 1 is reached. The block spans columns 1 to
        // 2, and the current cell stays in column 2, row 1.
        QCOMPARE(h.doc().sel.left, 1);
        QCOMPARE(h.doc().sel.right, 2);
        QCOMPARE(h.current(), (GridCell{2, 1}));
    }

    void halfVisibleCells_data() {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled") << false;
    }
    void halfVisibleCells() {
        QFETCH(bool, enabled);
        GridHarness h;
        h.start(QByteArray("[Table]\nHalfVisibleCellEnable=") + (enabled ? "1" : "0") + "\n");
        h.newTable(30, 5);
        // A copy of the layout taken before the click. partly is the column that is only partly on
        // screen, and colSpan gives its pixel range.
        const GridLayout lay = h.grid()->layout();
        const Index partly = lay.lastFullCol() + 1;
        GridSpan span;
        QVERIFY(lay.colSpan(partly, span));
        // The click lands two pixels inside the partly visible column, at row 2's height.
        QTest::mouseClick(h.view(), Qt::LeftButton, {}, QPoint(span.start + 2, h.center(1, 2).y()));
        h.settle();
        // When enabled, the click makes (partly,2) current and scrolls it into view. When
        // disabled, nothing changes and the view does not scroll.
        const GridCell expected = enabled ? GridCell{partly, 2} : GridCell{1, 1};
        QCOMPARE(h.current(), expected);
        QCOMPARE(h.grid()->leftCol() > 1, enabled);
    }

    void wheelScrollsAndMoves() {
        GridHarness h;
        h.start();
        h.newTable(40, 300);
        // The platform's lines per wheel notch, so the expected scroll amounts follow the desktop
        // setting.
        const Index lines = QApplication::wheelScrollLines();
        // The harness sends +120 for up. At the top the view cannot scroll, so topRow stays 1.
        h.wheel(false);
        QCOMPARE(h.grid()->topRow(), 1);  // at the top already
        h.wheel(true);
        QCOMPARE(h.grid()->topRow(), 1 + lines);
        h.wheel(false);
        // The first of the two up notches goes back to row 1. The second is clamped there.
        h.wheel(false);
        QCOMPARE(h.grid()->topRow(), 1);
        h.wheel(true, Qt::ShiftModifier);
        QCOMPARE(h.grid()->leftCol(), 1 + lines);
        // Ctrl moves the current cell one row per notch, and Ctrl+Shift moves it one column. The
        // two up notches give (2,1), the second clamped at row 1.
        h.wheel(true, Qt::ControlModifier);
        QCOMPARE(h.current(), (GridCell{1, 2}));
        h.wheel(true, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(h.current(), (GridCell{2, 2}));
        h.wheel(false, Qt::ControlModifier);
        h.wheel(false, Qt::ControlModifier);
        QCOMPARE(h.current(), (GridCell{2, 1}));
    }

    void doubleClicksEditCellsAndFitColumns() {
        GridHarness h;
        h.start();
        h.newTable(3, 3);
        h.doc().table.setCell(2, 2, QStringLiteral("a rather long text that needs room"));
        // The harness sends press, release, double-click and release. On a data cell this opens
        // the editor at that cell.
        h.doubleClick(h.center(1, 2));
        QVERIFY(h.grid()->isEditing());
        QCOMPARE(h.current(), (GridCell{1, 2}));
        h.key(Qt::Key_Escape);
        // On the header row: the selected columns are fitted to their widest text.
        h.doubleClick(h.center(2, 0));
        // The expected width is the long text's advance in the grid font plus 5. Column 1 keeps 64
        // because only column 2 was selected.
        const int expected = QFontMetrics(h.grid()->font()).horizontalAdvance(h.cell(2, 2)) + 5;
        QCOMPARE(h.doc().table.colWidth(2), expected);
        QCOMPARE(h.doc().table.colWidth(1), 64);
        // The scripted port recorded a busy state set then cleared, and a status text shown then
        // emptied, while the column was fitted.
        QVERIFY(h.port.busyChanges == (std::vector<bool>{true, false}));
        QVERIFY(h.port.statusTexts == (std::vector<QString>{QStringLiteral("列幅調整中"), {}}));
        // The corner: every column is selected, then every column fitted.
        h.doubleClick(h.center(0, 0));
        QCOMPARE(h.doc().selectedCellCount(), 9);
        QCOMPARE(h.doc().table.colWidth(1),
                 QFontMetrics(h.grid()->font()).horizontalAdvance(h.cell(1, 3)) + 5);
        QCOMPARE(h.doc().table.colWidth(2), expected);
    }

    void draggingAHeaderBorderResizesTheColumn() {
        GridHarness h;
        h.start();
        h.newTable(3, 3);
        const QRect c1 = h.grid()->cellRect(1, 0);
        // One pixel right of column 1's header rectangle, on the border between columns 1 and 2.
        const QPoint border(c1.right() + 1, c1.center().y());
        h.mouse(QEvent::MouseButtonPress, border, Qt::LeftButton, Qt::LeftButton);
        h.mouse(QEvent::MouseMove, border + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
        h.mouse(QEvent::MouseButtonRelease, border + QPoint(40, 0), Qt::LeftButton, Qt::NoButton);
        // The default width of 64 plus the 40-pixel drag gives 104. The resize does not mark the
        // data modified and does not move the current cell.
        QCOMPARE(h.doc().table.colWidth(1), 64 + 40);
        QVERIFY(!h.doc().dataModified);
        QCOMPARE(h.current(), (GridCell{1, 1}));
    }

    void rightClickMovesTheCurrentCellWithoutScrolling() {
        GridHarness h;
        h.start();
        h.newTable(3, 100);
        // The first row past the last fully visible one, sampled one pixel below its top edge so
        // the pointer is inside it.
        const Index partly = h.grid()->layout().lastFullRow() + 1;
        const QRect r = h.grid()->cellRect(2, partly);
        const QPoint inside(r.center().x(), r.top() + 1);
        h.mouse(QEvent::MouseButtonPress, inside, Qt::RightButton, Qt::RightButton);
        h.mouse(QEvent::MouseButtonRelease, inside, Qt::RightButton, Qt::NoButton);
        QCOMPARE(h.current(), (GridCell{2, partly}));
        // The right click moves the current cell to that row, but topRow stays 1, so the view does
        // not scroll to show it.
        QCOMPARE(h.grid()->topRow(), 1);
        // Within a block the right button keeps the block for the context menu.
        h.click(1, 1);
        h.click(3, 3, Qt::LeftButton, Qt::ShiftModifier);
        // A press inside the 3 × 3 block keeps all nine cells and leaves the current cell at
        // (1,1).
        h.mouse(QEvent::MouseButtonPress, h.center(2, 2), Qt::RightButton, Qt::RightButton);
        QCOMPARE(h.doc().selectedCellCount(), 9);
        QCOMPARE(h.current(), (GridCell{1, 1}));
    }

    void compositionReplacesTheCellText() {
        GridHarness h;
        h.start();
        h.newTable(2, 2);
        // A preedit string with no commit opens the editor and starts composition.
        h.inputMethod(QStringLiteral("かん"));
        QVERIFY(h.grid()->isEditing());
        QVERIFY(h.grid()->imeComposing());
        QCOMPARE(h.cell(0, 0), QStringLiteral("IME"));  // the indicator in the corner
        const QWidget *bar = h.w->findChild<QWidget *>(QStringLiteral("pnl_EditBar"));
        // During composition the edit bar's panel gets its own window colour. After the commit it
        // is back to the main window's colour.
        QCOMPARE(bar->palette().color(QPalette::Window), rgb(0x00E3EFF2));
        h.inputMethod({}, QStringLiteral("漢"));
        // The committed text replaces the cell's "1-1" and is not appended to it. The corner
        // indicator is cleared at the same time.
        QCOMPARE(h.cell(1, 1), QStringLiteral("漢"));
        QCOMPARE(h.cell(0, 0), QString());
        QCOMPARE(bar->palette().color(QPalette::Window), h.w->palette().color(QPalette::Window));
        QCOMPARE(h.doc().undo.current(), 1);
        // Return closes the editor and keeps the committed text.
        h.key(Qt::Key_Return);
        QCOMPARE(h.cell(1, 1), QStringLiteral("漢"));
    }

    void jumpPointerAndClick() {
        GridHarness h;
        h.start();
        h.newTable(2, 2);
        h.doc().table.setCell(2, 2, u"https://example.org/");
        int jumps = 0;
        // The grid's jump hooks are replaced. A target is any text starting with the https prefix,
        // and a jump only counts calls.
        h.grid()->isJumpTarget = [](const QString &t) { return t.startsWith(u"https://"); };
        h.grid()->jump = [&] { ++jumps; };
        h.mouse(QEvent::MouseMove, h.center(2, 2), Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
        // With Ctrl held over a target cell, the viewport shows the pointing hand.
        QCOMPARE(h.view()->cursor().shape(), Qt::PointingHandCursor);
        h.mouse(QEvent::MouseButtonPress, h.center(2, 2), Qt::LeftButton, Qt::LeftButton,
                Qt::ControlModifier);
        h.mouse(QEvent::MouseButtonRelease, h.center(2, 2), Qt::LeftButton, Qt::NoButton,
                Qt::ControlModifier);
        // A Ctrl+click calls jump once and also makes the clicked cell current.
        QCOMPARE(jumps, 1);
        QCOMPARE(h.current(), (GridCell{2, 2}));
        // Releasing Ctrl takes the pointing hand away.
        QTest::keyRelease(h.grid(), Qt::Key_Control);
        QVERIFY(h.view()->cursor().shape() != Qt::PointingHandCursor);
        // Ctrl over cell (1,2), which is not a target, shows no hand. A plain click on (2,1)
        // leaves the jump count at 1.
        h.mouse(QEvent::MouseMove, h.center(1, 2), Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
        QVERIFY(h.view()->cursor().shape() != Qt::PointingHandCursor);
        h.click(2, 1);
        QCOMPARE(jumps, 1);
    }

    void contextMenuOnlyInSelectionMode() {
        GridHarness h;
        h.start();
        h.newTable(2, 2);
        QMenu *menu = h.w->menus().gridContextMenu();
        QContextMenuEvent e(QContextMenuEvent::Mouse, h.center(1, 1),
                            h.view()->mapToGlobal(h.center(1, 1)));
        QApplication::sendEvent(h.view(), &e);
        // QTRY_VERIFY polls until the popup is visible.
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        // Focus goes back to the grid after the menu closes, so F2 reaches the grid and opens the
        // editor.
        h.grid()->setFocus();
        h.key(Qt::Key_F2);
        // The same context-menu event sent while editing shows no menu.
        QApplication::sendEvent(h.view(), &e);
        h.settle();
        QVERIFY(!menu->isVisible());
    }
};

// QTEST_MAIN creates the QApplication the harness needs and runs each private slot. The moc
// include is needed because GridTest is declared with Q_OBJECT in this .cpp file.
QTEST_MAIN(GridTest)
#include "GridTest.moc"
