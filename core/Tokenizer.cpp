#include "Tokenizer.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tabrix {

namespace {

// What an unclosed quoted field ending in a space keeps of that space: splitting works on the
// line with spaces replaced by SpaceSentinel, and such a field loses its last character.
constexpr std::u16string_view kCutSentinel = SpaceSentinel.substr(0, SpaceSentinel.size() - 1);

}  // namespace

Tokenizer::Tokenizer(int delimiterMode) {
    for (char16_t c = 0; c < 0x80; ++c)
        m_kind[c] = c == 0 ? End : c < 0x20 ? Blank : Text;
    m_kind[u'"'] = Quote;
    setDelimiters(delimiterMode);
    // A plain field runs to the end, a blank or a delimiter; a '*' may start SpaceSentinel.
    for (char16_t c = 0; c < 0x80; ++c)
        m_plain[c] = m_kind[c] == End || m_kind[c] == Blank || m_kind[c] == Delim ? PlainEnd
                     : c == u'*'                                                  ? PlainStar
                                                                                  : PlainText;
}

void Tokenizer::setDelimiters(int delimiterMode) {
    switch (delimiterMode) {
        case DelimiterComma:
            m_kind[u','] = Delim;
            m_tabInQuotes = u'\t';
            break;
        case DelimiterTab:
            m_kind[u'\t'] = Delim;
            m_kind[0x7F] = Delim;
            m_tabInQuotes = 0x7F;
            break;
        default:
            m_kind[u','] = Delim;
            m_kind[u'\t'] = Delim;
            m_tabInQuotes = u',';
            break;
    }
}

std::span<const std::u16string_view> Tokenizer::split(std::u16string_view line) {
    m_fields.clear();
    m_scratch.clear();
    // Fields copied into the scratch text never exceed the line by more than one cut sentinel,
    // so reserving once keeps every view into it valid.
    if (m_scratch.capacity() < line.size() + kCutSentinel.size())
        m_scratch.reserve(line.size() + kCutSentinel.size());

    const std::size_t n = line.size();
    std::size_t p = skipBlanks(line, 0);
    while (p < n && kind(line[p]) != End) {
        p = line[p] == u'"' ? quotedField(line, p) : plainField(line, p);
        p = skipBlanks(line, p);
        if (p < n && kind(line[p]) == Delim) {
            if (p + 1 >= n || line[p + 1] == 0)
                m_fields.emplace_back();
            p = skipBlanks(line, p + 1);
        }
    }
    return m_fields;
}

std::size_t Tokenizer::skipBlanks(std::u16string_view line, std::size_t p) const {
    while (p < line.size() && kind(line[p]) == Blank)
        ++p;
    return p;
}

std::size_t Tokenizer::skipPlainText(std::u16string_view line, std::size_t p) const {
#ifdef __SSE2__
    // Eight code units at a time past text that needs no look: not below U+0020, not a
    // delimiter, not '*'.
    const __m128i below = _mm_set1_epi16(0x1F);
    const __m128i comma = _mm_set1_epi16(m_kind[u','] == Delim ? u',' : 0);
    const __m128i del = _mm_set1_epi16(m_kind[0x7F] == Delim ? 0x7F : 0);
    const __m128i star = _mm_set1_epi16(u'*');
    for (; p + 8 <= line.size(); p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line.data() + p));
        const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(v, below), _mm_setzero_si128());
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(low, _mm_cmpeq_epi16(v, star)),
                         _mm_or_si128(_mm_cmpeq_epi16(v, comma), _mm_cmpeq_epi16(v, del)));
        if (const int mask = _mm_movemask_epi8(hit))
            return p + std::size_t(__builtin_ctz(unsigned(mask)) / 2);
    }
#endif
    return p;
}

std::size_t Tokenizer::plainField(std::u16string_view line, std::size_t p) {
    const std::size_t start = p;
    bool star = false;
    for (p = skipPlainText(line, p); p < line.size(); ++p) {
        const char16_t c = line[p];
        if (c >= 0x80 || m_plain[c] == PlainText)
            continue;
        if (m_plain[c] == PlainEnd)
            break;
        star = true;
    }
    addField(line.substr(start, p - start), star);
    return p;
}

std::size_t Tokenizer::quotedField(std::u16string_view line, std::size_t p) {
    const std::size_t n = line.size();
    const std::size_t start = p + 1;
    bool paired = false, special = false;
    std::size_t i = start;
    for (;;) {
        while (i < n && line[i] != u'"' && line[i] != 0) {
            special |= line[i] == u'*' || line[i] == u'\t';
            ++i;
        }
        if (i + 1 < n && line[i] == u'"' && line[i + 1] == u'"') {
            paired = true;
            i += 2;
            continue;
        }
        break;
    }
    const bool closed = i < n && line[i] == u'"';
    const std::u16string_view content = line.substr(start, i - start);
    if (closed && !paired && !special) {
        addField(content, false);
        return i + 1;
    }

    // Every quote in the content is the first of a pair here.
    const std::size_t from = m_scratch.size();
    for (std::size_t k = 0; k < content.size(); ++k) {
        char16_t c = content[k];
        if (c == u'"')
            ++k;
        else if (c == u'\t')
            c = m_tabInQuotes;
        m_scratch.push_back(c);
    }
    bool cutSpace = false;
    if (!closed && m_scratch.size() > from) {
        cutSpace = m_scratch.back() == u' ';
        m_scratch.pop_back();
    }
    addScratchField(from, special);
    if (cutSpace) {
        m_scratch.append(kCutSentinel);
        m_fields.back() = std::u16string_view(m_scratch).substr(from);
    }
    return closed ? i + 1 : i;
}

void Tokenizer::addField(std::u16string_view text, bool mayHoldSentinel) {
    if (mayHoldSentinel && text.find(SpaceSentinel) != std::u16string_view::npos) {
        const std::size_t from = m_scratch.size();
        m_scratch.append(text);
        addScratchField(from, true);
        return;
    }
    m_fields.push_back(text);
}

void Tokenizer::addScratchField(std::size_t from, bool mayHoldSentinel) {
    if (mayHoldSentinel) {
        // Turn every SpaceSentinel back into a space, in place (the text only shrinks).
        std::size_t w = from;
        for (std::size_t r = from; r < m_scratch.size();) {
            if (m_scratch[r] == u'*' &&
                m_scratch.compare(r, SpaceSentinel.size(), SpaceSentinel) == 0) {
                m_scratch[w++] = u' ';
                r += SpaceSentinel.size();
            } else {
                m_scratch[w++] = m_scratch[r++];
            }
        }
        m_scratch.resize(w);
    }
    m_fields.push_back(std::u16string_view(m_scratch).substr(from));
}

}  // namespace tabrix
