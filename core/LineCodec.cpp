// One line of a file in any of the six character sets, as the reader and the writer see it.

#include "core/AsciiRun.h"
#include "core/CharSet.h"
#include "core/Cp932Tables.h"
#include "core/JisPair.h"

#include <array>
#include <cstdint>

namespace tabrix {

namespace {

/// Shift-JIS bytes between the Japanese byte codes and code page 932; kept per thread so that
/// a line costs no allocation once the buffer has grown.
std::string &scratch() {
    thread_local std::string buffer;
    buffer.clear();
    return buffer;
}

/// Code page 932 decoding of every JIS X 0208 pair 0x21-0x7E x 0x21-0x7E (EUC-JP: 0xA1-0xFE)
/// through its Shift-JIS pair, or kLeadMark where code page 932 maps nothing; built on first use.
const std::array<std::uint16_t, 94 * 94> &jisPairs() {
    static const auto table = [] {
        std::array<std::uint16_t, 94 * 94> t{};
        for (int b = 0; b < 94; ++b) {
            for (int c = 0; c < 94; ++c) {
                const jis::BytePair s = jis::toSjis(static_cast<unsigned char>(0x21 + b),
                                                    static_cast<unsigned char>(0x21 + c));
                t[b * 94 + c] = cp932::kDouble[(s.first - 0x80) << 8 | s.second];
            }
        }
        return t;
    }();
    return table;
}

/// Decodes the EUC-JP character at `p` (not ASCII) when it is a JIS X 0208 pair that code page
/// 932 maps or a half-width katakana; false, taking nothing, for anything else.
inline bool decodeEucChar(const unsigned char *&p, const unsigned char *end, char16_t *&o,
                          const std::uint16_t *pairs) {
    if (end - p < 2)
        return false;
    const unsigned b = p[0] - 0xA1u;
    const unsigned t = p[1] - 0xA1u;
    std::uint16_t d;
    if (b < 94 && t < 94)
        d = pairs[b * 94 + t];
    else if (p[0] == 0x8E && t <= 0xDF - 0xA1)
        d = cp932::kSingle[p[1]];  // half-width katakana
    else
        return false;
    if (d == cp932::kLeadMark)
        return false;
    *o++ = d;
    p += 2;
    return true;
}

/// EUC-JP to UTF-16 exactly as ConvertJCodeFrom to Shift-JIS and DecodeCp932 would give, in one
/// pass where it can: ASCII, mapped JIS X 0208 pairs and half-width katakana are decoded
/// directly; from the first other byte on, the rest of the line takes the two steps. Each
/// character decoded directly is a whole unit of both steps, so they start on the same
/// boundaries as if they had run from the beginning.
void decodeEucLine(std::string_view bytes, std::u16string &out) {
    const std::size_t base = out.size();
    out.resize(base + bytes.size());  // never more code units than bytes
    char16_t *o = out.data() + base;
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *p = begin;
    const auto *const end = p + bytes.size();
    const std::uint16_t *const pairs = jisPairs().data();
    ascii::decodeMostlyAscii(
        p, end, o, [pairs](auto &q, auto e, auto &w) { return decodeEucChar(q, e, w, pairs); });
    out.resize(static_cast<std::size_t>(o - out.data()));
    if (p != end) {
        std::string &sjis = scratch();
        ConvertJCodeFromAppend(bytes.substr(static_cast<std::size_t>(p - begin)), JCodeEuc,
                               JCodeShiftJis, sjis);
        DecodeCp932(sjis, out);
    }
}

/// Continues a JIS line from byte `i` in the given state through Shift-JIS and code page 932.
void finishJisLine(std::string_view bytes, std::size_t i, bool twoByteMode, bool dataFirst,
                   std::u16string &out) {
    std::string &sjis = scratch();
    jis::appendSjis(bytes.substr(i), twoByteMode, dataFirst, sjis);
    DecodeCp932(sjis, out);
}

/// ISO-2022-JP reading: ConvertJCode to Shift-JIS, then code page 932. A line detected as JIS is
/// decoded in one pass while it holds ASCII in one-byte mode and mapped JIS X 0208 pairs in
/// two-byte mode; from the first other byte on, the rest takes the two steps from the state
/// reached (as for EUC-JP, each character decoded directly is a whole unit of both steps).
void decodeJisLine(std::string_view bytes, std::u16string &out) {
    const int code = DetectJCode(bytes);
    if (code == JCodeEuc) {
        decodeEucLine(bytes, out);
        return;
    }
    if (code != JCodeJis && code != JCodeJisOld) {
        DecodeCp932(bytes, out);  // kept as it is: Shift-JIS, undecided, ASCII or binary
        return;
    }
    const std::uint16_t *const pairs = jisPairs().data();
    const auto *const s = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    const std::size_t base = out.size();
    out.resize(base + n);
    char16_t *o = out.data() + base;
    bool twoByteMode = false;
    bool data = false;  // the byte at i follows an escape and is data, even an ESC
    std::size_t i = 0;
    while (i < n) {
        if (s[i] == 0x1B && !data) {
            const unsigned char kind = i + 1 < n ? s[i + 1] : 0;
            if (kind == '$')
                twoByteMode = true;
            else if (kind == '(')
                twoByteMode = false;
            i += 3;
            data = true;
            continue;
        }
        if (!twoByteMode && s[i] < 0x80) {
            *o++ = s[i++];
            data = false;
            continue;
        }
        if (twoByteMode && i + 1 < n) {
            const unsigned j1 = s[i] - 0x21u;
            const unsigned j2 = s[i + 1] - 0x21u;
            if (j1 < 94 && j2 < 94 && pairs[j1 * 94 + j2] != cp932::kLeadMark) {
                *o++ = pairs[j1 * 94 + j2];
                i += 2;
                data = false;
                continue;
            }
        }
        break;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    if (i < n)
        finishJisLine(bytes, i, twoByteMode, data, out);
}

}  // namespace

bool DecodeLine(int charSet, std::string_view bytes, std::u16string &out) {
    switch (charSet) {
        case CharSetShiftJis:
            DecodeCp932(bytes, out);
            return true;
        case CharSetEuc:
            decodeEucLine(bytes, out);
            return true;
        case CharSetJis:
            decodeJisLine(bytes, out);
            return true;
        case CharSetUtf16Le:
        case CharSetUtf16Be:
            DecodeUtf16(bytes, charSet == CharSetUtf16Be, out);
            return true;
        case CharSetUtf8:
            return DecodeUtf8Line(bytes, out);
        default:
            return false;
    }
}

void EncodeLine(int charSet, std::u16string_view text, std::string &out) {
    switch (charSet) {
        case CharSetShiftJis:
            EncodeCp932(text, out);
            break;
        case CharSetEuc:
        case CharSetJis: {
            std::string &sjis = scratch();
            EncodeCp932(text, sjis);
            ConvertJCodeFromAppend(sjis, JCodeShiftJis, charSet == CharSetEuc ? JCodeEuc : JCodeJis,
                                   out);
            break;
        }
        case CharSetUtf16Le:
        case CharSetUtf16Be:
            EncodeUtf16(text, charSet == CharSetUtf16Be, out);
            break;
        case CharSetUtf8:
            EncodeUtf8(text, out);
            break;
        default:
            break;
    }
}

}  // namespace tabrix
