/*
 * Counts the bytes of a length-prefixed string that fall outside a requested character class. The
 * length byte is read first and the text is copied into a local buffer. An empty text gives 0 and
 * an unknown class gives 8002; otherwise one pass counts the refused bytes. For classes 11 and -11
 * a dot counter accepts only the first '.'.
 */
#include "SChk.h"

#include <cstring>

namespace {

constexpr int32_t kUnknownClass = 8002;

bool isDigit(unsigned char b) {
    return b >= '0' && b <= '9';
}

bool isHex(unsigned char b) {
    return isDigit(b) || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f');
}

bool isAlnum(unsigned char b) {
    return isDigit(b) || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

bool isSign(unsigned char b) {
    return b == '+' || b == '-';
}

}  // namespace

extern "C" int32_t SChk(const unsigned char *text, int32_t cls) {
    if (text == nullptr)
        return 0;
    // Work on a private copy: the caller's text is never touched.
    unsigned char copy[256];
    const unsigned n = text[0];
    // The length byte is at most 255, so the n + 1 bytes always fit the 256-byte copy.
    std::memcpy(copy, text, n + 1u);
    if (n == 0)
        return 0;
    if (cls != 10 && cls != -10 && cls != 11 && cls != -11 && cls != 16 && cls != 36)
        return kUnknownClass;

    int32_t count = 0;
    int dots = 0;
    for (unsigned i = 1; i <= n; ++i) {
        const unsigned char b = copy[i];
        switch (cls) {
            case 10:
            case -10:
                if (!isDigit(b) && !(cls == -10 && i == 1 && isSign(b)))
                    ++count;
                break;
            case 11:
            case -11:
                if (isDigit(b))
                    break;
                if (b == '.') {
                    if (++dots > 1)
                        ++count;
                    break;
                }
                // -11 accepts a sign only as the first byte and only when more bytes follow: "+"
                // alone counts 1, and "+1.2.3" counts 1, for its second dot.
                if (!(cls == -11 && i == 1 && n >= 2 && isSign(b)))
                    ++count;
                break;
            case 16:
                if (!isHex(b))
                    ++count;
                break;
            case 36:
                if (!isAlnum(b))
                    ++count;
                break;
        }
    }
    return count;
}
