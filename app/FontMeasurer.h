#pragma once

#include "edit/ColumnWidths.h"

#include <QFont>
#include <QFontMetrics>

#include <array>
#include <bitset>
#include <cstdint>

namespace tabrix {

/// Widths of cell texts in a font, as the font's metrics give them.
///
/// Plain printable ASCII text is summed from per-character advances kept in the font's own
/// fixed-point units, which is what laying the text out gives as long as no two neighbouring
/// characters interact (kerning, ligatures). The pairs that do are found once by laying each
/// of them out; a text containing one is measured by the font metrics like any other text.
class FontMeasurer : public TextMeasurer {
public:
    explicit FontMeasurer(const QFont &font);
    int width(std::u16string_view text) override;

private:
    static constexpr int kFirst = 0x20, kCount = 0x7F - 0x20;
    void learnAscii();
    bool asciiWidth(std::u16string_view text, int &out);

    QFontMetrics m_metrics;
    QFont m_font;
    bool m_learnt = false;
    std::array<std::int64_t, kCount> m_advance{};  // 1/64 pixel
    std::bitset<kCount * kCount> m_interacting;    // pair (a, b) at a * kCount + b
};

}  // namespace tabrix
