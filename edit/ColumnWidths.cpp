#include "ColumnWidths.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace tabrix {

namespace {

/// The fitted width of one column.
int fitColumn(const Table &table, Index col, int minWidth, int maxWidth, TextMeasurer &measure) {
    const int bound = measure.maxCodeUnitWidth();
    int w = minWidth - 5;
    // Texts measured lately, by hash: a repeated text is measured once while it stays in the
    // cache. A collision only costs a second measurement of the same width, and the cache needs
    // no allocation per text (a set of every distinct text cost more than the measuring).
    constexpr std::size_t kCacheSize = 4096;
    std::vector<std::u16string_view> seen(kCacheSize);
    const std::hash<std::u16string_view> hash;
    // Returns false once the column has reached its maximum.
    auto consider = [&](std::u16string_view text) {
        if (bound > 0 && std::int64_t(text.size()) * bound <= w)
            return true;
        std::u16string_view &cached = seen[hash(text) & (kCacheSize - 1)];
        if (!text.empty() && cached == text)
            return true;
        cached = text;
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
