#pragma once

// JIS helpers shared by the converters: the published JIS X 0208 <-> Shift_JIS arithmetic on one
// two-byte character (bytes wrap modulo 256 for input outside the code ranges, so that any bytes
// give some pair), and the JIS to Shift-JIS conversion from a given state.

#include <string>
#include <string_view>

namespace tabrix::jis {

struct BytePair {
    unsigned char first;
    unsigned char second;
};

constexpr BytePair toSjis(unsigned char j1, unsigned char j2) {
    const auto s1 = static_cast<unsigned char>((j1 + 1) / 2 + (j1 < 0x5F ? 0x70 : 0xB0));
    if (j1 % 2 == 0)
        return {s1, static_cast<unsigned char>(j2 + 0x7E)};
    return {s1, static_cast<unsigned char>(j2 <= 0x5F ? j2 + 0x1F : j2 + 0x20)};
}

constexpr BytePair fromSjis(unsigned char s1, unsigned char s2) {
    const auto j1 = static_cast<unsigned char>(2 * (s1 - (s1 < 0xA0 ? 0x70 : 0xB0)));
    if (s2 < 0x9F)
        return {static_cast<unsigned char>(j1 - 1),
                static_cast<unsigned char>(s2 - (s2 > 0x7F ? 0x20 : 0x1F))};
    return {j1, static_cast<unsigned char>(s2 - 0x7E)};
}

/// Appends the Shift-JIS conversion of ISO-2022-JP text as ConvertJCodeFrom makes it, but read
/// from the given state: in two-byte mode or not, and with the first byte taken as data (as
/// after an escape) or not.
void appendSjis(std::string_view text, bool twoByteMode, bool dataFirst, std::string &out);

}  // namespace tabrix::jis
