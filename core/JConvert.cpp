// Detection of and conversion between Shift-JIS, EUC-JP and ISO-2022-JP on byte strings, and
// the newline conventions of byte strings.
//
// Wherever a rule takes "the byte and the next one" and the string ends after the first, the
// lone byte is copied unchanged: nothing is read past the end, and no byte silently vanishes.

#include "core/AsciiRun.h"
#include "core/CharSet.h"
#include "core/JisPair.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tabrix {

namespace {

using Byte = unsigned char;

constexpr Byte kEsc = 0x1B;
constexpr Byte kSs2 = 0x8E;  // EUC-JP prefix of a half-width katakana
constexpr Byte kVoiced = 0xDE;
constexpr Byte kSemiVoiced = 0xDF;

bool in(unsigned b, unsigned lo, unsigned hi) {
    return b >= lo && b <= hi;
}

bool isHalfKana(unsigned b) {
    return in(b, 0xA1, 0xDF);
}

// JIS X 0208 code of each half-width katakana byte 0xA1..0xDF.
constexpr std::uint16_t kKanaToJis[63] = {
    0x2123, 0x2156, 0x2157, 0x2122, 0x2126, 0x2572, 0x2521, 0x2523, 0x2525, 0x2527, 0x2529,
    0x2563, 0x2565, 0x2567, 0x2543, 0x213C, 0x2522, 0x2524, 0x2526, 0x2528, 0x252A, 0x252B,
    0x252D, 0x252F, 0x2531, 0x2533, 0x2535, 0x2537, 0x2539, 0x253B, 0x253D, 0x253F, 0x2541,
    0x2544, 0x2546, 0x2548, 0x254A, 0x254B, 0x254C, 0x254D, 0x254E, 0x254F, 0x2552, 0x2555,
    0x2558, 0x255B, 0x255E, 0x255F, 0x2560, 0x2561, 0x2562, 0x2564, 0x2566, 0x2568, 0x2569,
    0x256A, 0x256B, 0x256C, 0x256D, 0x256F, 0x2573, 0x212B, 0x212C,
};

/// JIS code of kana `k` merged with the voicing mark `m`, or 0 when the two do not merge.
std::uint16_t voicedKana(Byte k, Byte m) {
    const std::uint16_t plain = kKanaToJis[k - 0xA1];
    if (m == kVoiced) {
        if (k == 0xB3)
            return 0x2574;  // ヴ
        if (in(k, 0xB6, 0xC4) || in(k, 0xCA, 0xCE))
            return plain + 1;
    } else if (m == kSemiVoiced && in(k, 0xCA, 0xCE)) {
        return plain + 2;
    }
    return 0;
}

char *jisToSjis(Byte j1, Byte j2, char *o) {
    const jis::BytePair s = jis::toSjis(j1, j2);
    o[0] = static_cast<char>(s.first);
    o[1] = static_cast<char>(s.second);
    return o + 2;
}

char *put(char *o, Byte a, Byte b, Byte c) {
    o[0] = static_cast<char>(a);
    o[1] = static_cast<char>(b);
    o[2] = static_cast<char>(c);
    return o + 3;
}

/// How many input bytes a step took and where its output ends. (Output pointers are passed by
/// value: a char store through a pointer held in memory would force it to be reloaded.)
struct Step {
    std::size_t took;
    char *o;
};

// ---- reading ISO-2022-JP ----

/// Walks JIS text: every ESC is a three-byte escape whose second byte '$' selects two-byte
/// mode and '(' one-byte mode; the byte after the escape is data even when it is another ESC.
/// One-byte mode copies; two-byte mode hands the text at a position to `twoByte`, which writes
/// it and returns a Step.
/// Where a walk over JIS text starts: in which mode, and whether the first byte is data because
/// an escape has just been skipped.
struct JisState {
    bool twoByteMode = false;
    bool dataFirst = false;
};

template <class TwoByte>
char *fromJis(const Byte *s, std::size_t n, char *o, TwoByte twoByte, JisState state = {}) {
    bool twoByteMode = state.twoByteMode;
    bool data = state.dataFirst;  // the byte at i is data, even an ESC
    std::size_t i = 0;
    while (i < n) {
        if (data) {
            data = false;
            if (twoByteMode) {
                const Step step = twoByte(s, i, n, o);
                i += step.took;
                o = step.o;
            } else {
                *o++ = static_cast<char>(s[i++]);
            }
            continue;
        }
        if (s[i] == kEsc) {
            const Byte kind = i + 1 < n ? s[i + 1] : 0;
            if (kind == '$')
                twoByteMode = true;
            else if (kind == '(')
                twoByteMode = false;
            i += 3;
            data = true;
            continue;
        }
        // The text up to the next escape is all in the current mode. (A pair may take that
        // escape as its second byte, as a pair takes whatever byte follows.)
        const void *esc = std::memchr(s + i, kEsc, n - i);
        const std::size_t stop =
            esc ? static_cast<std::size_t>(static_cast<const Byte *>(esc) - s) : n;
        if (twoByteMode) {
            while (i < stop) {
                const Step step = twoByte(s, i, n, o);
                i += step.took;
                o = step.o;
            }
        } else {
            std::memcpy(o, s + i, stop - i);
            o += stop - i;
            i = stop;
        }
    }
    return o;
}

char *jisToSjisFrom(const Byte *s, std::size_t n, char *o, JisState state) {
    return fromJis(
        s, n, o,
        [](const Byte *t, std::size_t i, std::size_t len, char *w) {
            if (i + 1 >= len) {
                *w = static_cast<char>(t[i]);
                return Step{1, w + 1};
            }
            return Step{2, jisToSjis(t[i], t[i + 1], w)};
        },
        state);
}

char *jisToSjisText(const Byte *s, std::size_t n, char *o) {
    return jisToSjisFrom(s, n, o, {});
}

char *jisToEucText(const Byte *s, std::size_t n, char *o) {
    return fromJis(s, n, o, [](const Byte *t, std::size_t i, std::size_t, char *w) {
        const Byte b = t[i];
        *w = static_cast<char>(b <= 0x20 || b > 0x7E ? b : b | 0x80);
        return Step{1, w + 1};
    });
}

// ---- between EUC-JP and Shift-JIS ----

char *eucToSjisText(const Byte *s, std::size_t n, char *o) {
    const Byte *p = s;
    const Byte *const end = s + n;
    while (p < end) {
        const Byte b = *p;
        if (b < 0x80) {
            *o++ = static_cast<char>(b);
            p = ascii::copy(p + 1, end, o);
        } else if (b == 0x80 || b == 0xFF || end - p < 2) {
            *o++ = static_cast<char>(b);
            ++p;
        } else if (b == kSs2) {
            *o++ = static_cast<char>(p[1]);  // half-width katakana stays half-width
            p += 2;
        } else {
            o = jisToSjis(b & 0x7F, p[1] & 0x7F, o);
            p += 2;
        }
    }
    return o;
}

char *sjisToEucText(const Byte *s, std::size_t n, char *o) {
    const Byte *p = s;
    const Byte *const end = s + n;
    while (p < end) {
        const Byte b = *p;
        if (b < 0x80) {
            *o++ = static_cast<char>(b);
            p = ascii::copy(p + 1, end, o);
        } else if (isHalfKana(b)) {
            o[0] = static_cast<char>(kSs2);
            o[1] = static_cast<char>(b);
            o += 2;
            ++p;
        } else if (end - p < 2) {
            *o++ = static_cast<char>(b);
            ++p;
        } else {
            const jis::BytePair j = jis::fromSjis(b, p[1]);
            o[0] = static_cast<char>(j.first | 0x80);
            o[1] = static_cast<char>(j.second | 0x80);
            o += 2;
            p += 2;
        }
    }
    return o;
}

// ---- writing ISO-2022-JP from EUC-JP or Shift-JIS ----

struct EucSource {
    /// Length of the half-width katakana at `i` (0 when there is none) and its kana byte.
    static std::size_t kanaAt(const Byte *s, std::size_t i, std::size_t n, Byte &k) {
        if (s[i] != kSs2 || i + 1 >= n || !isHalfKana(s[i + 1]))
            return 0;
        k = s[i + 1];
        return 2;
    }
    static jis::BytePair pairToJis(Byte a, Byte b) {
        return {static_cast<Byte>(a & 0x7F), static_cast<Byte>(b & 0x7F)};
    }
};

struct SjisSource {
    static std::size_t kanaAt(const Byte *s, std::size_t i, std::size_t, Byte &k) {
        if (!isHalfKana(s[i]))
            return 0;
        k = s[i];
        return 1;
    }
    static jis::BytePair pairToJis(Byte a, Byte b) { return jis::fromSjis(a, b); }
};

/// Writes the JIS pair of the eight-bit character at `i`. A half-width katakana becomes
/// full-width, merged with a following voicing mark that fits.
template <class Source>
Step writeJisChar(const Byte *s, std::size_t i, std::size_t n, char *o) {
    Byte k = 0;
    if (const std::size_t len = Source::kanaAt(s, i, n, k)) {
        std::uint16_t code = kKanaToJis[k - 0xA1];
        std::size_t took = len;
        Byte mark = 0;
        const std::size_t markLen = i + len < n ? Source::kanaAt(s, i + len, n, mark) : 0;
        if (markLen != 0) {
            if (const std::uint16_t merged = voicedKana(k, mark)) {
                code = merged;
                took += markLen;
            }
        }
        o[0] = static_cast<char>(code >> 8);
        o[1] = static_cast<char>(code & 0xFF);
        return {took, o + 2};
    }
    if (i + 1 >= n) {
        o[0] = static_cast<char>(s[i]);
        return {1, o + 1};
    }
    const jis::BytePair j = Source::pairToJis(s[i], s[i + 1]);
    o[0] = static_cast<char>(j.first);
    o[1] = static_cast<char>(j.second);
    return {2, o + 2};
}

/// EUC-JP or Shift-JIS to JIS: ESC $ B before eight-bit text, ESC ( J before any other byte
/// that follows two-byte text and at the end, so that the result always ends in one-byte mode.
template <class Source>
char *toJisText(const Byte *s, std::size_t n, char *o) {
    bool twoByteMode = false;
    std::size_t i = 0;
    while (i < n) {
        if (s[i] >= 0x80) {
            if (!twoByteMode)
                o = put(o, kEsc, '$', 'B');
            twoByteMode = true;
            const Step step = writeJisChar<Source>(s, i, n, o);
            i += step.took;
            o = step.o;
        } else {
            if (twoByteMode)
                o = put(o, kEsc, '(', 'J');
            twoByteMode = false;
            *o++ = static_cast<char>(s[i++]);
            i = static_cast<std::size_t>(ascii::copy(s + i, s + n, o) - s);
        }
    }
    if (twoByteMode)
        o = put(o, kEsc, '(', 'J');
    return o;
}

using Converter = char *(*)(const Byte *, std::size_t, char *);

struct Route {
    Converter convert;   ///< nullptr: copy unchanged
    std::size_t growth;  ///< output bytes per input byte at most (plus kSlack)
};
constexpr std::size_t kSlack = 3;  // the closing escape

Route route(int source, int target) {
    if (source < JCodeJis || source == target || source == JCodeEucOrSjis)
        return {nullptr, 1};
    const bool fromJisCode = source == JCodeJis || source == JCodeJisOld;
    switch (target) {
        case JCodeJis:
            if (source == JCodeEuc)
                return {toJisText<EucSource>, 5};
            if (source == JCodeShiftJis)
                return {toJisText<SjisSource>, 5};
            break;
        case JCodeEuc:
            if (fromJisCode)
                return {jisToEucText, 1};
            if (source == JCodeShiftJis)
                return {sjisToEucText, 2};
            break;
        case JCodeShiftJis:
            if (fromJisCode)
                return {jisToSjisText, 1};
            if (source == JCodeEuc)
                return {eucToSjisText, 1};
            break;
        default:
            break;
    }
    return {nullptr, 1};
}

}  // namespace

void jis::appendSjis(std::string_view text, bool twoByteMode, bool dataFirst, std::string &out) {
    const std::size_t base = out.size();
    out.resize(base + text.size());
    char *end = jisToSjisFrom(reinterpret_cast<const Byte *>(text.data()), text.size(),
                              out.data() + base, {twoByteMode, dataFirst});
    out.resize(static_cast<std::size_t>(end - out.data()));
}

int DetectJCode(std::string_view str) {
    const auto *s = reinterpret_cast<const Byte *>(str.data());
    const std::size_t len = str.size();
    // The binary test and the scan both stop before the last byte.
    const std::size_t binaryEnd = std::min<std::size_t>(512, len == 0 ? 0 : len - 1);
    std::size_t i = 0;
    for (; i + 8 <= binaryEnd; i += 8) {
        const std::uint64_t w = ascii::load8(s + i);
        if (ascii::anyBelow(w, 0x08) || ascii::anyEqual(w, 0xFF))
            return JCodeBinary;
    }
    for (; i < binaryEnd; ++i) {
        if (s[i] < 0x08 || s[i] == 0xFF)
            return JCodeBinary;
    }
    int code = JCodeAscii;
    i = 0;
    // Inside the loop s[i + 1] always exists; the only look further is ESC $ x, where a
    // missing x reads as 0 and decides nothing.
    while ((code == JCodeAscii || code == JCodeEucOrSjis) && i + 1 < len) {
        // Blocks of bytes 0x08-0x7F other than ESC decide nothing.
        while (i + 9 <= len) {
            const std::uint64_t w = ascii::load8(s + i);
            if ((w & ascii::kHighBits) != 0 || ascii::anyBelow(w, 0x08) || ascii::anyEqual(w, kEsc))
                break;
            i += 8;
        }
        if (i + 1 >= len)
            break;
        const Byte b = s[i];
        const Byte n = s[i + 1];
        std::size_t last = i;  // the last byte looked at
        if (b == kEsc) {
            last = i + 1;
            if (n == '$') {
                last = i + 2;
                const Byte kind = i + 2 < len ? s[i + 2] : 0;
                if (kind == 'B')
                    code = JCodeJis;
                else if (kind == '@')
                    code = JCodeJisOld;
            }
        } else if (b < 0x08 || b == 0xFF) {
            code = JCodeBinary;
        } else if (in(b, 0x81, 0x8D) || in(b, 0x8F, 0x9F)) {
            code = JCodeShiftJis;
        } else if (b == kSs2) {
            last = i + 1;
            if (in(n, 0x40, 0x7E) || in(n, 0x80, 0xA0) || in(n, 0xE0, 0xFC))
                code = JCodeShiftJis;
            else if (isHalfKana(n))
                code = JCodeEucOrSjis;
        } else if (isHalfKana(b)) {
            last = i + 1;
            if (in(n, 0xF0, 0xFE)) {
                code = JCodeEuc;
            } else if (isHalfKana(n)) {
                code = JCodeEucOrSjis;
            } else if (in(n, 0xE0, 0xEF)) {
                // Half-width katakana followed by a Shift-JIS lead byte, or an EUC-JP pair:
                // the bytes that follow decide.
                code = JCodeEucOrSjis;
                std::size_t j = i + 1;
                while (j < len && s[j] >= 0x40 && code == JCodeEucOrSjis) {
                    if (in(s[j], 0x81, 0x8D) || in(s[j], 0x8F, 0x9C))
                        code = JCodeShiftJis;
                    else if (in(s[j], 0xFD, 0xFE))
                        code = JCodeEuc;
                    ++j;
                }
                last = std::min(j, len - 1);
            } else if (n <= 0x9F) {
                code = JCodeShiftJis;
            }
        } else if (in(b, 0xE0, 0xEF)) {
            last = i + 1;
            if (in(n, 0x40, 0x7E) || in(n, 0x80, 0xA0))
                code = JCodeShiftJis;
            else if (in(n, 0xFD, 0xFE))
                code = JCodeEuc;
            else if (in(n, 0xA1, 0xFC))
                code = JCodeEucOrSjis;
        } else if (in(b, 0xF0, 0xFE)) {
            code = JCodeEuc;
        }
        i = last + 1;
    }
    return code;
}

void ConvertJCodeFromAppend(std::string_view s, int source, int target, std::string &out) {
    const Route r = route(source, target);
    if (r.convert == nullptr) {
        out.append(s);
        return;
    }
    const std::size_t base = out.size();
    out.resize(base + r.growth * s.size() + kSlack);
    char *end = r.convert(reinterpret_cast<const Byte *>(s.data()), s.size(), out.data() + base);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void ConvertJCodeAppend(std::string_view s, int target, std::string &out) {
    ConvertJCodeFromAppend(s, DetectJCode(s), target, out);
}

std::string ConvertJCodeFrom(std::string_view s, int source, int target) {
    std::string out;
    ConvertJCodeFromAppend(s, source, target, out);
    return out;
}

std::string ConvertJCode(std::string_view s, int target) {
    std::string out;
    ConvertJCodeAppend(s, target, out);
    return out;
}

int DetectNewline(std::string_view s) {
    const std::size_t at = s.find_first_of("\r\n");
    if (at == std::string_view::npos)
        return 0;
    if (s[at] == '\n')
        return 3;
    return at + 1 < s.size() && s[at + 1] == '\n' ? 1 : 2;
}

// Every occurrence of the detected sequence is replaced. (When CR LF is detected, a CR without
// its LF is left alone rather than taking the next byte with it, which would lose that byte.)
std::string ConvertNewline(std::string_view s, int target) {
    static constexpr std::string_view kSequences[] = {{}, "\r\n", "\r", "\n"};
    const int from = DetectNewline(s);
    if (from == 0 || from == target || target < 1 || target > 3)
        return std::string(s);
    const std::string_view seq = kSequences[from];
    const std::string_view to = kSequences[target];
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    std::size_t pos = 0;
    for (std::size_t at; (at = s.find(seq, pos)) != std::string_view::npos; pos = at + seq.size()) {
        out.append(s.substr(pos, at - pos));
        out.append(to);
    }
    out.append(s.substr(pos));
    return out;
}

}  // namespace tabrix
