// Code page 932 <-> UTF-16 through the tables generated from the C library's iconv "CP932".

#include "core/AsciiRun.h"
#include "core/CharSet.h"
#include "core/Cp932Tables.h"

#include <cstdint>

namespace tabrix {

namespace {

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

using namespace cp932;

/// Decodes the character at `p`: a single byte, a pair, or U+FFFD for a byte that starts none.
inline void decodeChar(const unsigned char *&p, const unsigned char *end, char16_t *&o) {
    const unsigned b = *p;
    const std::uint16_t u = kSingle[b];
    if (u != kLeadMark) {
        *o++ = u;
        ++p;
        return;
    }
    if (end - p >= 2) {
        const std::uint16_t d = kDouble[(b - 0x80) << 8 | p[1]];
        if (d != kLeadMark) {
            *o++ = d;
            p += 2;
            return;
        }
    }
    *o++ = kInvalid;
    ++p;
}

/// Encodes the code unit at `p` (with its low surrogate, when it is a high one followed by it).
inline void encodeUnit(const char16_t *&p, const char16_t *end, char *&o) {
    const char16_t u = *p++;
    const std::uint16_t bytes = kEncode[u];
    // Both bytes are stored (the output holds two bytes per unit); the second counts only when
    // it is not 0, which spares a branch between one- and two-byte codes.
    o[0] = static_cast<char>(bytes & 0xFF);
    o[1] = static_cast<char>(bytes >> 8);
    o += (bytes >> 8) != 0 ? 2 : 1;
    // A surrogate pair is one character that CP932 cannot hold: one '?', not two.
    if (bytes == '?' && isHighSurrogate(u) && p < end && isLowSurrogate(*p))
        ++p;
}

}  // namespace

// Invalid input follows what a converter built on iconv does when it replaces instead of
// stopping: iconv reports the offending position, the converter writes U+FFFD and resumes one
// byte further on. So a byte that is no code, a lead byte whose trail makes no code, and a lead
// byte at the very end each give one U+FFFD, and the byte after a rejected lead byte is decoded
// anew (an ASCII trail therefore survives).
//
// Both directions take runs of ASCII sixteen bytes (eight units) at a time and the text between
// them character by character.
void DecodeCp932(std::string_view in, std::u16string &out) {
    const std::size_t base = out.size();
    out.resize(base + in.size());  // never more code units than bytes
    char16_t *o = out.data() + base;
    const auto *p = reinterpret_cast<const unsigned char *>(in.data());
    ascii::decodeMostlyAscii(p, p + in.size(), o, [](auto &q, auto e, auto &w) {
        decodeChar(q, e, w);
        return true;
    });
    out.resize(static_cast<std::size_t>(o - out.data()));
}

void EncodeCp932(std::u16string_view in, std::string &out) {
    const std::size_t base = out.size();
    out.resize(base + 2 * in.size());
    char *o = out.data() + base;
    const char16_t *p = in.data();
    ascii::encodeMostlyAscii(p, p + in.size(), o,
                             [](auto &q, auto e, auto &w) { encodeUnit(q, e, w); });
    out.resize(static_cast<std::size_t>(o - out.data()));
}

}  // namespace tabrix
