#include "ColumnWidths.h"

#include <algorithm>
#include <unordered_set>

namespace tabrix {

namespace {

/// The fitted width of one column.
int fitColumn(const Table &table, Index col, int minWidth, int maxWidth, TextMeasurer &measure) {
    const int bound = measure.maxCodeUnitWidth();
    int w = minWidth - 5;
    std::unordered_set<std::u16string_view> seen;
    // Returns false once the column has reached its maximum.
    auto consider = [&](std::u16string_view text) {
        if (bound > 0 && std::int64_t(text.size()) * bound <= w)
            return true;
        if (!seen.insert(text).second)
            return true;
        const int tw = measure.width(text);
        if (tw > w) {
            w = tw;
            if (w > maxWidth) {
                w = maxWidth - 5;
                return false;
            }
        }
        return true;
    };
    const QString header = table.cellText(col, 0);
    bool open = consider(std::u16string_view(reinterpret_cast<const char16_t *>(header.utf16()),
                                             std::size_t(header.size())));
    const std::uint32_t slot = table.slotOf(col);
    for (Index r = 1; open && r < table.rowCount(); ++r) {
        const RowData *row = table.rowData(r);
        open = consider(row ? row->slot(slot) : std::u16string_view{});
    }
    return w + 5;
}

}  // namespace

void FitColumnWidths(Table &table, Index first, Index last, int minWidth, int maxWidth,
                     TextMeasurer &measure) {
    Index from = 1, to = table.colCount() - 1;
    if (first > 0) {
        from = std::min(first, last);
        to = std::max(first, last);
    }
    from = std::max<Index>(from, 1);
    to = std::min<Index>(to, table.colCount() - 1);
    for (Index c = from; c <= to; ++c)
        table.setColWidth(c, fitColumn(table, c, minWidth, maxWidth, measure));
}

}  // namespace tabrix
