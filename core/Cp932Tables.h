#pragma once

// Code page 932 tables, generated at build time from the C library's iconv "CP932"
// (core/gen/Cp932TableGen.cpp).

#include <cstdint>

namespace tabrix::cp932 {

/// kSingle value of a lead byte of a two-byte code; kDouble value of a pair that is no code.
constexpr std::uint16_t kLeadMark = 0xFFFF;
/// kSingle value of a byte that is no code (the replacement character itself).
constexpr std::uint16_t kInvalid = 0xFFFD;

/// UTF-16 code unit of each byte, kLeadMark or kInvalid.
extern const std::uint16_t kSingle[256];
/// UTF-16 code unit of each pair (lead, trail) at (lead - 0x80) * 256 + trail, or kLeadMark.
extern const std::uint16_t kDouble[128 * 256];
/// CP932 bytes of each UTF-16 code unit as first byte | second byte << 8, the second byte 0 for
/// a one-byte code (no trail byte is 0); '?' for a unit CP932 cannot hold (including every
/// surrogate).
extern const std::uint16_t kEncode[65536];

}  // namespace tabrix::cp932
