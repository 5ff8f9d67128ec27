#pragma once

#include "edit/ColumnWidths.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QRawFont>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tabrix {

/// Widths of cell texts in a font, exactly as the font's metrics give them, measured piece by
/// piece.
///
/// Laying a text out adds up the advances of its glyphs in the font's fixed-point units and
/// rounds the total once. A text can therefore be cut between two characters that cannot
/// affect each other, the pieces measured on their own and their advances added, as long as
/// each piece is laid out as it is inside the text:
///  - a text holding characters of a simple script (Latin, Greek, Cyrillic, Han, kana) is cut
///    only between two such characters. Each is drawn in the font of its own script, and the
///    digits, spaces and punctuation after it stay in its piece, since they take its script
///    and with it its font;
///  - a text of digits, spaces and punctuation alone, all of which the table font has, is
///    drawn in the table font and may be cut between any two characters;
///  - only where laying the pair out gives the sum of the two alone (no kerning or ligature
///    joins them).
/// Texts repeat their pieces (single characters, mostly), so a column of a million different
/// addresses is measured from a few thousand pieces. Other texts, such as those with a line
/// break, a tab or a character the table font lacks among common ones, are measured whole.
class FontMeasurer : public TextMeasurer {
public:
    explicit FontMeasurer(const QFont &font);
    int width(std::u16string_view text) override;

private:
    enum Kind : std::uint8_t { Unknown, Script, Common, Dependent };
    struct ViewHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view v) const {
            return std::hash<std::u16string_view>()(v);
        }
    };

    Kind kind(char16_t c);
    std::int64_t advance(char16_t c);
    bool pairIndependent(char16_t a, char16_t b);
    bool measurePair(char16_t a, char16_t b);
    bool mayCut(char16_t a, char16_t b, Kind between);
    std::int64_t pieceAdvance(std::u16string_view piece);
    std::int64_t measure(std::u16string_view text);

    QFontMetrics m_metrics;
    QFontMetricsF m_metricsF;
    QRawFont m_primary;
    std::vector<Kind> m_kind;             // per UTF-16 code unit
    std::vector<std::int64_t> m_advance;  // 1/64 pixel per code unit, -1 until measured
    static constexpr std::size_t kAscii = 0x80;
    std::vector<std::int8_t> m_asciiPairs;  // -1 unknown, 0 joined, 1 independent
    std::unordered_map<std::uint32_t, bool> m_pairs;
    std::unordered_map<std::u16string, std::int64_t, ViewHash, std::equal_to<>> m_pieces;
};

}  // namespace tabrix
