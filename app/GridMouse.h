#pragma once

#include "GridLayout.h"

#include <QCursor>
#include <QPoint>
#include <QTimer>

class QMouseEvent;
class QWheelEvent;

namespace tabrix {

class CsvGrid;

/// The grid's mouse and wheel: selecting cells and ranges, whole rows and columns from the
/// headers (with Shift and by dragging, scrolling at the edges), the top-left corner, column
/// resizing at the header borders, double-clicks, the jump pointer and the wheel table.
class GridMouse {
public:
    explicit GridMouse(CsvGrid &grid);

    void press(QMouseEvent *e);
    void move(QMouseEvent *e);
    void release(QMouseEvent *e);
    void doubleClick(QMouseEvent *e);
    void wheel(QWheelEvent *e);
    /// Ctrl released: the pointer returns to normal.
    void ctrlReleased();

    /// `MouseDownCell`: the cell of the last press, or (-1, -1).
    GridCell mouseDownCell() const { return m_downCell; }
    /// `HeaderDragActive`.
    bool headerDragActive() const { return m_headerDrag; }

private:
    bool dropped(const GridLayout &lay, const QMouseEvent *e, GridCell cell) const;
    bool wholeRowsSelected() const;
    bool wholeColsSelected() const;
    void pressData(const QMouseEvent *e, GridCell cell);
    void pressHeader(GridCell cell, bool shift);
    bool rightPress(GridCell cell);
    void dragHeader(QPoint pos);
    void dragCells(QPoint pos);
    void autoScroll();
    void wheelNotch(bool down, Qt::KeyboardModifiers mods);
    void updatePointer(const QMouseEvent *e);
    void showCount();

    CsvGrid &m_grid;
    QCursor m_gridCursor;
    GridCell m_downCell;
    bool m_headerDrag = false;
    GridCell m_dragOrigin;   // (c, 0) for a column drag, (0, r) for a row drag
    GridCell m_dragReached;  // the column and row last reached
    Index m_resizeCol = -1;
    int m_resizeStart = 0;
    bool m_selecting = false;
    QPoint m_lastPos;
    QTimer m_scrollTimer;
    bool m_handShown = false;
    bool m_jumpPending = false;
    int m_wheelDelta = 0;
};

}  // namespace tabrix
