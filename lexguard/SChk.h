#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/// Counts the bytes of `text` that do not belong to character class `cls`.
///
/// `text` is a length-prefixed Shift-JIS string: one length byte n (0 to 255), then n bytes.
/// Classes: 10 digits, -10 digits with a sign in front, 11 digits with at most one ".",
/// -11 the same with a sign in front of at least one more byte, 16 hexadecimal digits,
/// 36 digits and Latin letters (16 and 36 ignore case).
/// Returns 0 for an empty text, 8002 for an unknown class, else the count of refused bytes.
__attribute__((visibility("default"))) int32_t SChk(const unsigned char *text, int32_t cls);

#ifdef __cplusplus
}
#endif
