#pragma once

#include "core/Table.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace tabrix {

/// A cell position of the grid; -1 where a point lies outside the cells.
struct GridCell {
    Index col = -1, row = -1;
    bool valid() const { return col >= 0 && row >= 0; }
    bool operator==(const GridCell &) const = default;
};

/// One row or column as it lies on the screen: its index, its start and its size (the grid
/// line that follows it not counted).
struct GridSpan {
    Index index;
    int start;
    int size;
    int end() const { return start + size; }  ///< the grid line's position
};

/// Where the rows and columns of a table lie in the grid's viewport.
///
/// The frozen rows and columns (header included) stay at the top and left; the others scroll by
/// whole rows and columns, starting at `topRow` and `leftCol`. Every row has the same height
/// except the header row; columns have the table's widths. A one-pixel grid line follows every
/// row and column. Every answer costs at most the number of rows or columns on the screen,
/// never the size of the table.
class GridLayout {
public:
    static constexpr int kLine = 1;

    GridLayout(const Table &table, int headerRowHeight, int rowHeight, Index topRow, Index leftCol,
               QSize viewport);

    QSize viewSize() const { return m_view; }
    Index topRow() const { return m_top; }
    Index leftCol() const { return m_left; }
    int rowHeight(Index row) const { return row == 0 ? m_headerHeight : m_rowHeight; }
    int colWidth(Index col) const { return std::max(0, m_table.colWidth(col)); }

    /// Height and width of the frozen area, grid lines included.
    int frozenHeight() const;
    int frozenWidth() const;

    /// The rows and columns at least partly visible, frozen ones first.
    std::vector<GridSpan> visibleRows() const;
    std::vector<GridSpan> visibleCols() const;

    /// The last scrolling row and column that are fully visible (topRow - 1 or leftCol - 1
    /// when none is).
    Index lastFullRow() const;
    Index lastFullCol() const;
    /// Number of fully visible scrolling rows and columns (at least 1 for scrolling purposes).
    Index fullRowCount() const { return std::max<Index>(1, lastFullRow() - m_top + 1); }
    Index fullColCount() const { return std::max<Index>(1, lastFullCol() - m_left + 1); }

    /// Number of scrolling rows that fit fully in the view, table end or not (at least 1).
    Index rowsFitting() const;
    /// The largest top row and left column that still fill the view: the last row or column
    /// is then fully visible.
    Index maxTopRow() const;
    Index maxLeftCol() const { return leftColEndingAt(m_table.colCount() - 1); }
    /// The smallest left column with which `col` is fully visible (`col` itself when it is
    /// wider than the view).
    Index leftColEndingAt(Index col) const;

    /// The cell under a viewport point; a grid line belongs to the cell before it.
    GridCell cellAt(QPoint p) const;
    /// Span of a row or column if it is on the screen.
    bool rowSpan(Index row, GridSpan &out) const;
    bool colSpan(Index col, GridSpan &out) const;
    /// The rectangle of a cell, grid lines excluded; empty when it is not on the screen.
    QRect cellRect(Index col, Index row) const;

    /// The column whose right border lies within `slack` pixels of x in the frozen rows (for
    /// resizing by dragging), or -1. Of several borders the rightmost wins, so that a column
    /// of width 0 can be widened again.
    Index sizingColAt(QPoint p, int slack) const;

private:
    const Table &m_table;
    int m_headerHeight, m_rowHeight;
    Index m_top, m_left;
    QSize m_view;
};

}  // namespace tabrix
