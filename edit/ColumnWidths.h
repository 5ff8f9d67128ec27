#pragma once

#include "core/Table.h"

#include <string_view>

namespace tabrix {

/// Measures texts in the table's font (the program answers with font metrics).
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    /// Width in pixels of `text` drawn in one line.
    virtual int width(std::u16string_view text) = 0;
    /// An upper bound of the width of any single UTF-16 code unit; texts with
    /// length x bound <= the width found so far are not measured. 0 = no bound known.
    virtual int maxCodeUnitWidth() { return 0; }
};

/// `FitColumnWidths(first, last)`: every column of the range gets its widest text (the header
/// number included) plus 5 pixels, at least `minWidth`; a column with a text wider than
/// `maxWidth` gets exactly `maxWidth`. first <= 0 means all data columns.
///
/// Each distinct text of a column is measured once, and texts too short to beat the widest
/// found so far are not measured at all; the widths are the same as measuring every cell.
void FitColumnWidths(Table &table, Index first, Index last, int minWidth, int maxWidth,
                     TextMeasurer &measure);

}  // namespace tabrix
