/*
 * Draws the grid from a GridLayout and a GridPaintState: the empty area past the last cell, the
 * grid lines, each cell meeting the exposed area and then the focus frame of the current cell.
 * Colours are resolved once per paint into a Colors value that every step shares. Cell text goes
 * through a CellTextCache, which measures characters one at a time, cuts long texts down to the
 * part that can show for the alignment, turns control characters into spaces and keeps prepared
 * QStaticText objects keyed by the text drawn. Data cells and headers use separate caches.
 * paintCell may also write the selection bounds into the search state.
 */
#include "GridPainter.h"

#include "QtColors.h"
#include "TextView.h"

#include <QPainter>

#include <algorithm>

namespace tabrix {

namespace {

// Serves as the left or right margin for left- and right-aligned text and as the top margin for
// all text.
constexpr int kTextInset = 2;             // text starts 2 pixels inside the cell
// Reaching this size empties the cache whole rather than evicting single entries.
constexpr qsizetype kMaxPrepared = 4096;  // laid-out texts kept between paints

/// Whether position i of `text` continues the character before it (a low surrogate, a mark,
/// a joiner or a variation selector), so that a cut there would split what is drawn as one.
bool continuesCharacter(std::u16string_view text, std::size_t i) {
    // Position 0 never continues and an index past the end returns false, which ends cutAfter's
    // loop at the text's end. 0x200D is the zero-width joiner and FE00–FE0F are the variation
    // selectors.
    if (i == 0 || i >= text.size())
        return false;
    const QChar c(text[i]);
    return c.isLowSurrogate() || c.isMark() || text[i] == 0x200D ||
           (text[i] >= 0xFE00 && text[i] <= 0xFE0F);
}

/// The text with line breaks and other control characters shown as spaces: a cell is one line.
QString singleLine(std::u16string_view part) {
    // The length stays the same: "a\nb" becomes "a b".
    QString s = ToQString(part);
    for (QChar &c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
            c = u' ';
    return s;
}

}  // namespace

ColorValue CellStripeColor(const TableSettings &table, Index col, Index row) {
    // Mode 1 stripes even rows, 2 odd rows, 3 even columns and 4 odd columns; with mode 1, row 4
    // gets rowColColor and row 5 backColor. Unknown modes give white.
    switch (table.rowColColorCtrl) {
        case 0:
            return table.backColor;
        case 1:
            return row % 2 == 0 ? table.rowColColor : table.backColor;
        case 2:
            return row % 2 == 1 ? table.rowColColor : table.backColor;
        case 3:
            return col % 2 == 0 ? table.rowColColor : table.backColor;
        case 4:
            return col % 2 == 1 ? table.rowColColor : table.backColor;
        default:
            return clWhite;
    }
}

// ---- CellTextCache ----

void CellTextCache::setFont(const QFont &font) {
    // Has to be called before advance, which indexes the 0x10000-entry table; -1 marks a code unit
    // not yet measured. Prepared texts are dropped because they were laid out in the old font.
    m_font = font;
    m_metrics = QFontMetricsF(font);
    m_advance.assign(0x10000, -1.0f);
    m_prepared.clear();
}

double CellTextCache::advance(char16_t c) {
    float &a = m_advance[c];
    if (a < 0) {
        // A lone surrogate has no advance of its own; count a pair as two halves of an em.
        a = QChar::isSurrogate(c) ? float(m_metrics.height() / 2)
                                  : float(m_metrics.horizontalAdvance(QChar(c)));
    }
    return a;
}

// Only an estimate of what shows. Left-aligned text is taken from the start until the sum passes
// room, including the character that passes it. With width 100, line height 15 and advances of 10,
// room is 130 and the loop stops after 14 characters at 140. Right-aligned text is taken the same
// way from the end. Each cut is then widened so it does not split a character.
std::u16string_view CellTextCache::visiblePart(std::u16string_view text, int width, int align) {
    // Measured advances are those of characters alone; a margin of two line heights covers
    // what kerning and font fallback change in context.
    const double room = width + 2 * m_metrics.height();
    auto cutAfter = [&](std::size_t end) {
        while (continuesCharacter(text, end))
            ++end;
        return std::min(end, text.size());
    };
    auto cutBefore = [&](std::size_t begin) {
        while (begin > 0 && continuesCharacter(text, begin))
            --begin;
        return begin;
    };
    if (align == 1) {
        double w = 0;
        std::size_t end = 0;
        while (end < text.size() && w <= room)
            w += advance(text[end++]);
        return text.substr(0, cutAfter(end));
    }
    if (align == 3) {
        double w = 0;
        std::size_t begin = text.size();
        while (begin > 0 && w <= room)
            w += advance(text[--begin]);
        return text.substr(cutBefore(begin));
    }
    // Centred: the middle of the text; short texts whole.
    double total = 0;
    for (std::size_t i = 0; i < text.size() && total <= 4 * room; ++i)
        total += advance(text[i]);
    if (total <= 4 * room)
        return text;
    double w = 0;
    std::size_t mid = 0;
    const double half = total / 2;
    // The character where the running sum reaches half the total is the middle, and half of room
    // is taken on each side of it.
    for (std::size_t i = 0; i < text.size(); ++i) {  // find the middle by advance, then go out
        w += advance(text[i]);
        if (w >= half) {
            mid = i;
            break;
        }
    }
    double left = 0, right = 0;
    std::size_t begin = mid, end = mid;
    while (begin > 0 && left <= room / 2)
        left += advance(text[--begin]);
    while (end < text.size() && right <= room / 2)
        right += advance(text[end++]);
    begin = cutBefore(begin);
    end = cutAfter(end);
    return text.substr(begin, end - begin);
}

const QStaticText &CellTextCache::prepared(std::u16string_view text, int width, int align) {
    // The key is the flattened visible part, so different cells showing the same part share one
    // entry; width and alignment only change where the cut falls.
    const QString part = singleLine(visiblePart(text, width, align));
    auto it = m_prepared.find(part);
    if (it != m_prepared.end())
        return *it;
    // Clearing can drop the entry a caller holds, so each returned reference is only used before
    // the next call.
    if (m_prepared.size() >= kMaxPrepared)
        m_prepared.clear();
    QStaticText st(part);
    st.setTextFormat(Qt::PlainText);
    st.setPerformanceHint(QStaticText::AggressiveCaching);
    st.prepare(QTransform(), m_font);
    return *m_prepared.insert(part, st);
}

// ---- GridPainter ----

struct GridPainter::Colors {
    QColor back, fixed, buttonHighlight, highlight, highlightText;
    QColor tableText, headerText, headerMark, topLeft, frame, fixedLine, dataLine;
};

// Returns whether the focused current cell was drawn. Everything goes straight to the painter with
// no background fill first, so each pixel in the layout's rows and columns is covered by a line or
// a cell.
bool GridPainter::paint(QPainter &p, const GridLayout &layout, GridPaintState &state,
                        const QRect &exposed) {
    const Settings &s = state.settings;
    const QPalette &pal = state.palette;
    const Colors colors{ToQColor(s.table.backColor, pal),
                        ToQColor(s.table.hBackColor, pal),
                        ToQColor(SystemColor(20), pal),  // button highlight
                        ToQColor(SystemColor(13), pal),
                        ToQColor(SystemColor(14), pal),
                        ToQColor(state.tableTextColor, pal),
                        ToQColor(state.headerTextColor, pal),
                        ToQColor(s.table.headerColor, pal),
                        ToQColor(s.ime.topLeftCellTxtColor, pal),
                        ToQColor(s.table.cellFrameColor, pal),
                        pal.color(QPalette::Shadow),
                        pal.color(QPalette::Mid)};

    const std::vector<GridSpan> rows = layout.visibleRows();
    const std::vector<GridSpan> cols = layout.visibleCols();
    const int right = cols.empty() ? 0 : cols.back().end() + GridLayout::kLine;
    const int bottom = rows.empty() ? 0 : rows.back().end() + GridLayout::kLine;
    const QSize all = layout.viewSize();
    // Beyond the last column and row the grid shows its own colour.
    p.fillRect(QRect(right, 0, std::max(0, all.width() - right), all.height()), colors.back);
    p.fillRect(QRect(0, bottom, right, std::max(0, all.height() - bottom)), colors.back);
    paintLines(p, state.doc.table, rows, cols, colors);

    const GridSelection &sel = state.doc.sel;
    bool focusedPainted = false;
    QRect focusRect;
    // Only the cells that meet the exposed area; a frame reaches 2 pixels into its neighbours.
    const QRect area = exposed.adjusted(-2, -2, 2, 2);
    for (const GridSpan &r : rows) {
        if (r.end() < area.top() || r.start > area.bottom())
            continue;
        for (const GridSpan &c : cols) {
            if (c.end() < area.left() || c.start > area.right())
                continue;
            const QRect rect(c.start, r.start, c.size, r.size);
            paintCell(p, c.index, r.index, rect, state, colors);
            if (c.index == sel.col && r.index == sel.row && state.focused) {
                focusedPainted = true;
                focusRect = rect;
            }
        }
    }
    if (focusedPainted)
        paintFocus(p, focusRect, state, colors);
    return focusedPainted;
}

void GridPainter::paintLines(QPainter &p, const Table &table, const std::vector<GridSpan> &rows,
                             const std::vector<GridSpan> &cols, const Colors &colors) {
    if (rows.empty() || cols.empty())
        return;
    const int right = cols.back().end() + GridLayout::kLine;
    const int bottom = rows.back().end() + GridLayout::kLine;
    // Lines bounding fixed cells are dark, the others light.
    int frozenW = 0, frozenH = 0;
    // frozenW is the end of the last frozen column plus its line: a frozen column 40 wide at x 0
    // gives 41. It stays 0 when no frozen column is visible.
    for (const GridSpan &c : cols)
        if (c.index < table.fixedCols())
            frozenW = c.end() + GridLayout::kLine;
    for (const GridSpan &r : rows)
        if (r.index < table.fixedRows())
            frozenH = r.end() + GridLayout::kLine;
    for (const GridSpan &r : rows) {
        // A frozen row's line is dark across its whole width; a scrolling row's line is dark only
        // under the frozen columns.
        const int fixedPart = r.index < table.fixedRows() ? right : frozenW;
        p.fillRect(QRect(0, r.end(), fixedPart, 1), colors.fixedLine);
        p.fillRect(QRect(fixedPart, r.end(), right - fixedPart, 1), colors.dataLine);
    }
    for (const GridSpan &c : cols) {
        const int fixedPart = c.index < table.fixedCols() ? bottom : frozenH;
        p.fillRect(QRect(c.end(), 0, 1, fixedPart), colors.fixedLine);
        p.fillRect(QRect(c.end(), fixedPart, 1, bottom - fixedPart), colors.dataLine);
    }
}

void GridPainter::paintCell(QPainter &p, Index col, Index row, const QRect &rect,
                            GridPaintState &state, const Colors &colors) {
    const Document &doc = state.doc;
    const Table &t = doc.table;
    const GridSelection &sel = doc.sel;
    const bool fixed = col < t.fixedCols() || row < t.fixedRows();
    const bool current = col == sel.col && row == sel.row;
    const bool focused = current && state.focused;
    const bool selected =
        !fixed && col >= sel.left && col <= sel.right && row >= sel.top && row <= sel.bottom;

    QColor text = colors.tableText;
    // Fixed cells get a one-pixel highlight on their top and left edges.
    if (fixed) {
        p.fillRect(rect, colors.fixed);
        p.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), colors.buttonHighlight);
        p.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colors.buttonHighlight);
    } else {
        bool highlighted = false;
        // The search range has priority over the selection and highlights every cell in it except
        // the current one.
        if (state.search.shown && state.search.contains(col, row)) {
            highlighted = !current;
        } else if (selected && !focused) {
            highlighted = true;
            if (!state.search.shown && doc.selectedCellCount() > 1) {
                state.search.left = sel.left;
                state.search.top = sel.top;
                state.search.right = sel.right;
                state.search.bottom = sel.bottom;
            }
        }
        if (highlighted) {
            p.fillRect(rect, colors.highlight);
            text = colors.highlightText;
        } else {
            p.fillRect(rect,
                       ToQColor(CellStripeColor(state.settings.table, col, row), state.palette));
        }
    }

    if (col >= 1 && row >= 1) {
        const std::size_t i = std::size_t(col - 1);
        // colAlign is indexed from column 1; a missing entry or 0 falls back to the table's
        // alignment.
        const int code = i < doc.colAlign.size() && doc.colAlign[i] != 0
                             ? doc.colAlign[i]
                             : state.settings.table.align;
        p.setPen(text);
        paintText(p, m_tableText, t.cell(col, row), rect, code, false);
        return;
    }
    // Headers are centred horizontally and vertically. The headers of the last selected row and
    // column get the mark colour, and the top-left cell its own.
    if (col == 0 && row == 0)
        text = colors.topLeft;
    else if ((col == 0 && row == doc.lastSelectedRow) || (row == 0 && col == doc.lastSelectedCol))
        text = colors.headerMark;
    else
        text = colors.headerText;
    p.setPen(text);
    const QString header = t.cellText(col, row);
    paintText(p, m_headerText, ToView(header), rect, 2, true);
}

void GridPainter::paintText(QPainter &p, CellTextCache &cache, std::u16string_view text,
                            const QRect &rect, int align, bool vcentre) {
    if (text.empty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    // Codes other than centre and right draw as left, so that no text is ever hidden.
    if (align != 2 && align != 3)
        align = 1;
    const int inset = align == 2 ? 0 : kTextInset;
    const QRect area = rect.adjusted(0, kTextInset, 0, 0);
    const QStaticText &st = cache.prepared(text, rect.width(), align);
    const int w = int(st.size().width() + 0.5);
    const int lineHeight = int(st.size().height() + 0.5);
    int x = rect.left() + inset;
    // With a rect 50 wide and text 70 wide, centring gives x = left - 10, which sets clip below.
    if (align == 2)
        x = rect.left() + (rect.width() - w) / 2;
    else if (align == 3)
        x = rect.left() + rect.width() - kTextInset - w;
    int y = area.top();
    if (vcentre)
        y += (area.height() - lineHeight) / 2;
    // The clip is set only when the text overflows the cell, and turned off after drawing, so
    // later cells are not clipped.
    const bool clip = x < rect.left() || x + w > rect.left() + rect.width() ||
                      y + lineHeight > rect.top() + rect.height() || y < rect.top();
    if (p.font() != cache.font())
        p.setFont(cache.font());
    if (clip)
        p.setClipRect(rect);
    p.drawStaticText(x, y, st);
    if (clip)
        p.setClipping(false);
}

void GridPainter::paintFocus(QPainter &p, const QRect &rect, GridPaintState &state,
                             const Colors &colors) {
    // The 3-pixel pen straddles the path, so the frame covers the grid lines round the cell and
    // reaches into its neighbours; that is why paint widens the exposed area by 2.
    if (state.settings.table.focusCellFrame) {
        // A closed 3-pixel frame through the corners one pixel up and left of the cell's.
        QPen pen(colors.frame, 3);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(rect.left() - 1, rect.top() - 1, rect.width(), rect.height()));
        return;
    }
    // The standard focus rectangle: every other pixel of the cell's edge.
    QPen pen(colors.tableText, 1, Qt::CustomDashLine);
    pen.setDashPattern({1, 1});
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen on drawRect covers one pixel more than the rectangle, so shrinking by one
    // keeps the dotted edge inside the cell.
    p.drawRect(rect.adjusted(0, 0, -1, -1));
}

}  // namespace tabrix
