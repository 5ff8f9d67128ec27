/*
 * Turns the grid's mouse and wheel events into selection changes, scrolling, column resizing,
 * pointer shapes and double-click actions on a CsvGrid, reading and writing its document's table
 * and selection. A press picks the mode that later moves follow: a column resize (m_resizeCol), a
 * header drag (m_headerDrag with m_dragOrigin and m_dragReached) or a cell range drag
 * (m_selecting). move dispatches on that mode, and release clears all three. While a range is
 * dragged outside the scrolling cells, a timer calls autoScroll, which scrolls one step per tick
 * from the last pointer position and extends the range again. Wheel deltas are added up, so that
 * each full notch scrolls or moves the current cell once.
 */
#include "GridMouse.h"

#include "CsvGrid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>

namespace tabrix {

namespace {

// Used both on press and on hover, so the split pointer appears exactly where a press starts a
// resize.
constexpr int kSizingSlack = 2;    // pixels either side of a column border that resize it
// Along the row headers the top band is measured from just below the frozen rows; along the column
// headers the left band starts just right of the frozen columns.
constexpr int kEdge = 5;           // pixels from an edge that scroll a header drag
constexpr int kAutoScrollMs = 60;  // interval of scrolling while a range is dragged out
// Deltas are accumulated in m_wheelDelta, so a fine-grained device sending 40 per event acts once
// every three events.
constexpr int kNotch = 120;        // wheel delta of one notch

/// The grid's pointer ("CSVCur1"): a white cross with a dark outline.
QCursor gridCursor() {
    // The black bars are 7 pixels wide and the white bars sit one pixel inside them, which leaves
    // a one-pixel outline; the hotspot (10, 10) is the centre of the cross.
    QPixmap pm(21, 21);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QRect bars[] = {QRect(7, 1, 7, 19), QRect(1, 7, 19, 7)};
    for (const QRect &r : bars)
        p.fillRect(r, Qt::black);
    p.fillRect(QRect(8, 2, 5, 17), Qt::white);
    p.fillRect(QRect(2, 8, 17, 5), Qt::white);
    return QCursor(pm, 10, 10);
}

}  // namespace

GridMouse::GridMouse(CsvGrid &grid) : m_grid(grid), m_gridCursor(gridCursor()) {
    m_grid.viewport()->setCursor(m_gridCursor);
    m_scrollTimer.setInterval(kAutoScrollMs);
    // With the grid as the context object, the connection lasts only as long as the grid does.
    QObject::connect(&m_scrollTimer, &QTimer::timeout, &m_grid, [this] { autoScroll(); });
}

void GridMouse::showCount() {
    // Emitted after header presses, drag moves and releases, whether or not the range changed, so
    // listeners recount every time.
    emit m_grid.selectionChanged();
}

// Only left presses can be dropped. For example, with lastFullRow 20 and row 21 half visible at
// the bottom, a left press on row 21 returns true and press ignores it.
bool GridMouse::dropped(const GridLayout &lay, const QMouseEvent *e, GridCell cell) const {
    // With HalfVisibleCellEnable off, a press on a partly visible cell at the right or bottom
    // neither selects nor scrolls.
    return e->button() == Qt::LeftButton && !m_grid.m_settings.table.halfVisibleCellEnable &&
           cell.valid() && (cell.col > lay.lastFullCol() || cell.row > lay.lastFullRow());
}

bool GridMouse::wholeRowsSelected() const {
    const Table &t = m_grid.m_doc.table;
    const GridSelection &s = m_grid.m_doc.sel;
    // Only the column bounds are checked: the range reaches from the first scrolling column to the
    // last, which is what a row-header press produces.
    return s.left == t.fixedCols() && s.right == t.colCount() - 1;
}

bool GridMouse::wholeColsSelected() const {
    const Table &t = m_grid.m_doc.table;
    const GridSelection &s = m_grid.m_doc.sel;
    // Only the row bounds are checked: the range reaches from the first scrolling row to the last,
    // which is what a column-header press produces.
    return s.top == t.fixedRows() && s.bottom == t.rowCount() - 1;
}

// A dropped press returns before m_downCell is set, so the previous value stays. Every later press
// records its cell, and a press outside the cells records (-1, -1).
void GridMouse::press(QMouseEvent *e) {
    if (!m_grid.m_doc.gridShown)
        return;
    const QPoint pos = e->position().toPoint();
    const GridLayout lay = m_grid.layout();
    const GridCell cell = lay.cellAt(pos);
    if (dropped(lay, e, cell))
        return;
    m_downCell = cell;
    // The editor is closed and focus taken before any mode is chosen, even for presses that then
    // do nothing.
    m_grid.closeEditor();
    m_grid.setFocus(Qt::MouseFocusReason);
    if (e->button() == Qt::LeftButton) {
        const Index sizing = lay.sizingColAt(pos, kSizingSlack);
        GridSpan span;
        // A border hit in the frozen rows has priority over selection. m_resizeStart is the
        // column's left edge, so move sets the width to x minus that edge: a start of 100 and a
        // pointer at 180 give 80.
        if (sizing >= 0 && lay.colSpan(sizing, span)) {
            m_resizeCol = sizing;
            m_resizeStart = span.start;
            return;
        }
    }
    if (!cell.valid())
        return;
    // Cells outside row 0 and column 0 count as data even when they are frozen; pressData ignores
    // those.
    const bool data = cell.col >= 1 && cell.row >= 1;
    if (e->button() == Qt::RightButton) {
        // A right press on a header that is not kept for the context menu acts as a left one.
        if (rightPress(cell) || data)
            return;
    } else if (e->button() != Qt::LeftButton) {
        return;
    }
    if (data)
        pressData(e, cell);
    else
        pressHeader(cell, e->modifiers() & Qt::ShiftModifier);
}

// Returns true when the right press has been fully handled. setTopRow(top) undoes any vertical
// scroll done by applySelection, and updates are off meanwhile so the intermediate scroll is never
// drawn.
bool GridMouse::rightPress(GridCell cell) {
    const Table &t = m_grid.m_doc.table;
    const bool frozen = cell.col < t.fixedCols() || cell.row < t.fixedRows();
    const bool data = cell.col >= 1 && cell.row >= 1;
    if (data && !frozen && m_grid.m_doc.selectedCellCount() == 1) {
        // The clicked cell becomes current for the context menu, without scrolling vertically.
        const Index top = m_grid.topRow();
        m_grid.viewport()->setUpdatesEnabled(false);
        m_grid.applySelection(cell, cell, true);
        m_grid.setTopRow(top);
        m_grid.viewport()->setUpdatesEnabled(true);
        return true;
    }
    // Whole rows or columns stay selected for the context menu.
    return (cell.col == 0 && cell.row > 0 && wholeRowsSelected()) ||
           (cell.row == 0 && cell.col > 0 && wholeColsSelected());
}

// Shift extends the range from the existing current cell, passed second, and scrolls the clicked
// cell into view. A plain press collapses the selection to the clicked cell. m_jumpPending copies
// whether the hand pointer showed, so the jump happens on release.
void GridMouse::pressData(const QMouseEvent *e, GridCell cell) {
    const Table &t = m_grid.m_doc.table;
    if (cell.col < t.fixedCols() || cell.row < t.fixedRows() || e->button() != Qt::LeftButton)
        return;
    if (e->modifiers() & Qt::ShiftModifier) {
        const GridCell cur{m_grid.m_doc.sel.col, m_grid.m_doc.sel.row};
        m_grid.applySelection(cell, cur, false);
        m_grid.scrollToCell(cell.col, cell.row);
    } else {
        m_grid.applySelection(cell, cell, true);
    }
    m_selecting = true;
    m_jumpPending = m_handShown;
}

// With Shift and whole rows already selected, the far end of the old range becomes the anchor. For
// rows 5–8, a Shift press on row 12 selects 5–12, one on row 2 selects 2–8, and one on row 7
// selects row 7 alone.
void GridMouse::pressHeader(GridCell cell, bool shift) {
    const Table &t = m_grid.m_doc.table;
    const GridSelection &s = m_grid.m_doc.sel;
    const Index lastCol = t.colCount() - 1, lastRow = t.rowCount() - 1;
    if (cell.col == 0 && cell.row == 0) {
        // The top-left corner selects every cell that scrolls.
        m_grid.applySelection({lastCol, lastRow}, {t.fixedCols(), t.fixedRows()}, true);
        // The corner starts no drag: m_headerDrag stays false, so moves after it select nothing.
        showCount();
        return;
    }
    if (cell.col == 0) {
        const Index r = cell.row;
        if (r < t.fixedRows())
            return;
        Index anchorRow = r;
        if (shift && wholeRowsSelected() && s.top != r) {
            if (r > s.bottom)
                anchorRow = s.top;
            else if (r < s.top)
                anchorRow = s.bottom;
        }
        m_grid.applySelection({lastCol, anchorRow}, {t.fixedCols(), r}, true);
        m_dragOrigin = {0, r};
    } else {
        const Index c = cell.col;
        if (c < t.fixedCols())
            return;
        Index anchorCol = c;
        if (shift && wholeColsSelected() && s.left != c) {
            if (c > s.right)
                anchorCol = s.left;
            else if (c < s.left)
                anchorCol = s.right;
        }
        m_grid.applySelection({anchorCol, lastRow}, {c, t.fixedRows()}, true);
        m_dragOrigin = {c, 0};
    }
    showCount();
    m_dragReached = m_dragOrigin;
    m_headerDrag = true;
}

void GridMouse::move(QMouseEvent *e) {
    const QPoint pos = e->position().toPoint();
    // Kept on every move because autoScroll has no event of its own and works from this position.
    m_lastPos = pos;
    if (e->buttons() == Qt::NoButton) {
        updatePointer(e);
        return;
    }
    Table &t = m_grid.m_doc.table;
    if (m_resizeCol >= 0) {
        // Checked before the grid-shown test, so a resize keeps working; a pointer left of the
        // column's start clamps the width to 0.
        t.setColWidth(m_resizeCol, std::max(0, pos.x() - m_resizeStart));
        m_grid.updateScrollBars();
        m_grid.updateEditorGeometry();
        m_grid.viewport()->update();
        return;
    }
    if (!(e->buttons() & Qt::LeftButton) || !m_grid.m_doc.gridShown)
        return;
    showCount();
    if (m_headerDrag) {
        // A pointer outside the viewport does not extend the header range.
        if (m_dragOrigin != GridCell{0, 0} && m_grid.viewport()->rect().contains(pos))
            dragHeader(pos);
    } else if (m_selecting) {
        dragCells(pos);
    }
}

// The pointer has to stay on the header line of the drag's origin. b is the last frozen cell, so
// its bottom and right edges are the edge of the frozen area. Each move event near an edge scrolls
// a single row or column.
void GridMouse::dragHeader(QPoint pos) {
    const Table &t = m_grid.m_doc.table;
    GridCell cell = m_grid.cellAt(pos);
    if (!cell.valid() || (cell.col >= 1 && cell.row >= 1))
        return;
    if (cell.col != m_dragOrigin.col && cell.row != m_dragOrigin.row)
        return;
    const QRect b = m_grid.cellRect(t.fixedCols() - 1, t.fixedRows() - 1);
    const QSize view = m_grid.viewport()->size();
    const Index lastCol = t.colCount() - 1, lastRow = t.rowCount() - 1;
    GridCell anchor, current;
    bool beyondB = false;
    if (cell.col == 0 && m_dragOrigin.col == 0) {
        // Along the row headers: near the frozen rows scroll up, near the bottom scroll down.
        if (pos.y() <= b.bottom() + 1 + kEdge && m_grid.topRow() > t.fixedRows()) {
            // Scrolling up moves the reached row to the new top row, so the range grows with the
            // scroll.
            m_grid.setTopRow(m_grid.topRow() - 1);
            cell.row = m_grid.topRow();
        }
        if (pos.y() >= view.height() - kEdge)
            m_grid.setTopRow(m_grid.topRow() + 1);
        if (cell.row < t.fixedRows())
            return;
        anchor = {lastCol, cell.row};
        current = {t.fixedCols(), m_dragOrigin.row};
        beyondB = pos.y() > b.bottom();
        // Staying on the row last reached while below the frozen area leaves the selection as it
        // is.
        if (cell.row == m_dragReached.row && beyondB)
            return;
    } else if (cell.row == 0 && m_dragOrigin.row == 0) {
        if (pos.x() <= b.right() + 1 + kEdge && m_grid.leftCol() > t.fixedCols())
            m_grid.setLeftCol(m_grid.leftCol() - 1);
        if (pos.x() >= view.width() - kEdge)
            m_grid.setLeftCol(m_grid.leftCol() + 1);
        if (cell.col < t.fixedCols())
            return;
        anchor = {cell.col, lastRow};
        current = {m_dragOrigin.col, t.fixedRows()};
        beyondB = pos.x() > b.right();
        if (cell.col == m_dragReached.col && beyondB)
            return;
    } else {
        return;
    }
    // The end at the origin stays current while the other end follows the pointer.
    m_grid.applySelection(anchor, current, false);
    showCount();
    // Clamped to the first scrolling column and row, so a later comparison against a frozen index
    // never matches.
    m_dragReached = {std::max(cell.col, t.fixedCols()), std::max(cell.row, t.fixedRows())};
}

void GridMouse::dragCells(QPoint pos) {
    const GridLayout lay = m_grid.layout();
    const QSize view = m_grid.viewport()->size();
    const int fw = lay.frozenWidth(), fh = lay.frozenHeight();
    // The pointer is clamped into the scrolling area; min() covers a frozen area wider than the
    // view. With a view 800 wide and a frozen width of 60, x = -30 becomes 60 and x = 900 becomes
    // 799.
    const QPoint inside(std::clamp(pos.x(), std::min(fw, view.width() - 1), view.width() - 1),
                        std::clamp(pos.y(), std::min(fh, view.height() - 1), view.height() - 1));
    const GridCell cell = lay.cellAt(inside);
    if (cell.valid()) {
        const GridCell cur{m_grid.m_doc.sel.col, m_grid.m_doc.sel.row};
        m_grid.applySelection(cell, cur, false);
    }
    // Outside the scrolling cells the view follows the pointer until it comes back.
    if (inside != pos) {
        if (!m_scrollTimer.isActive())
            m_scrollTimer.start();
    } else {
        m_scrollTimer.stop();
    }
}

void GridMouse::autoScroll() {
    // The application's button state is used because no event comes with the tick; a release
    // outside the window also stops the timer.
    if (!m_selecting || !(QApplication::mouseButtons() & Qt::LeftButton)) {
        m_scrollTimer.stop();
        return;
    }
    const GridLayout lay = m_grid.layout();
    const QSize view = m_grid.viewport()->size();
    // One row and/or one column per tick (every 60 ms), chosen from where the last pointer
    // position lies relative to the view and the frozen area.
    if (m_lastPos.y() >= view.height())
        m_grid.setTopRow(m_grid.topRow() + 1);
    else if (m_lastPos.y() < lay.frozenHeight())
        m_grid.setTopRow(m_grid.topRow() - 1);
    if (m_lastPos.x() >= view.width())
        m_grid.setLeftCol(m_grid.leftCol() + 1);
    else if (m_lastPos.x() < lay.frozenWidth())
        m_grid.setLeftCol(m_grid.leftCol() - 1);
    dragCells(m_lastPos);
}

// All modes are cleared before the grid-shown test. The jump runs on release, after the press has
// made the selection, and only when the grid set a jump callback.
void GridMouse::release(QMouseEvent *) {
    m_headerDrag = false;
    m_resizeCol = -1;
    m_selecting = false;
    m_scrollTimer.stop();
    if (!m_grid.m_doc.gridShown)
        return;
    showCount();
    if (m_jumpPending) {
        m_jumpPending = false;
        if (m_grid.jump)
            m_grid.jump();
    }
}

void GridMouse::doubleClick(QMouseEvent *e) {
    if (!m_grid.m_doc.gridShown || e->button() != Qt::LeftButton)
        return;
    const GridLayout lay = m_grid.layout();
    const GridCell cell = lay.cellAt(e->position().toPoint());
    if (!cell.valid() || dropped(lay, e, cell))
        return;
    const Table &t = m_grid.m_doc.table;
    // Editing starts only in edit mode 1 and with a single selected cell.
    if (cell.col >= t.fixedCols() && cell.row >= t.fixedRows()) {
        if (m_grid.editMode() == 1 && m_grid.m_doc.selectedCellCount() == 1)
            m_grid.startCellEdit();
        return;
    }
    // A double-click on the header row fits the columns in the selection left by the first click's
    // press. Clearing m_selecting keeps later moves from extending that range.
    if (cell.row == 0 && m_grid.fitColumns) {
        m_selecting = false;
        m_grid.fitColumns(m_grid.m_doc.sel.left, m_grid.m_doc.sel.right);
    }
}

void GridMouse::wheel(QWheelEvent *e) {
    // Accepted even when the grid is hidden, so the wheel never passes on to the parent widget.
    e->accept();
    if (!m_grid.m_doc.gridShown)
        return;
    Qt::KeyboardModifiers mods = e->modifiers();
    int delta = e->angleDelta().y();
    if (delta == 0) {  // a sideways wheel scrolls the columns
        delta = e->angleDelta().x();
        mods |= Qt::ShiftModifier;
    }
    m_wheelDelta += delta;
    // A negative delta is a notch down: -130 gives one notch down and leaves -10 for the next
    // event.
    while (m_wheelDelta >= kNotch || m_wheelDelta <= -kNotch) {
        const bool down = m_wheelDelta < 0;
        m_wheelDelta += down ? kNotch : -kNotch;
        wheelNotch(down, mods);
    }
}

void GridMouse::wheelNotch(bool down, Qt::KeyboardModifiers mods) {
    const Table &t = m_grid.m_doc.table;
    const GridSelection &s = m_grid.m_doc.sel;
    const GridLayout lay = m_grid.layout();
    const Index lines = QApplication::wheelScrollLines();
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
    // Ctrl+Shift moves the current cell one column and Ctrl moves it one row, each within the
    // scrolling cells. Shift alone scrolls the columns and no modifier scrolls the rows, by the
    // system's wheel line count.
    if (ctrl && shift) {
        if (down && s.col < t.colCount() - 1)
            m_grid.setCurrentCell(s.col + 1, s.row);
        else if (!down && s.col > t.fixedCols())
            m_grid.setCurrentCell(s.col - 1, s.row);
    } else if (ctrl) {
        if (down && s.row < t.rowCount() - 1)
            m_grid.setCurrentCell(s.col, s.row + 1);
        else if (!down && s.row > t.fixedRows())
            m_grid.setCurrentCell(s.col, s.row - 1);
    } else if (shift) {
        const Index left = m_grid.leftCol();
        m_grid.setLeftCol(down ? std::min(left + lines, t.colCount() - lay.fullColCount())
                               : std::max(left - lines, t.fixedCols()));
    } else {
        const Index top = m_grid.topRow();
        // With 100 rows, 20 fitting, top row 78 and 3 lines, min(81, 80) gives 80, so the last row
        // ends at the bottom of the view.
        m_grid.setTopRow(down ? std::min(top + lines, t.rowCount() - lay.rowsFitting())
                              : std::max(top - lines, t.fixedRows()));
    }
}

void GridMouse::ctrlReleased() {
    if (m_handShown) {
        m_handShown = false;
        m_grid.viewport()->setCursor(m_gridCursor);
    }
}

// The resize pointer has priority over the hand. m_handShown is remembered so that a press can arm
// the jump and ctrlReleased can restore the cross; it changes only on moves without a button.
void GridMouse::updatePointer(const QMouseEvent *e) {
    const GridLayout lay = m_grid.layout();
    const QPoint pos = e->position().toPoint();
    const Table &t = m_grid.m_doc.table;
    QWidget *view = m_grid.viewport();
    if (m_grid.m_doc.gridShown && lay.sizingColAt(pos, kSizingSlack) >= 0) {
        m_handShown = false;
        view->setCursor(Qt::SplitHCursor);
        return;
    }
    // The jump pointer: Ctrl over a fully visible, non-frozen cell that names something to open.
    const GridCell c = lay.cellAt(pos);
    const bool hand = m_grid.m_doc.gridShown && m_grid.m_settings.table.fileURLJump &&
                      (e->modifiers() & Qt::ControlModifier) && m_grid.isJumpTarget &&
                      c.col >= t.fixedCols() && c.row >= t.fixedRows() &&
                      c.col <= lay.lastFullCol() && c.row <= lay.lastFullRow() &&
                      m_grid.isJumpTarget(t.cellText(c.col, c.row));
    m_handShown = hand;
    view->setCursor(hand ? QCursor(Qt::PointingHandCursor) : m_gridCursor);
}

}  // namespace tabrix
