#include "FontMeasurer.h"

#include <QFontMetricsF>
#include <QString>

#include <cmath>

namespace tabrix {

namespace {

/// Advances are multiples of 1/64 pixel; as integers they add up without rounding.
std::int64_t fixed(qreal advance) {
    return std::llround(advance * 64);
}

}  // namespace

FontMeasurer::FontMeasurer(const QFont &font) : m_metrics(font), m_font(font) {}

void FontMeasurer::learnAscii() {
    m_learnt = true;
    const QFontMetricsF f(m_font);
    for (int i = 0; i < kCount; ++i)
        m_advance[std::size_t(i)] = fixed(f.horizontalAdvance(QChar(char16_t(kFirst + i))));
    QString pair(2, QChar());
    for (int a = 0; a < kCount; ++a) {
        pair[0] = QChar(char16_t(kFirst + a));
        for (int b = 0; b < kCount; ++b) {
            pair[1] = QChar(char16_t(kFirst + b));
            const std::int64_t sum = m_advance[std::size_t(a)] + m_advance[std::size_t(b)];
            if (fixed(f.horizontalAdvance(pair)) != sum)
                m_interacting.set(std::size_t(a * kCount + b));
        }
    }
}

bool FontMeasurer::asciiWidth(std::u16string_view text, int &out) {
    std::int64_t sum = 0;
    int prev = -1;
    for (char16_t c : text) {
        const int i = int(c) - kFirst;
        if (i < 0 || i >= kCount)
            return false;
        if (prev >= 0 && m_interacting.test(std::size_t(prev * kCount + i)))
            return false;
        sum += m_advance[std::size_t(i)];
        prev = i;
    }
    // Rounded as the layout rounds its total: to the nearest pixel, halves up.
    out = int((sum + 32) >> 6);
    return true;
}

int FontMeasurer::width(std::u16string_view text) {
    if (text.empty())
        return 0;
    if (!m_learnt)
        learnAscii();
    int w = 0;
    if (asciiWidth(text, w))
        return w;
    return m_metrics.horizontalAdvance(
        QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size())));
}

}  // namespace tabrix
