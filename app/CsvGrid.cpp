/*
 * The grid widget: a QAbstractScrollArea that paints a Document's table through m_painter, keeps
 * the selection in m_doc.sel, and edits one cell at a time in a CellEditor placed on the viewport.
 * The scroll state is m_top and m_left, the first scrolled row and column, held between the fixed
 * rows or columns and the layout's maxima and mirrored in the scroll bars. m_syncingBars stops the
 * bars' own value changes from echoing back. Keys arrive through keyPressEvent or, while the
 * editor is open, through editorKey, and both routes share processKey, navigate and enterKey.
 * Mouse and wheel input is handed to GridMouse.
 */
#include "CsvGrid.h"

#include "CellEditor.h"
#include "GridMouse.h"
#include "QtColors.h"
#include "ScrollLock.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace tabrix {

namespace {

// Clamps into 0..INT_MAX before the conversion, so a negative or very large Index never wraps in
// the int the scroll bars take.
int toBar(Index v) {
    return int(std::clamp<Index>(v, 0, INT_MAX));
}

// Only the four plain arrow keys; Scroll Lock handling in processKey applies to these alone.
bool isArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

// The viewport passes focus on to the grid, so clicks on it give keys to the grid. The grid
// filters the editor's events to follow input-method compositions.
CsvGrid::CsvGrid(Document &doc, const Settings &settings, QWidget *parent)
    : QAbstractScrollArea(parent), m_doc(doc), m_settings(settings) {
    setObjectName(QStringLiteral("sgr_CSV"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setFocusProxy(this);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);

    // The editor's key handler and focus-loss callback route Enter, Esc, cell-leaving arrows and
    // clicks elsewhere back into the grid.
    m_editor = new CellEditor(viewport());
    m_editor->hide();
    m_editor->installEventFilter(this);
    m_editor->keyHandler = [this](QKeyEvent *e) { return editorKey(e); };
    m_editor->focusLeft = [this] { closeEditor(); };
    connect(m_editor, &QLineEdit::textChanged, this, &CsvGrid::editorTextChanged);

    m_mouse = new GridMouse(*this);
    // Both fonts start as the widget font. fitRowHeights measures them, so it has to run after
    // these calls.
    setTableFont(font(), clWindowText);
    setHeaderFont(font(), clWindowText);
    fitRowHeights();
}

// m_mouse is created with new in the constructor, and the grid deletes it.
CsvGrid::~CsvGrid() {
    delete m_mouse;
}

// ---- Fonts and rows

void CsvGrid::setTableFont(const QFont &font, ColorValue color) {
    // The editor gets the same font, so typed text matches the painted cell. Row heights are not
    // refitted here; fitRowHeights does that.
    setFont(font);
    m_editor->setFont(font);
    m_tableText.setFont(font);
    m_tableColor = color;
    viewport()->update();
}

void CsvGrid::setHeaderFont(const QFont &font, ColorValue color) {
    m_headerText.setFont(font);
    m_headerColor = color;
    viewport()->update();
}

void CsvGrid::fitRowHeights() {
    static const QString probe = QStringLiteral("HLMgjpq");
    // The probe has tall capitals and descenders, so its height covers any line, and 5 pixels of
    // padding are added. Data rows take the taller of the two fonts: header 14 and table 17 give a
    // header row of 19 and data rows of 22.
    const int h = QFontMetrics(m_headerText.font()).size(Qt::TextSingleLine, probe).height();
    const int t = QFontMetrics(m_tableText.font()).size(Qt::TextSingleLine, probe).height();
    m_headerRowHeight = h + 5;
    m_rowHeight = std::max(h, t) + 5;
    updateScrollBars();
    updateEditorGeometry();
    viewport()->update();
}

// ---- Scrolling and geometry

GridLayout CsvGrid::layout() const {
    return GridLayout(m_doc.table, m_headerRowHeight, m_rowHeight, m_top, m_left,
                      viewport()->size());
}

void CsvGrid::updateScrollBars() {
    const Table &t = m_doc.table;
    // Raised first to the fixed rows and columns, then lowered to the layout's maxima, so after
    // the table shrinks the view cannot start past its end. If the two bounds cross, the maxima
    // win.
    m_top = std::max(m_top, t.fixedRows());
    m_left = std::max(m_left, t.fixedCols());
    const GridLayout lay = layout();
    const Index maxTop = lay.maxTopRow(), maxLeft = lay.maxLeftCol();
    m_top = std::min(m_top, maxTop);
    m_left = std::min(m_left, maxLeft);
    // While this is set, scrollContentsBy ignores the value changes these calls cause.
    m_syncingBars = true;
    QScrollBar *v = verticalScrollBar();
    v->setRange(toBar(t.fixedRows()), toBar(maxTop));
    // The page step is the number of whole rows shown (whole columns for the horizontal bar), so a
    // page click moves one screenful.
    v->setPageStep(toBar(lay.rowsFitting()));
    v->setSingleStep(1);
    v->setValue(toBar(m_top));
    QScrollBar *h = horizontalScrollBar();
    h->setRange(toBar(t.fixedCols()), toBar(maxLeft));
    h->setPageStep(toBar(lay.fullColCount()));
    h->setSingleStep(1);
    h->setValue(toBar(m_left));
    m_syncingBars = false;
}

void CsvGrid::setTopRow(Index row) {
    // Clamped to the scrollable range. An unchanged top row returns early without a repaint.
    const Index top = std::clamp(row, m_doc.table.fixedRows(), layout().maxTopRow());
    if (top == m_top)
        return;
    m_top = top;
    m_syncingBars = true;
    verticalScrollBar()->setValue(toBar(top));
    m_syncingBars = false;
    updateEditorGeometry();
    viewport()->update();
}

void CsvGrid::setLeftCol(Index col) {
    const Index left = std::clamp(col, m_doc.table.fixedCols(), layout().maxLeftCol());
    if (left == m_left)
        return;
    m_left = left;
    m_syncingBars = true;
    horizontalScrollBar()->setValue(toBar(left));
    m_syncingBars = false;
    updateEditorGeometry();
    viewport()->update();
}

void CsvGrid::scrollContentsBy(int, int) {
    // The grid is setting the bars itself, and their values already equal m_top and m_left.
    if (m_syncingBars)
        return;
    // The user moved a scroll bar: its value is the first scrolled row or column.
    m_top = verticalScrollBar()->value();
    m_left = horizontalScrollBar()->value();
    updateEditorGeometry();
    viewport()->update();
}

// Scrolls only as far as needed. A row above m_top becomes the top row, and a row below the last
// full row becomes the bottom one: with 10 rows fitting, row 30 gives top row 21. Fixed rows and
// columns are skipped, since the scroll range starts after them.
void CsvGrid::scrollToCell(Index col, Index row) {
    const Table &t = m_doc.table;
    const GridLayout lay = layout();
    if (row >= t.fixedRows()) {
        if (row < m_top)
            setTopRow(row);
        else if (row > lay.lastFullRow())
            setTopRow(row - lay.rowsFitting() + 1);
    }
    // leftColEndingAt picks the left column that makes col the last fully shown one. Columns can
    // have their own widths, so this is not the simple subtraction used for rows.
    if (col >= t.fixedCols()) {
        if (col < m_left)
            setLeftCol(col);
        else if (col > lay.lastFullCol())
            setLeftCol(lay.leftColEndingAt(col));
    }
}

void CsvGrid::resizeEvent(QResizeEvent *e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
    updateEditorGeometry();
}

// ---- Current cell and selection

GridCell CsvGrid::anchor() const {
    // The anchor is the corner opposite the current cell, column and row taken separately. With
    // selection columns 2..5 and the current cell in column 2, the anchor column is 5; in a
    // single-cell selection the anchor is the current cell.
    const GridSelection &s = m_doc.sel;
    return {s.col == s.left ? s.right : s.left, s.row == s.top ? s.bottom : s.top};
}

// Keeps a cell between the first non-fixed row or column and the last row or column of the table.
GridCell CsvGrid::clampToData(GridCell c) const {
    const Table &t = m_doc.table;
    return {std::clamp(c.col, t.fixedCols(), t.colCount() - 1),
            std::clamp(c.row, t.fixedRows(), t.rowCount() - 1)};
}

void CsvGrid::setCurrentCell(Index col, Index row) {
    applySelection({col, row}, {col, row}, true);
}

void CsvGrid::setSelection(GridCell anchor, GridCell current) {
    applySelection(anchor, current, true);
}

// Both cells are clamped, and the selection becomes the rectangle they span, with current as the
// current cell. A new current cell goes through cellSelected, which also emits selectionChanged;
// otherwise only selectionChanged is emitted. Shift-extension passes scroll as false and scrolls
// to the moved corner itself.
void CsvGrid::applySelection(GridCell anchor, GridCell current, bool scroll) {
    current = clampToData(current);
    anchor = clampToData(anchor);
    GridSelection &s = m_doc.sel;
    const bool moved = current.col != s.col || current.row != s.row;
    s.col = current.col;
    s.row = current.row;
    s.left = std::min(anchor.col, current.col);
    s.right = std::max(anchor.col, current.col);
    s.top = std::min(anchor.row, current.row);
    s.bottom = std::max(anchor.row, current.row);
    if (scroll && moved)
        scrollToCell(current.col, current.row);
    viewport()->update();
    if (moved)
        cellSelected();
    else
        emit selectionChanged();
}

void CsvGrid::cellSelected() {
    const GridSelection &s = m_doc.sel;
    // The text Esc restores is captured when the cell becomes current, not when editing starts.
    m_editStartText = m_doc.table.cellText(s.col, s.row);
    m_doc.lastSelectedCol = s.col;
    m_doc.lastSelectedRow = s.row;
    viewport()->update();  // the header marks move
    // A move made while a search is in progress keeps m_search's shown state; any other move
    // clears it.
    if (!m_search.inProgress) {
        m_search.shown = false;
        m_search.left = 0;
    }
    emit currentCellChanged();
    emit selectionChanged();
    // An open editor goes along with the current cell, as keys move it.
    if (m_editing) {
        m_editCell = {s.col, s.row};
        // Reopening loads the new cell's text into the editor and moves the editor over that cell.
        openEditor(false);
    }
}

// When rows or columns came or went, any editor is dropped and the selection is clamped back into
// the table. Right and bottom are first raised to at least left and top, so the rectangle stays
// ordered. cellSelected always runs, so the Esc text is reset even when the current cell kept its
// place.
void CsvGrid::tableChanged() {
    if (m_editing)
        hideEditor();
    GridSelection &s = m_doc.sel;
    const GridCell cur = clampToData({s.col, s.row});
    const GridCell lo = clampToData({s.left, s.top});
    const GridCell hi = clampToData({std::max(s.right, s.left), std::max(s.bottom, s.top)});
    s = GridSelection{cur.col, cur.row, lo.col, lo.row, hi.col, hi.row};
    updateScrollBars();
    scrollToCell(cur.col, cur.row);
    viewport()->update();
    cellSelected();
}

void CsvGrid::cellsChanged() {
    // Cheap to keep right, in case rows or columns came or went with the texts.
    updateScrollBars();
    viewport()->update();
}

// Column widths change how many columns fit and where the editor sits, so the bars and the editor
// are both refreshed.
void CsvGrid::columnsResized() {
    updateScrollBars();
    updateEditorGeometry();
    viewport()->update();
}

// ---- Painting

bool CsvGrid::isActiveControl() const {
    // The window's focus widget stays the grid while another application is active; the cell
    // editor holding the focus does not count.
    return window()->focusWidget() == this;
}

// With the grid hidden, only the table background is painted. When m_painter.paint returns true,
// endOfEditing may put the grid back into selection mode.
void CsvGrid::paintEvent(QPaintEvent *e) {
    QPainter p(viewport());
    if (!m_doc.gridShown) {
        p.fillRect(viewport()->rect(), ToQColor(m_settings.table.backColor, palette()));
        return;
    }
    GridPaintState state{m_doc,         m_settings,        palette(), m_tableColor,
                         m_headerColor, isActiveControl(), m_search};
    if (m_painter.paint(p, layout(), state, e->rect()))
        endOfEditing();
}

// ---- Edit modes

void CsvGrid::setEditMode(int mode) {
    // editModeChanged is emitted only on a real change, so repeated calls stay silent.
    if (m_editMode == mode)
        return;
    m_editMode = mode;
    emit editModeChanged(mode);
}

void CsvGrid::endOfEditing() {
    // Painting the focused current cell ends in-cell editing: the grid itself has the focus
    // again, so the editor is closed.
    if (m_editMode != 3 && !m_editing && isActiveControl())
        setEditMode(1);
}

// Activating the edit bar first closes any cell editor, keeping its text in the cell, then
// switches to mode 3. Deactivating returns to selection only from mode 3, so an edit in mode 2 is
// left alone.
void CsvGrid::setEditBarActive(bool active) {
    if (active) {
        closeEditor();
        setEditMode(3);
    } else if (m_editMode == 3) {
        setEditMode(1);
    }
    updateCurrentCell();
}

void CsvGrid::startCellEdit() {
    // Returns early while the grid is hidden or an editor is already open, so a second F2 does not
    // reload the text.
    if (!m_doc.gridShown || m_editing)
        return;
    m_editCell = {m_doc.sel.col, m_doc.sel.row};
    openEditor(false);
}

void CsvGrid::openEditor(bool empty) {
    // The editor asks for the cell's text; an input-method composition starts on an empty
    // editor and replaces the text with its first change.
    m_editing = true;
    const QString text = m_doc.table.cellText(m_editCell.col, m_editCell.row);
    // Holds the last text reported, so cellTextEdited fires once per real change and not for a
    // text that is set back.
    m_editCompareText = text;
    setEditMode(2);
    QPalette pal = m_editor->palette();
    // The editor's background takes the cell's stripe colour, so the cell keeps its look while it
    // is edited.
    pal.setColor(
        QPalette::Base,
        ToQColor(CellStripeColor(m_settings.table, m_editCell.col, m_editCell.row), palette()));
    pal.setColor(QPalette::Text, ToQColor(m_tableColor, palette()));
    m_editor->setPalette(pal);
    {
        const QSignalBlocker block(m_editor);
        m_editor->setText(empty ? QString() : text);
    }
    updateEditorGeometry();
    if (!m_editor->isVisible())
        m_editor->show();
    if (!m_editor->hasFocus())
        m_editor->setFocus(Qt::OtherFocusReason);
    // `UM_PLACECARET`: the caret is placed once the editor has settled.
    QMetaObject::invokeMethod(this, &CsvGrid::placeCaret, Qt::QueuedConnection);
}

// Runs from the queue after openEditor, once focus and text have settled; the editor may have
// closed in between, hence the m_editing check. cellEditModeKind 0 puts the caret at the start, 2
// selects all the text, and any other value leaves the caret where setText put it, at the end.
void CsvGrid::placeCaret() {
    if (!m_editing)
        return;
    switch (m_settings.table.cellEditModeKind) {
        case 0:
            m_editor->setCursorPosition(0);
            break;
        case 2:
            m_editor->selectAll();
            break;
        default:  // the caret stays at the end
            break;
    }
}

void CsvGrid::editorTextChanged(const QString &text) {
    if (!m_editing)
        return;
    // Every change is written straight into the table, so the cell keeps pace with the editor as
    // the user types.
    m_doc.table.setCell(m_editCell.col, m_editCell.row, text);
    // Reported only in mode 2, and only when the text differs from the one last reported.
    if (m_editMode == 2 && text != m_editCompareText) {
        m_editCompareText = text;
        emit cellTextEdited(m_editCell.col, m_editCell.row);
    }
}

void CsvGrid::closeEditor() {
    if (!m_editing)
        return;
    // The cell follows the editor all along; only an emptied composition may still differ.
    const QString text = m_editor->text();
    if (m_doc.table.cellText(m_editCell.col, m_editCell.row) != text)
        editorTextChanged(text);
    hideEditor();
}

void CsvGrid::cancelEdit() {
    const GridCell cell = m_editCell;
    hideEditor();
    // Esc gives the cell back the text it had when it was selected. That is a change of its
    // own, recorded like the typing before it, so that the current undo step always matches
    // the table.
    if (m_doc.table.cellText(cell.col, cell.row) != m_editStartText) {
        m_doc.table.setCell(cell.col, cell.row, m_editStartText);
        emit cellTextEdited(cell.col, cell.row);
    }
    updateCurrentCell();
}

void CsvGrid::hideEditor() {
    // Cleared first, so that the editor's focusLeft callback, set off by setFocus below, finds
    // closeEditor doing nothing.
    m_editing = false;
    setComposing(false);
    // The grid takes the focus back, also in a window that is not active at the moment.
    if (m_editor->hasFocus() || window()->focusWidget() == m_editor) {
        // Marks this focus change as a return from the editor; focusInEvent reads the flag.
        m_focusFromEditor = true;
        setFocus(Qt::OtherFocusReason);
        m_focusFromEditor = false;
    }
    m_editor->hide();
    endOfEditing();
    updateCurrentCell();
}

void CsvGrid::updateEditorGeometry() {
    if (!m_editing)
        return;
    const QRect r = cellRect(m_editCell.col, m_editCell.row);
    // Scrolled out of sight, the editor keeps the focus and its text out of the way.
    m_editor->setGeometry(r.isEmpty() ? QRect(-10000, -10000, 100, m_rowHeight) : r);
}

// ---- Keys

bool CsvGrid::scrollLockOn() const {
    // When m_scrollLockOverride is set, it replaces the keyboard's Scroll Lock state.
    return m_scrollLockOverride ? *m_scrollLockOverride : ScrollLockToggled();
}

// Under Scroll Lock the arrows scroll the view and leave the current cell where it is. Down and
// Right stop once the last row or column is fully shown; Up and Left rely on the clamping in
// setTopRow and setLeftCol. In mode 2, Left and Right return false so they move the caret. Every
// handled arrow returns true, even when nothing scrolled.
bool CsvGrid::scrollLockKey(int key) {
    const Table &t = m_doc.table;
    const GridLayout lay = layout();
    switch (key) {
        case Qt::Key_Up:
            setTopRow(m_top - 1);
            return true;
        case Qt::Key_Down:
            if (lay.lastFullRow() < t.rowCount() - 1)
                setTopRow(m_top + 1);
            return true;
        case Qt::Key_Left:
            if (m_editMode == 2)
                return false;
            setLeftCol(m_left - 1);
            return true;
        case Qt::Key_Right:
            if (m_editMode == 2)
                return false;
            if (lay.lastFullCol() < t.colCount() - 1)
                setLeftCol(m_left + 1);
            return true;
        default:
            return false;
    }
}

// A key counts as typed when it has no Ctrl, Alt or Meta and is either Backspace or produces a
// printable first character. Control characters below 0x20 and DEL (0x7F) do not count.
bool CsvGrid::isTypedKey(const QKeyEvent *e) const {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (e->key() == Qt::Key_Backspace)
        return true;
    const QString text = e->text();
    return !text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F;
}

bool CsvGrid::processKey(QKeyEvent *e) {
    if (!m_doc.gridShown)
        return false;
    const int key = e->key();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // Scroll Lock sees the arrows before navigation. When scrollLockKey returns false (Left or
    // Right in mode 2), the key goes on to navigate.
    if (isArrow(key) && scrollLockOn() && scrollLockKey(key))
        return true;
    switch (key) {
        case Qt::Key_F3:
            // F3 and F4 are consumed even when no handler is set.
            if (searchNext)
                searchNext();
            return true;
        case Qt::Key_F4:
            if (repeatRowColOp)
                repeatRowColOp();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            enterKey(shift);
            return true;
        case Qt::Key_Escape:
            // Outside editing, Esc is left unhandled, so keyPressEvent ignores it and it goes on
            // to the parent.
            if (!m_editing)
                return false;
            cancelEdit();
            return true;
        case Qt::Key_F2:
            startCellEdit();
            return true;
        default:
            break;
    }
    if (navigate(key, e->modifiers()))
        return true;
    if (isTypedKey(e)) {
        // The character goes to the editor after its caret has been placed.
        startCellEdit();
        // With cellEditModeKind 2 the queued placeCaret selects the whole text first, so the typed
        // character replaces it; with 0 it goes in before the old text.
        QCoreApplication::postEvent(m_editor, new QKeyEvent(QEvent::KeyPress, key, e->modifiers(),
                                                            e->text(), e->isAutoRepeat()));
        return true;
    }
    return false;
}

// Works out a target cell and, for some keys, a new top row or left column, then applies both.
// Ctrl+Up and Ctrl+Down scroll one row and leave the cell alone. Ctrl+Left and Ctrl+Right jump a
// page of whole columns and scroll by the same amount. PageUp and PageDown move both the cell and
// the view by a page. Shift extends the selection, except with Tab, where Shift means backwards.
bool CsvGrid::navigate(int key, Qt::KeyboardModifiers mods) {
    const Table &t = m_doc.table;
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
    const GridLayout lay = layout();
    const GridCell cur{m_doc.sel.col, m_doc.sel.row};
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    const bool extend = shift && !tab;
    GridCell to = extend ? anchor() : cur;
    Index top = m_top, left = m_left;
    const Index page = lay.rowsFitting(), pageCols = lay.fullColCount();
    const Index lastCol = t.colCount() - 1, lastRow = t.rowCount() - 1;
    switch (key) {
        case Qt::Key_Up:
            ctrl ? --top : --to.row;
            break;
        case Qt::Key_Down:
            ctrl ? ++top : ++to.row;
            break;
        case Qt::Key_Left:
            to.col -= ctrl ? pageCols : 1;
            left -= ctrl ? pageCols : 0;
            break;
        case Qt::Key_Right:
            to.col += ctrl ? pageCols : 1;
            left += ctrl ? pageCols : 0;
            break;
        case Qt::Key_PageUp:
            // Ctrl+PageUp goes to the top scrolled row, and Ctrl+PageDown to the last full row in
            // view, without scrolling.
            to.row = ctrl ? m_top : to.row - page;
            top -= ctrl ? 0 : page;
            break;
        case Qt::Key_PageDown:
            to.row = ctrl ? lay.lastFullRow() : to.row + page;
            top += ctrl ? 0 : page;
            break;
        case Qt::Key_Home:
            to.col = t.fixedCols();
            if (ctrl)
                to.row = t.fixedRows();
            break;
        case Qt::Key_End:
            to.col = lastCol;
            if (ctrl)
                to.row = lastRow;
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Tab walks the cells row by row and wraps around the table.
            if (key == Qt::Key_Backtab || shift) {
                // With one fixed column and 5 columns, Shift+Tab from column 1 of row 3 goes to
                // column 4 of row 2. From the first data row it wraps to the last row.
                if (--to.col < t.fixedCols()) {
                    to.col = lastCol;
                    if (--to.row < t.fixedRows())
                        to.row = lastRow;
                }
            } else if (++to.col > lastCol) {
                to.col = t.fixedCols();
                if (++to.row > lastRow)
                    to.row = t.fixedRows();
            }
            break;
        default:
            return false;
    }
    // The view moves before the selection, so the scrolling in applySelection starts from the new
    // top row and left column.
    if (top != m_top)
        setTopRow(top);
    if (left != m_left)
        setLeftCol(left);
    // Clamping also turns overshoots, such as PageDown past the end, into the last data row or
    // column.
    to = clampToData(to);
    // With Shift the anchor corner moves and the current cell stays. From current and anchor
    // (2,2), Shift+Down gives anchor (2,3): the selection spans rows 2..3 and the current cell is
    // still (2,2).
    if (extend) {
        applySelection(to, cur, false);
        scrollToCell(to.col, to.row);
    } else {
        applySelection(to, to, true);
    }
    return true;
}

// Shift+Enter, or action 0, toggles editing: it closes an open editor, or starts one in selection
// mode, and does nothing in edit-bar mode. Any other action closes the editor, keeping its text,
// then moves the current cell.
void CsvGrid::enterKey(bool shift) {
    const int action = m_settings.table.enterKeyAction;
    if (shift || action == 0) {
        if (m_editing)
            closeEditor();
        else if (m_editMode == 1)
            startCellEdit();
        return;
    }
    closeEditor();
    moveByEnterAction(action);
}

// Action 1 moves down, 2 up, 3 left and 4 right, each stopping at the edge of the data area; any
// other value leaves the cell where it is.
void CsvGrid::moveByEnterAction(int action) {
    const Table &t = m_doc.table;
    Index col = m_doc.sel.col, row = m_doc.sel.row;
    switch (action) {
        case 1:
            if (row < t.rowCount() - 1)
                ++row;
            break;
        case 2:
            if (row > t.fixedRows())
                --row;
            break;
        case 3:
            if (col > t.fixedCols())
                --col;
            break;
        case 4:
            if (col < t.colCount() - 1)
                ++col;
            break;
        default:
            return;
    }
    setCurrentCell(col, row);
}

bool CsvGrid::editorKey(QKeyEvent *e) {
    const int key = e->key();
    // The keypad flag is dropped, so keypad arrows pass the no-modifier test below.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            enterKey(mods & Qt::ShiftModifier);
            return true;
        case Qt::Key_Escape:
            cancelEdit();
            return true;
        case Qt::Key_F3:
        // F3 and F4 run their grid handlers even while a cell is being edited.
        case Qt::Key_F4:
            return processKey(e);
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Up and Down leave the editor at once through navigate, or scroll the view under
            // Scroll Lock.
            if (scrollLockOn())
                return scrollLockKey(key);
            return navigate(key, mods);
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return navigate(key, mods);
        case Qt::Key_Left:
        case Qt::Key_Right:
            break;
        default:
            return false;
    }
    // At the text's ends Left and Right leave the cell: Enter, then the arrow in the grid.
    if (mods != Qt::NoModifier || m_editor->hasSelectedText())
        return false;
    const Table &t = m_doc.table;
    const bool left = key == Qt::Key_Left;
    const bool atEnd = left ? m_editor->cursorPosition() == 0
                            : m_editor->cursorPosition() == m_editor->text().size();
    const bool roomToMove = left ? m_doc.sel.col > t.fixedCols() : m_doc.sel.col < t.colCount() - 1;
    if (!atEnd || !roomToMove)
        return false;
    // enterKey closes the editor under the configured Enter action, keeping its text in the cell;
    // processKey then handles the arrow as it would in selection mode.
    enterKey(false);
    // A plain arrow without modifiers, handled at once rather than posted.
    QKeyEvent arrow(QEvent::KeyPress, key, Qt::NoModifier);
    processKey(&arrow);
    return true;
}

void CsvGrid::keyPressEvent(QKeyEvent *e) {
    // Esc is exempt, so processKey can still cancel the edit from the grid.
    if (m_editing && e->key() != Qt::Key_Escape) {
        // Keys sent to the grid while its editor is open belong to the editor.
        QCoreApplication::postEvent(
            m_editor, new QKeyEvent(QEvent::KeyPress, e->key(), e->modifiers(), e->text()));
        return;
    }
    // An unhandled key is ignored, so it goes on to the parent widget.
    if (!processKey(e))
        e->ignore();
}

void CsvGrid::keyReleaseEvent(QKeyEvent *e) {
    // The release of Ctrl is reported to GridMouse; the event is still ignored, so it goes on to
    // the parent.
    if (e->key() == Qt::Key_Control)
        m_mouse->ctrlReleased();
    e->ignore();
}

// While the grid is hidden, Tab and Shift+Tab move the focus between widgets as usual.
bool CsvGrid::focusNextPrevChild(bool next) {
    // Tab moves between cells (see navigate), not out of the grid.
    return m_doc.gridShown ? false : QAbstractScrollArea::focusNextPrevChild(next);
}

void CsvGrid::focusInEvent(QFocusEvent *e) {
    QAbstractScrollArea::focusInEvent(e);
    // Focus that comes from elsewhere recaptures the Esc text. Returning from the editor it must
    // not, since the cell then holds the edited text.
    if (!m_focusFromEditor && m_doc.gridShown)
        m_editStartText = m_doc.table.cellText(m_doc.sel.col, m_doc.sel.row);
    endOfEditing();
    updateCurrentCell();
}

void CsvGrid::focusOutEvent(QFocusEvent *e) {
    QAbstractScrollArea::focusOutEvent(e);
    updateCurrentCell();
}

void CsvGrid::updateCurrentCell() {
    // With the focus the current cell changes colour and frame; the frame reaches 2 pixels out.
    const QRect r = cellRect(m_doc.sel.col, m_doc.sel.row);
    if (!r.isEmpty())
        viewport()->update(r.adjusted(-2, -2, 2, 2));
}

// ---- Mouse, wheel, context menu

void CsvGrid::mousePressEvent(QMouseEvent *e) {
    m_mouse->press(e);
}

void CsvGrid::mouseMoveEvent(QMouseEvent *e) {
    m_mouse->move(e);
}

void CsvGrid::mouseReleaseEvent(QMouseEvent *e) {
    m_mouse->release(e);
}

void CsvGrid::mouseDoubleClickEvent(QMouseEvent *e) {
    m_mouse->doubleClick(e);
}

void CsvGrid::wheelEvent(QWheelEvent *e) {
    m_mouse->wheel(e);
}

void CsvGrid::contextMenuEvent(QContextMenuEvent *e) {
    // Only selection mode has a context menu; while text is edited the grid has none.
    if (m_contextMenu && m_doc.gridShown && m_editMode == 1 && !m_editing)
        m_contextMenu->popup(e->globalPos());
    // Accepted even when no menu opens, so the event does not go on to the parent.
    e->accept();
}

// ---- Input method

void CsvGrid::setComposing(bool on) {
    // imeStateChanged fires only when the composing state actually changes.
    if (m_composing == on)
        return;
    m_composing = on;
    emit imeStateChanged();
}

void CsvGrid::inputMethodEvent(QInputMethodEvent *e) {
    if (!m_doc.gridShown) {
        e->ignore();
        return;
    }
    // The first message of a composition in selection mode opens an empty editor, so that the
    // composed text replaces the cell's text; the composition then goes on in the editor.
    const bool text = !e->preeditString().isEmpty() || !e->commitString().isEmpty();
    if (!m_editing && text && m_editMode == 1) {
        m_editCell = {m_doc.sel.col, m_doc.sel.row};
        openEditor(true);
    }
    if (m_editing) {
        // The same event goes synchronously to the editor, passing through this grid's event
        // filter, which updates the composing flag.
        QCoreApplication::sendEvent(m_editor, e);
        return;
    }
    // Outside editing, events without text are accepted and dropped.
    e->accept();
}

QVariant CsvGrid::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return m_doc.gridShown;
        case Qt::ImCursorRectangle:
            // cellRect is in viewport coordinates; shifting by the viewport's position gives grid
            // coordinates for the input method's candidate window.
            return cellRect(m_doc.sel.col, m_doc.sel.row).translated(viewport()->pos());
        case Qt::ImFont:
            return font();
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// Composing is on while an input-method event to the editor carries preedit text, and an event
// with empty preedit, such as a plain commit, turns it off. The filter never consumes the event.
bool CsvGrid::eventFilter(QObject *watched, QEvent *e) {
    if (watched == m_editor && e->type() == QEvent::InputMethod)
        setComposing(!static_cast<QInputMethodEvent *>(e)->preeditString().isEmpty());
    return QAbstractScrollArea::eventFilter(watched, e);
}

}  // namespace tabrix
