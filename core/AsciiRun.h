#pragma once

// Word-at-a-time helpers for the runs of ASCII that dominate most text, shared by the
// character-set converters. Each handles whole blocks only and returns where it stopped; the
// caller goes on byte by byte from there.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tabrix::ascii {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

inline std::uint64_t load8(const void *p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

/// Whether any byte of `w` is below `n` (n at most 0x80).
constexpr bool anyBelow(std::uint64_t w, unsigned n) {
    return ((w - kOnes * n) & ~w & kHighBits) != 0;
}

/// Whether any byte of `w` equals `b`.
constexpr bool anyEqual(std::uint64_t w, unsigned char b) {
    return anyBelow(w ^ (kOnes * b), 1);
}

/// Widens the 16 bytes at `p` into 16 code units at `o` and returns how many of them, from the
/// start, are ASCII: only those are valid output, the caller overwrites the rest.
inline int widenPrefix16(const unsigned char *p, char16_t *o) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 8), _mm_unpackhi_epi8(v, zero));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(v));
    return mask == 0 ? 16 : __builtin_ctz(mask);
#else
    int n = 0;
    while (n < 16 && p[n] < 0x80) {
        o[n] = p[n];
        ++n;
    }
    return n;
#endif
}

/// Narrows the 8 code units at `p` into 8 bytes at `o` and returns how many of them, from the
/// start, are below 0x80: only those are valid output, the caller overwrites the rest.
inline int narrowPrefix8(const char16_t *p, char *o) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i ascii =
        _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(-0x80)), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i *>(o), _mm_packus_epi16(v, v));
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(ascii)) & 0xFFFFu;
    return other == 0 ? 8 : __builtin_ctz(other) / 2;
#else
    int n = 0;
    while (n < 8 && p[n] < 0x80) {
        o[n] = static_cast<char>(p[n]);
        ++n;
    }
    return n;
#endif
}

/// Decodes text that is mostly ASCII: runs of ASCII sixteen bytes at a time, each other
/// character through `step(p, end, o)`, which decodes one character starting with a byte 0x80
/// or above and returns false to stop. Returns false when a step did, with `p` and `o` where it
/// stopped. The output needs room for one code unit per byte.
template <class Step>
inline bool decodeMostlyAscii(const unsigned char *&p, const unsigned char *end, char16_t *&o,
                              Step step) {
    while (end - p >= 16) {
        const int n = widenPrefix16(p, o);
        p += n;
        o += n;
        if (n == 16)
            continue;
        do {
            if (!step(p, end, o))
                return false;
        } while (p < end && *p >= 0x80);
    }
    while (p < end) {
        if (*p < 0x80)
            *o++ = *p++;
        else if (!step(p, end, o))
            return false;
    }
    return true;
}

/// Encodes text that is mostly ASCII: runs of units below 0x80 eight at a time, each other unit
/// through `step(p, end, o)`. The output needs room for the longest code of every unit (at
/// least one byte each), as blocks of eight are written whole.
template <class Step>
inline void encodeMostlyAscii(const char16_t *&p, const char16_t *end, char *&o, Step step) {
    while (end - p >= 8) {
        const int n = narrowPrefix8(p, o);
        p += n;
        o += n;
        if (n == 8)
            continue;
        do
            step(p, end, o);
        while (p < end && *p >= 0x80);
    }
    while (p < end) {
        if (*p < 0x80)
            *o++ = static_cast<char>(*p++);
        else
            step(p, end, o);
    }
}

/// Copies blocks of eight ASCII bytes.
inline const unsigned char *copy(const unsigned char *p, const unsigned char *end, char *&o) {
    while (end - p >= 8) {
        const std::uint64_t w = load8(p);
        if ((w & kHighBits) != 0)
            break;
        std::memcpy(o, &w, 8);
        o += 8;
        p += 8;
    }
    return p;
}

}  // namespace tabrix::ascii
