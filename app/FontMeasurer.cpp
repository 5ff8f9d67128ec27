#include "FontMeasurer.h"

#include "TextView.h"

#include <QString>

#include <cmath>

namespace tabrix {

namespace {

constexpr std::size_t kMaxPieces = 1 << 20;  // pieces kept before the cache starts again

}  // namespace

FontMeasurer::FontMeasurer(const QFont &font)
    : m_metrics(font),
      m_metricsF(font),
      m_primary(QRawFont::fromFont(font)),
      m_kind(0x10000, Unknown),
      m_advance(0x10000, -1),
      m_asciiPairs(kAscii * kAscii, -1) {}

std::int64_t FontMeasurer::measure(std::u16string_view text) {
    // Advances are multiples of 1/64 pixel; as integers they add up without rounding.
    return std::llround(m_metricsF.horizontalAdvance(ToQString(text)) * 64);
}

FontMeasurer::Kind FontMeasurer::kind(char16_t c) {
    Kind &k = m_kind[c];
    if (k != Unknown)
        return k;
    k = Dependent;
    if (c < 0x20 || c == 0x7F || QChar::isSurrogate(c))
        return k;
    switch (QChar::script(char32_t(c))) {
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
            k = Script;
            break;
        case QChar::Script_Common:
            if (m_primary.supportsCharacter(QChar(c)))
                k = Common;
            break;
        default:
            break;
    }
    return k;
}

std::int64_t FontMeasurer::advance(char16_t c) {
    std::int64_t &a = m_advance[c];
    if (a < 0)
        a = measure(std::u16string_view(&c, 1));
    return a;
}

bool FontMeasurer::pairIndependent(char16_t a, char16_t b) {
    if (a < kAscii && b < kAscii) {
        std::int8_t &known = m_asciiPairs[std::size_t(a) * kAscii + b];
        if (known < 0)
            known = measurePair(a, b);
        return known != 0;
    }
    const std::uint32_t key = std::uint32_t(a) << 16 | b;
    const auto it = m_pairs.find(key);
    if (it != m_pairs.end())
        return it->second;
    const bool independent = measurePair(a, b);
    m_pairs.emplace(key, independent);
    return independent;
}

bool FontMeasurer::measurePair(char16_t a, char16_t b) {
    const char16_t pair[2] = {a, b};
    return measure(std::u16string_view(pair, 2)) == advance(a) + advance(b);
}

bool FontMeasurer::mayCut(char16_t a, char16_t b, Kind between) {
    return kind(a) == between && kind(b) == between && pairIndependent(a, b);
}

std::int64_t FontMeasurer::pieceAdvance(std::u16string_view piece) {
    if (piece.size() == 1 && kind(piece[0]) != Dependent)
        return advance(piece[0]);
    const auto it = m_pieces.find(piece);
    if (it != m_pieces.end())
        return it->second;
    if (m_pieces.size() >= kMaxPieces)
        m_pieces.clear();
    const std::int64_t a = measure(piece);
    m_pieces.emplace(std::u16string(piece), a);
    return a;
}

int FontMeasurer::width(std::u16string_view text) {
    if (text.empty())
        return 0;
    // The font metrics measure a text only up to its first line break, and a tab's advance
    // depends on where it stands in the whole text.
    if (text.find_first_of(u"\n\t") != std::u16string_view::npos)
        return m_metrics.horizontalAdvance(ToQString(text));
    // A text with script characters is cut only between two of them; a common character
    // stays with the script character before it, whose font it is drawn in. A text of common
    // characters alone is drawn in the table font and may be cut anywhere.
    bool script = false, dependent = false;
    for (char16_t c : text) {
        const Kind k = kind(c);
        script |= k == Script;
        dependent |= k == Dependent;
    }
    const Kind between = script ? Script : dependent ? Dependent : Common;
    std::int64_t sum = 0;
    std::size_t start = 0;
    if (between != Dependent) {
        for (std::size_t i = 1; i < text.size(); ++i) {
            if (!mayCut(text[i - 1], text[i], between))
                continue;
            sum += pieceAdvance(text.substr(start, i - start));
            start = i;
        }
    }
    sum += pieceAdvance(text.substr(start));
    // Rounded as the layout rounds its total: to the nearest pixel, halves up.
    return int((sum + 32) >> 6);
}

}  // namespace tabrix
