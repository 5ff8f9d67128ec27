/*
 * Tests the Unicode side and the per-line codecs: DecodeUtf8Line with its accept and reject rules,
 * EncodeUtf8 for every code unit, both UTF-16 byte orders, CharSetName, and EncodeLine with
 * DecodeLine for all six sets. Each decode and encode is given a non-empty buffer to show it
 * appends, and on failure leaves it as it was. A brute-force test checks that the one-pass EUC-JP
 * and ISO-2022-JP readers agree with converting to Shift-JIS and then decoding code page 932.
 */
#include "core/CharSet.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>

using namespace tabrix;
using namespace std::string_literals;

namespace {

struct Utf8Case {
    const char *what;
    std::string bytes;
    bool ok;
    std::u16string text;
};

// Lone surrogates in three bytes each are accepted and pair up, and an overlong two-byte form
// passes by the bit rule, while overlong or too-high four-byte forms, F5 and FF are refused.
TEST(Utf8, DecodesLines) {
    const Utf8Case cases[] = {
        {"empty", "", true, u""},
        {"ASCII past the fast path", "abcdefghijklmnopqrstu,vwxyz", true,
         u"abcdefghijklmnopqrstu,vwxyz"},
        {"two bytes", "\xC3\xA9", true, u"\u00E9"},
        {"three bytes after a long ASCII run", "abcdefghij\xE3\x81\x82", true, u"abcdefghij\u3042"},
        {"byte-order mark is kept", "\xEF\xBB\xBFz", true, u"\uFEFFz"},
        {"NUL bytes", "a\0b"s, true, u"a\0b"s},
        {"surrogates in three bytes each", "\xED\xA0\xBD\xED\xB8\x80", true, u"\U0001F600"},
        {"four bytes give the pair", "x\xF0\x9F\x98\x80", true, u"x\U0001F600"},
        {"highest four-byte character", "\xF4\x8F\xBF\xBF", true, u"\U0010FFFF"},
        {"overlong two bytes by the bit rule", "\xC0\xAF", true, u"/"},
        {"cut off at the end", "a\xE3\x81", false, u""},
        {"lead byte at the end", "a\xC3", false, u""},
        {"missing continuation", "\xE3\x81xyz", false, u""},
        {"continuation without lead", "a\x80z", false, u""},
        {"continuation BF without lead", "\xBF", false, u""},
        {"four bytes cut off", "\xF0\x9F\x98", false, u""},
        {"four bytes above U+10FFFF", "\xF4\x90\x80\x80", false, u""},
        {"overlong four bytes", "\xF0\x80\x80\x80", false, u""},
        {"F5", "\xF5\x80\x80\x80", false, u""},
        {"FF", "a\xFF", false, u""},
    };
    for (const auto &c : cases) {
        std::u16string text = u"<";
        EXPECT_EQ(DecodeUtf8Line(c.bytes, text), c.ok) << c.what;
        EXPECT_EQ(text, u"<" + c.text) << c.what;
    }
}

// Every code unit is written on its own in one to three bytes (as QString writes the ones that
// are characters) and read back.
TEST(Utf8, EveryCodeUnitRoundTrips) {
    // Lengths are 1 byte below 0x80, 2 below 0x800, else 3, lone surrogates included; QString is
    // the reference only outside the surrogate range.
    for (int u = 0; u <= 0xFFFF; ++u) {
        const char16_t unit = static_cast<char16_t>(u);
        std::string bytes;
        EncodeUtf8(std::u16string_view(&unit, 1), bytes);
        ASSERT_EQ(bytes.size(), u < 0x80 ? 1u : u < 0x800 ? 2u : 3u) << u;
        if (u < 0xD800 || u > 0xDFFF) {
            ASSERT_EQ(bytes, QString(QChar(unit)).toUtf8().toStdString()) << u;
        }
        std::u16string back;
        ASSERT_TRUE(DecodeUtf8Line(bytes, back));
        ASSERT_EQ(back, std::u16string(1, unit));
    }
}

TEST(Utf8, SurrogatePairIsWrittenAsTwoThreeByteSequences) {
    std::string bytes;
    EncodeUtf8(u"a\U0001F600", bytes);
    EXPECT_EQ(bytes, "a\xED\xA0\xBD\xED\xB8\x80");
}

TEST(Utf16, DecodesAndEncodesBothByteOrders) {
    std::u16string text;
    DecodeUtf16("A\0\x42\x30\x7F"s, false, text);  // the odd last byte is ignored
    EXPECT_EQ(text, u"A\u3042");
    // The second decode appends to the first text, and the encodes put the little-endian bytes
    // before the big-endian ones.
    DecodeUtf16("\0A\x30\x42"s, true, text);
    EXPECT_EQ(text, u"A\u3042A\u3042");
    std::string bytes;
    EncodeUtf16(u"A\u3042", false, bytes);
    EncodeUtf16(u"A\u3042", true, bytes);
    EXPECT_EQ(bytes, "A\0\x42\x30\0A\x30\x42"s);
}

TEST(CharSetName, NamesTheSixSets) {
    const char *names[kCharSetCount] = {
        "日本語Shift-JIS",
        "日本語EUC",
        "日本語JIS（ISO-2022-JP）",
        "Unicode（UTF16-LittleEndian）",
        "Unicode（UTF16-BigEndian）",
        "Unicode（UTF8）",
    };
    for (int i = 0; i < kCharSetCount; ++i)
        EXPECT_EQ(CharSetName(i), QString::fromUtf8(names[i]));
    // An index equal to kCharSetCount gives an empty name.
    EXPECT_TRUE(CharSetName(kCharSetCount).isEmpty());
}

// ---- lines as the reader and the writer see them ----

struct LineCase {
    int charSet;
    std::u16string text;
    std::string bytes;    ///< what EncodeLine writes
    std::u16string read;  ///< what DecodeLine reads back
};

// Only JIS changes text on the way back: the half-width kana it writes as full-width read back
// full-width, and pure ASCII gets no escapes.
TEST(Line, EncodesAndDecodesEverySet) {
    const std::u16string mixed = u"ID,亜 \"①\",ｶﾞ～";
    const LineCase cases[] = {
        {CharSetShiftJis, mixed, "ID,\x88\x9F \"\x87\x40\",\xB6\xDE\x81\x60", mixed},
        {CharSetEuc, mixed, "ID,\xB0\xA1 \"\xAD\xA1\",\x8E\xB6\x8E\xDE\xA1\xC1", mixed},
        {CharSetJis, mixed, "ID,\x1B$B0!\x1B(J \"\x1B$B-!\x1B(J\",\x1B$B%,!A\x1B(J",
         u"ID,亜 \"①\",ガ～"},
        {CharSetUtf16Le, u"A\u3042", "A\0\x42\x30"s, u"A\u3042"},
        {CharSetUtf16Be, u"A\u3042", "\0A\x30\x42"s, u"A\u3042"},
        {CharSetUtf8, u"A\u3042\U0001F600", "A\xE3\x81\x82\xED\xA0\xBD\xED\xB8\x80",
         u"A\u3042\U0001F600"},
        // the writer knows its bytes are Shift-JIS, even where the detector cannot tell
        {CharSetEuc, u"ｶﾀｶﾅ", "\x8E\xB6\x8E\xC0\x8E\xB6\x8E\xC5", u"ｶﾀｶﾅ"},
        {CharSetJis, u"ｶﾀｶﾅ", "\x1B$B%+%?%+%J\x1B(J", u"カタカナ"},
        {CharSetJis, u"plain", "plain", u"plain"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.charSet);
        std::string bytes = "<";
        EncodeLine(c.charSet, c.text, bytes);
        EXPECT_EQ(bytes, "<" + c.bytes);
        std::u16string read = u"<";
        EXPECT_TRUE(DecodeLine(c.charSet, c.bytes, read));
        EXPECT_EQ(read, u"<" + c.read);
    }
}

// With CharSetJis each line is detected on its own; an undecided line is read as Shift-JIS.
TEST(Line, JisReaderConvertsEachLineByItsOwnCode) {
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"\xA4\xA2\xA4\xF3", u"あん"},   // EUC-JP
        {"\x82\xA0\x82\xF1", u"あん"},   // Shift-JIS
        {"\xB1\xB2", u"ｱｲ"},             // undecided: kept as Shift-JIS
        {"\x1B$B$\"$s\x1B(B", u"あん"},  // ISO-2022-JP
    };
    for (const auto &c : cases) {
        std::u16string text;
        EXPECT_TRUE(DecodeLine(CharSetJis, c.bytes, text));
        EXPECT_EQ(text, c.text);
    }
}

// The EUC-JP and ISO-2022-JP readers decode in one pass where they can; they must give what the
// two steps give (conversion to Shift-JIS, then code page 932) for every pair of bytes, in
// surroundings that take both the one-pass and the two-step ways.
TEST(Line, JapaneseLinesDecodeAsThroughShiftJis) {
    // EUC lines are converted from a known source, while JIS lines go through detection, matching
    // what DecodeLine does for each set.
    const auto twoSteps = [](int charSet, const std::string &line) {
        const std::string sjis = charSet == CharSetEuc
                                     ? ConvertJCodeFrom(line, JCodeEuc, JCodeShiftJis)
                                     : ConvertJCode(line, JCodeShiftJis);
        std::u16string text;
        DecodeCp932(sjis, text);
        return text;
    };
    for (int b1 = 0; b1 <= 0xFF; ++b1) {
        for (int b2 = 0; b2 <= 0xFF; ++b2) {
            const std::string pair{static_cast<char>(b1), static_cast<char>(b2)};
            // Four settings for each pair: alone, after a long ASCII run next to an EUC pair,
            // inside an escaped two-byte run, and after a run left open at the end; 65536 pairs ×
            // 4 × 2 sets = 524288 decodes.
            const std::string lines[] = {
                pair,
                "abcdefghijklmnop" + pair + "\xA4\xA2" + pair,
                "\x1B$B" + pair + "0!\x1B(Bx" + pair,
                "a\x1B$B0!" + pair,
            };
            for (const int charSet : {CharSetEuc, CharSetJis}) {
                for (const std::string &line : lines) {
                    std::u16string text;
                    ASSERT_TRUE(DecodeLine(charSet, line, text));
                    ASSERT_EQ(text, twoSteps(charSet, line)) << charSet << " " << b1 << " " << b2;
                }
            }
        }
    }
}

// A failed UTF-8 line and set numbers out of range (kCharSetCount, -1) return false and append
// nothing; EncodeLine with a bad set writes nothing either.
TEST(Line, UnreadableLinesAppendNothing) {
    std::u16string text = u"x";
    EXPECT_FALSE(DecodeLine(CharSetUtf8, "a\xE3\x81", text));
    EXPECT_FALSE(DecodeLine(kCharSetCount, "abc", text));
    EXPECT_FALSE(DecodeLine(-1, "abc", text));
    EXPECT_EQ(text, u"x");
    std::string bytes = "y";
    EncodeLine(kCharSetCount, u"abc", bytes);
    EXPECT_EQ(bytes, "y");
}

}  // namespace
