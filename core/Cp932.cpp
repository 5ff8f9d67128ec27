// Code page 932 <-> UTF-16 through the tables generated from the C library's iconv "CP932".

#include "core/CharSet.h"
#include "core/Cp932Tables.h"

#include <cstdint>
#include <cstring>

namespace tabrix {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

// Invalid input follows what a converter built on iconv does when it replaces instead of
// stopping: iconv reports the offending position, the converter writes U+FFFD and resumes one
// byte further on. So a byte that is no code, a lead byte whose trail makes no code, and a lead
// byte at the very end each give one U+FFFD, and the byte after a rejected lead byte is decoded
// anew (an ASCII trail therefore survives).
void DecodeCp932(std::string_view in, std::u16string &out) {
    using namespace cp932;
    const std::size_t base = out.size();
    out.resize(base + in.size());  // never more code units than bytes
    char16_t *o = out.data() + base;
    const auto *p = reinterpret_cast<const unsigned char *>(in.data());
    const auto *const end = p + in.size();
    while (p < end) {
        if (*p < 0x80) {
            std::uint64_t w;
            while (end - p >= 8 && (std::memcpy(&w, p, 8), (w & kHighBits) == 0)) {
                for (int k = 0; k < 8; ++k)
                    o[k] = p[k];
                o += 8;
                p += 8;
            }
            if (p == end)
                break;
        }
        const unsigned b = *p;
        const std::uint16_t u = kSingle[b];
        if (u != kLeadMark) {
            *o++ = u;
            ++p;
            continue;
        }
        if (end - p >= 2) {
            const std::uint16_t d = kDouble[kLeadRow[b]][p[1]];
            if (d != kLeadMark) {
                *o++ = d;
                p += 2;
                continue;
            }
        }
        *o++ = kInvalid;
        ++p;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
}

void EncodeCp932(std::u16string_view in, std::string &out) {
    using namespace cp932;
    const std::size_t base = out.size();
    out.resize(base + 2 * in.size());
    char *o = out.data() + base;
    const char16_t *p = in.data();
    const char16_t *const end = p + in.size();
    while (p < end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            *o++ = static_cast<char>(u);
            continue;
        }
        const std::uint16_t c = kEncode[u];
        if (c >= 0x100) {
            *o++ = static_cast<char>(c >> 8);
            *o++ = static_cast<char>(c & 0xFF);
            continue;
        }
        *o++ = static_cast<char>(c);
        // A surrogate pair is one character that CP932 cannot hold: one '?', not two.
        if (isHighSurrogate(u) && p < end && isLowSurrogate(*p))
            ++p;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
}

}  // namespace tabrix
