/*
 * Places a table's rows and columns in a viewport: frozen rows and columns are laid out from the
 * origin, then scrolled rows from the top row and scrolled columns from the left column, each
 * followed by a line of kLine pixels. Frozen rows take rowHeight(r) each, scrolled rows all share
 * m_rowHeight, and every column takes its own colWidth. The layout keeps a reference to the table
 * and copies of the scroll position and viewport size, so it describes one moment and must not
 * outlive the table. Hit tests, spans and rectangles all come from these same sums.
 */
#include "GridLayout.h"

#include <algorithm>

namespace tabrix {

// Row height is clamped to at least 1 pixel and header height to at least 0, so a row step of
// m_rowHeight + kLine stays positive.
GridLayout::GridLayout(const Table &table, int headerRowHeight, int rowHeight, Index topRow,
                       Index leftCol, QSize viewport)
    : m_table(table),
      m_headerHeight(std::max(0, headerRowHeight)),
      m_rowHeight(std::max(1, rowHeight)),
      m_top(topRow),
      m_left(leftCol),
      m_view(viewport) {}

int GridLayout::frozenHeight() const {
    // Frozen rows beyond the bottom of the view do not matter; stop counting there.
    int y = 0;
    // The loop may pass the bottom by one row, since it tests with <=; callers only compare the
    // result with the view height.
    for (Index r = 0; r < m_table.fixedRows() && y <= m_view.height(); ++r)
        y += rowHeight(r) + kLine;
    return y;
}

int GridLayout::frozenWidth() const {
    int x = 0;
    for (Index c = 0; c < m_table.fixedCols() && x <= m_view.width(); ++c)
        x += colWidth(c) + kLine;
    return x;
}

std::vector<GridSpan> GridLayout::visibleRows() const {
    std::vector<GridSpan> rows;
    int y = 0;
    // Uses <, so a row starting exactly at the bottom edge is not listed.
    for (Index r = 0; r < m_table.fixedRows() && y < m_view.height(); ++r) {
        rows.push_back({r, y, rowHeight(r)});
        y += rowHeight(r) + kLine;
    }
    // Scrolled rows begin at the later of the top row and the first unfrozen row, so a top row
    // inside the frozen band never repeats frozen rows.
    for (Index r = std::max(m_top, m_table.fixedRows());
         r < m_table.rowCount() && y < m_view.height(); ++r) {
        rows.push_back({r, y, m_rowHeight});
        y += m_rowHeight + kLine;
    }
    return rows;
}

std::vector<GridSpan> GridLayout::visibleCols() const {
    std::vector<GridSpan> cols;
    int x = 0;
    for (Index c = 0; c < m_table.fixedCols() && x < m_view.width(); ++c) {
        cols.push_back({c, x, colWidth(c)});
        x += colWidth(c) + kLine;
    }
    for (Index c = std::max(m_left, m_table.fixedCols());
         c < m_table.colCount() && x < m_view.width(); ++c) {
        cols.push_back({c, x, colWidth(c)});
        x += colWidth(c) + kLine;
    }
    return cols;
}

Index GridLayout::lastFullRow() const {
    const int room = m_view.height() - frozenHeight() - m_rowHeight;
    // With a 100-pixel view, 21 frozen pixels, rows of 19 and a line of 1: room is 60 and fit is
    // 60 / 20 + 1 = 4, so the last full row is top + 3, capped at the table's last row.
    const Index fit = room < 0 ? 0 : Index(room / (m_rowHeight + kLine)) + 1;
    return std::min(m_top + fit, m_table.rowCount()) - 1;
}

Index GridLayout::rowsFitting() const {
    const int room = m_view.height() - frozenHeight() - m_rowHeight;
    // At least 1 even when no row fits, so maxTopRow never allows scrolling past the last row.
    return room < 0 ? 1 : Index(room / (m_rowHeight + kLine)) + 1;
}

Index GridLayout::lastFullCol() const {
    int x = frozenWidth();
    Index c = std::max(m_left, m_table.fixedCols());
    for (; c < m_table.colCount(); ++c) {
        // A column counts as full when its right edge, without its line, is inside the view; when
        // even the first scrolled column does not fit, the result is one before it.
        if (x + colWidth(c) > m_view.width())
            break;
        x += colWidth(c) + kLine;
    }
    return c - 1;
}

Index GridLayout::maxTopRow() const {
    return std::max(m_table.fixedRows(), m_table.rowCount() - rowsFitting());
}

// Walks left from `last` while one more column still fits in the unfrozen width, giving the left
// column that puts `last` at the right edge; a column wider than the room gives `last` itself.
Index GridLayout::leftColEndingAt(Index last) const {
    const int room = m_view.width() - frozenWidth();
    Index c = last;
    int used = colWidth(last);
    while (c - 1 >= m_table.fixedCols() && used + kLine + colWidth(c - 1) <= room) {
        --c;
        used += kLine + colWidth(c);
    }
    return std::max(c, m_table.fixedCols());
}

GridCell GridLayout::cellAt(QPoint p) const {
    GridCell cell;
    if (p.x() < 0 || p.y() < 0 || p.x() >= m_view.width() || p.y() >= m_view.height())
        return cell;
    for (const GridSpan &s : visibleCols())
        if (p.x() >= s.start && p.x() <= s.end()) {
            cell.col = s.index;
            break;
        }
    const int frozen = frozenHeight();
    if (p.y() >= frozen) {
        // Scrolled rows are found by division since they share one height: with 21 frozen pixels
        // and a step of 20, y = 65 gives (65 - 21) / 20 = 2, the third scrolled row.
        const Index r =
            std::max(m_top, m_table.fixedRows()) + (p.y() - frozen) / (m_rowHeight + kLine);
        if (r < m_table.rowCount())
            cell.row = r;
    } else {
        for (const GridSpan &s : visibleRows())
            if (p.y() >= s.start && p.y() <= s.end()) {
                cell.row = s.index;
                break;
            }
    }
    // A point on a column but below the last row, or right of the last column, gives an empty
    // cell.
    if (!cell.valid())
        return {};
    return cell;
}

bool GridLayout::rowSpan(Index row, GridSpan &out) const {
    if (row < 0 || row >= m_table.rowCount())
        return false;
    if (row < m_table.fixedRows()) {
        int y = 0;
        for (Index r = 0; r < row; ++r)
            y += rowHeight(r) + kLine;
        out = {row, y, rowHeight(row)};
        // A frozen row counts as visible only when it starts above the bottom edge.
        return y < m_view.height();
    }
    const Index first = std::max(m_top, m_table.fixedRows());
    if (row < first)
        return false;
    const Index offset = row - first;
    const int frozen = frozenHeight();
    // Every row is at least one pixel high, so a row more rows below than the view has pixels
    // cannot start inside it.
    if (offset > Index(m_view.height()))  // far below: avoid overflowing int
        return false;
    out = {row, frozen + int(offset) * (m_rowHeight + kLine), m_rowHeight};
    return out.start < m_view.height();
}

bool GridLayout::colSpan(Index col, GridSpan &out) const {
    // Only columns in the view are found; widths vary, so a position is not computed for others.
    for (const GridSpan &s : visibleCols())
        if (s.index == col) {
            out = s;
            return true;
        }
    return false;
}

QRect GridLayout::cellRect(Index col, Index row) const {
    GridSpan c, r;
    if (!colSpan(col, c) || !rowSpan(row, r))
        return {};
    return QRect(c.start, r.start, c.size, r.size);
}

Index GridLayout::sizingColAt(QPoint p, int slack) const {
    // Sizing happens only in the frozen band at the top; where two borders lie within `slack`, the
    // rightmost wins.
    if (p.y() < 0 || p.y() >= frozenHeight())
        return -1;
    Index found = -1;
    for (const GridSpan &s : visibleCols())
        if (std::abs(p.x() - s.end()) <= slack)
            found = s.index;
    return found;
}

}  // namespace tabrix
