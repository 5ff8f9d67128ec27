#pragma once

#include "GridLayout.h"
#include "GridPainter.h"
#include "core/Document.h"
#include "core/Settings.h"

#include <QAbstractScrollArea>
#include <QTimer>

#include <functional>
#include <optional>

class QMenu;

namespace tabrix {

class CellEditor;

/// The grid `sgr_CSV`: shows the document's table and lets the user move through it, select
/// and edit it in place.
///
/// The grid paints every cell itself (GridPainter). Frozen rows and columns stay in place and
/// the others scroll by whole rows and columns: the scroll bars' values are the first scrolled
/// row and column, so any row of any table is one step away and a paint costs only the cells on
/// the screen. The current cell and the selection live in the document (`Document::sel`); the
/// selection is the rectangle between the current cell and an anchor at its opposite corner.
///
/// The grid keeps the edit mode (`EditMode`: 1 selection, 2 in-cell editor open, 3 edit bar)
/// and tells the main window through signals what it has to reflect (edit bar, status panels)
/// or record (undo steps of edited cells).
class CsvGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    CsvGrid(Document &doc, const Settings &settings, QWidget *parent = nullptr);
    ~CsvGrid() override;

    // ---- Fonts and rows
    /// The table font (also the widget's font) and the header font, with their text colours.
    void setTableFont(const QFont &font, ColorValue color);
    void setHeaderFont(const QFont &font, ColorValue color);
    const QFont &headerFont() const { return m_headerText.font(); }
    /// `FitRowHeights`: row heights from the height of "HLMgjpq" in both fonts.
    void fitRowHeights();
    int rowHeight(Index row) const { return row == 0 ? m_headerRowHeight : m_rowHeight; }

    // ---- Scrolling and geometry
    GridLayout layout() const;
    Index topRow() const { return m_top; }
    Index leftCol() const { return m_left; }
    /// Scrolls so that `row` (`col`) is the first scrolled row (column), within the limits.
    void setTopRow(Index row);
    void setLeftCol(Index col);
    /// Scrolls the least needed to show the cell fully (rows and columns that scroll only).
    void scrollToCell(Index col, Index row);
    QRect cellRect(Index col, Index row) const { return layout().cellRect(col, row); }
    GridCell cellAt(QPoint viewportPos) const { return layout().cellAt(viewportPos); }

    // ---- Current cell and selection
    /// Makes (col, row) current and the only selected cell, scrolled into view.
    void setCurrentCell(Index col, Index row);
    /// Selects the rectangle between `anchor` and `current`; `current` becomes the current
    /// cell and is scrolled into view if it changed.
    void setSelection(GridCell anchor, GridCell current);
    /// The selection corner opposite the current cell.
    GridCell anchor() const;
    /// After the table or the selection was changed from outside: closes the cell editor,
    /// keeps the selection inside the table, updates the scroll range, shows the current cell
    /// and runs the cell-selection handling for it.
    void tableChanged();
    /// Repaints after cell texts changed in place.
    void cellsChanged();
    /// Updates the scroll range and the editor after column widths changed.
    void columnsResized();
    /// Moves the current cell one step as `EnterKeyAction` (1 to 4) says, within the table.
    void moveByEnterAction(int action);

    // ---- Edit modes
    int editMode() const { return m_editMode; }
    /// The edit bar got (true) or lost (false) the keyboard focus.
    void setEditBarActive(bool active);
    /// `StartCellEdit`: opens the in-cell editor on the current cell.
    void startCellEdit();
    bool isEditing() const { return m_editing; }
    /// Closes the in-cell editor keeping its text.
    void closeEditor();
    CellEditor *cellEditor() const { return m_editor; }
    /// `EditStartText`: the current cell's text when it was selected or the grid got the focus.
    const QString &editStartText() const { return m_editStartText; }

    /// `SearchRange`, `SearchRangeShown`, `SearchInProgress`.
    SearchRangeState &searchRange() { return m_search; }

    // ---- What other parts of the program fill in
    std::function<void()> searchNext;      ///< F3: search next from the keyboard
    std::function<void()> repeatRowColOp;  ///< F4: repeat the last row/column operation
    /// Double-click on the header row: fit the columns first..last.
    std::function<void(Index first, Index last)> fitColumns;
    /// `ClassifyJumpTarget` finds a file, folder, web or mail address in the text.
    std::function<bool(const QString &)> isJumpTarget;
    std::function<void()> jump;  ///< `act_Jump`
    /// The context menu of selection mode (`PopupMenu1`).
    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }

    /// Scroll Lock as the arrow keys see it: the desktop's state unless a test sets it.
    void setScrollLockOverride(std::optional<bool> on) { m_scrollLockOverride = on; }
    bool scrollLockOn() const;
    /// Whether an input-method composition is in progress in the grid or its editor.
    bool imeComposing() const { return m_composing; }

signals:
    /// A cell was made current (after the grid's own part of the cell selection).
    void currentCellChanged();
    /// The selection changed; the count follows through a queued call (`UM_SELCOUNT`).
    void selectionChanged();
    /// The in-cell editor changed the text of a cell: an undo step is due.
    void cellTextEdited(Index col, Index row);
    void editModeChanged(int mode);
    /// An input-method composition began or ended in the grid or its editor.
    void imeStateChanged();

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class GridMouse;

    // Cell selection and moves.
    void cellSelected();
    void applySelection(GridCell anchor, GridCell current, bool scroll);
    GridCell clampToData(GridCell c) const;
    bool processKey(QKeyEvent *e);
    bool navigate(int key, Qt::KeyboardModifiers mods);
    void enterKey(bool shift);
    bool scrollLockKey(int key);
    bool isTypedKey(const QKeyEvent *e) const;

    // The in-cell editor.
    void openEditor(bool empty);
    void placeCaret();
    void editorTextChanged(const QString &text);
    bool editorKey(QKeyEvent *e);
    void cancelEdit();
    void hideEditor();
    void updateEditorGeometry();
    void endOfEditing();
    void setEditMode(int mode);
    void setComposing(bool on);

    void updateScrollBars();
    void updateCurrentCell();
    bool isActiveControl() const;

    Document &m_doc;
    const Settings &m_settings;
    CellTextCache m_tableText, m_headerText;
    GridPainter m_painter{m_tableText, m_headerText};
    ColorValue m_tableColor = clWindowText, m_headerColor = clWindowText;
    int m_rowHeight = 18, m_headerRowHeight = 18;
    Index m_top = 1, m_left = 1;

    int m_editMode = 1;
    bool m_editing = false;
    CellEditor *m_editor = nullptr;
    QString m_editStartText;    // `EditStartText`
    QString m_editCompareText;  // `EditCompareText`
    GridCell m_editCell;        // the cell the editor is on

    SearchRangeState m_search;
    QMenu *m_contextMenu = nullptr;
    std::optional<bool> m_scrollLockOverride;
    bool m_composing = false;
    bool m_focusFromEditor = false;  // the grid takes the focus back from its editor
    bool m_syncingBars = false;

    class GridMouse *m_mouse;
};

}  // namespace tabrix
