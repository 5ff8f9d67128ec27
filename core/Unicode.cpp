// UTF-8 and UTF-16 <-> UTF-16 code units.

#include "core/AsciiRun.h"
#include "core/CharSet.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace tabrix {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

char16_t swapped(char16_t u) {
    return static_cast<char16_t>((u >> 8) | (u << 8));
}

/// Decodes the multi-byte sequence at `p`; false when it is not one that is accepted.
inline bool decodeSequence(const unsigned char *&p, const unsigned char *end, char16_t *&o) {
    const unsigned b = *p;
    const std::ptrdiff_t left = end - p;
    if (b >= 0xE0 && b <= 0xEF && left >= 3 && isContinuation(p[1]) && isContinuation(p[2])) {
        *o++ = static_cast<char16_t>((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
        p += 3;
        return true;
    }
    if (b >= 0xC0 && b <= 0xDF && left >= 2 && isContinuation(p[1])) {
        *o++ = static_cast<char16_t>((b & 0x1F) << 6 | (p[1] & 0x3F));
        p += 2;
        return true;
    }
    if (b >= 0xF0 && b <= 0xF4 && left >= 4 && isContinuation(p[1]) && isContinuation(p[2]) &&
        isContinuation(p[3])) {
        const std::uint32_t c =
            (b & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F);
        if (c < 0x10000 || c > 0x10FFFF)
            return false;
        *o++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        *o++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        p += 4;
        return true;
    }
    return false;
}

/// Writes one code unit in one to three bytes.
inline void encodeUnit(char16_t u, char *&o) {
    if (u < 0x80) {
        *o++ = static_cast<char>(u);
    } else if (u < 0x800) {
        o[0] = static_cast<char>(0xC0 | u >> 6);
        o[1] = static_cast<char>(0x80 | (u & 0x3F));
        o += 2;
    } else {
        o[0] = static_cast<char>(0xE0 | u >> 12);
        o[1] = static_cast<char>(0x80 | (u >> 6 & 0x3F));
        o[2] = static_cast<char>(0x80 | (u & 0x3F));
        o += 3;
    }
}

}  // namespace

// Accepted sequences, each checked for its continuation bytes (10xxxxxx):
//  - 00-7F alone; C0-DF + 1 byte and E0-EF + 2 bytes give one code unit by their bits, without
//    rejecting overlong forms or encoded surrogates: this program writes a character above
//    U+FFFF as its two surrogates, each in three bytes, and reads them back as the pair;
//  - F0-F4 + 3 bytes with a value U+10000..U+10FFFF (as other programs write such characters)
//    give its surrogate pair, so that the character is kept rather than its line emptied.
// Anything else makes the line unreadable, like a cut-off sequence: a continuation byte
// without a lead byte, F5-FF, a four-byte sequence outside that range.
bool DecodeUtf8Line(std::string_view in, std::u16string &out) {
    const std::size_t base = out.size();
    out.resize(base + in.size());  // never more code units than bytes
    char16_t *o = out.data() + base;
    const auto *p = reinterpret_cast<const unsigned char *>(in.data());
    const auto *const end = p + in.size();
    const bool ok = ascii::decodeMostlyAscii(
        p, end, o, [](auto &q, auto e, auto &w) { return decodeSequence(q, e, w); });
    if (!ok) {
        out.resize(base);
        return false;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return true;
}

void EncodeUtf8(std::u16string_view in, std::string &out) {
    const std::size_t base = out.size();
    out.resize(base + 3 * in.size());
    char *o = out.data() + base;
    const char16_t *p = in.data();
    ascii::encodeMostlyAscii(p, p + in.size(), o,
                             [](auto &q, auto, auto &w) { encodeUnit(*q++, w); });
    out.resize(static_cast<std::size_t>(o - out.data()));
}

void DecodeUtf16(std::string_view in, bool bigEndian, std::u16string &out) {
    const std::size_t n = in.size() / 2;
    if (n == 0)
        return;  // an empty view may have no data pointer to copy from
    const std::size_t base = out.size();
    out.resize(base + n);
    char16_t *o = out.data() + base;
    std::memcpy(o, in.data(), 2 * n);
    if (bigEndian != (std::endian::native == std::endian::big)) {
        for (std::size_t i = 0; i < n; ++i)
            o[i] = swapped(o[i]);
    }
}

void EncodeUtf16(std::u16string_view in, bool bigEndian, std::string &out) {
    if (in.empty())
        return;
    const std::size_t base = out.size();
    out.resize(base + 2 * in.size());
    char *o = out.data() + base;
    if (bigEndian == (std::endian::native == std::endian::big)) {
        std::memcpy(o, in.data(), 2 * in.size());
        return;
    }
    for (const char16_t u : in) {
        const char16_t s = swapped(u);
        std::memcpy(o, &s, 2);
        o += 2;
    }
}

}  // namespace tabrix
