#pragma once

#include "GridLayout.h"
#include "core/Document.h"
#include "core/Settings.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPalette>
#include <QStaticText>

#include <vector>

class QPainter;

namespace tabrix {

/// `SearchRange`, `SearchRangeShown` and `SearchInProgress`: the block selection that limits
/// searching, remembered by painting and forgotten by cell selection.
struct SearchRangeState {
    Index left = 0, top = 0, right = 0, bottom = 0;  ///< left 0: no range
    bool shown = false;
    bool inProgress = false;

    bool contains(Index col, Index row) const {
        return left > 0 && col >= left && col <= right && row >= top && row <= bottom;
    }
};

/// `CellStripeColor(col, row)`: the background of a data cell by `RowColColorCtrl` (the index's
/// parity, not the displayed number's).
ColorValue CellStripeColor(const TableSettings &table, Index col, Index row);

/// Cell texts laid out once and drawn many times. A cell shows at most a cell's width of its
/// text, so only the part that can be seen is laid out: a screen of long texts costs what the
/// screen shows, and texts that begin alike share their entry.
class CellTextCache {
public:
    void setFont(const QFont &font);
    const QFont &font() const { return m_font; }
    double ascent() const { return m_metrics.ascent(); }

    /// The part of `text` that a cell `width` pixels wide can show with the given alignment
    /// (1 left, 2 centre, 3 right), laid out on one line.
    const QStaticText &prepared(std::u16string_view text, int width, int align);

private:
    double advance(char16_t c);
    std::u16string_view visiblePart(std::u16string_view text, int width, int align);

    QFont m_font;
    QFontMetricsF m_metrics{QFont()};
    std::vector<float> m_advance;  // per UTF-16 code unit, -1 until measured
    QHash<QString, QStaticText> m_prepared;
};

/// What a paint of the grid needs besides the layout.
struct GridPaintState {
    const Document &doc;
    const Settings &settings;
    const QPalette &palette;
    ColorValue tableTextColor;
    ColorValue headerTextColor;
    bool focused;  ///< the grid itself (not its cell editor) has the keyboard focus
    SearchRangeState &search;
};

/// Paints every cell of the grid itself: fixed cells with their colour and highlight line, data
/// cells striped, selected or in the search range, texts aligned by column, header numbers with
/// the current row and column marked, and the focus frame.
class GridPainter {
public:
    GridPainter(CellTextCache &tableText, CellTextCache &headerText)
        : m_tableText(tableText), m_headerText(headerText) {}

    /// Paints the visible cells that meet `exposed`; true when the focused current cell was
    /// among them.
    bool paint(QPainter &p, const GridLayout &layout, GridPaintState &state, const QRect &exposed);

private:
    struct Colors;
    void paintLines(QPainter &p, const Table &table, const std::vector<GridSpan> &rows,
                    const std::vector<GridSpan> &cols, const Colors &colors);
    void paintCell(QPainter &p, Index col, Index row, const QRect &rect, GridPaintState &state,
                   const Colors &colors);
    void paintText(QPainter &p, CellTextCache &cache, std::u16string_view text, const QRect &rect,
                   int align, bool vcentre);
    void paintFocus(QPainter &p, const QRect &rect, GridPaintState &state, const Colors &colors);

    CellTextCache &m_tableText;
    CellTextCache &m_headerText;
};

}  // namespace tabrix
