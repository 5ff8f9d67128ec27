/*
 * Tests the Japanese byte-code layer: DetectJCode classifying raw bytes, ConvertJCode and
 * ConvertJCodeFrom moving text between JIS, Shift-JIS and EUC-JP, their append forms, and
 * DetectNewline with ConvertNewline. Most tests are tables of cases run in a loop with a label
 * printed on failure. Every JIS X 0208 cell that code page 932 decodes is round-tripped through
 * all three codes, and half-width katakana converted to JIS are checked against Unicode's
 * compatibility normalization, read back through Shift-JIS and DecodeCp932.
 */
#include "core/CharSet.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>

using namespace tabrix;
using namespace std::string_literals;

namespace {

// A source of -1 makes convert() call ConvertJCode, which detects the source itself.
constexpr int kDetect = -1;  // ConvertJCode instead of ConvertJCodeFrom

std::string convert(const std::string &s, int source, int target) {
    return source == kDetect ? ConvertJCode(s, target) : ConvertJCodeFrom(s, source, target);
}

// The escapes that open and close each two-byte run in JIS output, as every JIS case shows.
const std::string kToJis = "\x1B$B";
const std::string kToRoman = "\x1B(J";

struct DetectCase {
    const char *what;
    std::string bytes;
    int code;
};

// The rules in the table: empty input is ASCII, an escape before eight-bit bytes makes it JIS, a
// cut-off escape or a lone last byte decides nothing, a control byte makes it binary even after
// 600 bytes, and some pairs stay undecided between EUC-JP and Shift-JIS.
TEST(DetectJCode, Classifies) {
    const DetectCase cases[] = {
        {"empty", "", JCodeAscii},
        {"ASCII only", "plain, text\r\n", JCodeAscii},
        {"ESC $ B before eight-bit bytes", "ab\x1B$B0!\x1B(B\x88\x9F", JCodeJis},
        {"ESC $ @", "\x1B$@0!", JCodeJisOld},
        {"ESC $ cut off by the end", "ab\x1B$", JCodeAscii},
        {"control byte", "a\x01z", JCodeBinary},
        {"0xFF", "a\xFFz", JCodeBinary},
        {"the last byte decides nothing", "ab\xFF", JCodeAscii},
        {"Shift-JIS lead", "\x88\x9F", JCodeShiftJis},
        {"EUC-JP pair", "\xA4\xA2\xA4\xF3", JCodeEuc},
        {"EUC-JP pair alone is undecided", "\xA4\xA2", JCodeEucOrSjis},
        {"half-width katakana only", "\xB6\xDE\xB6\xDE", JCodeEucOrSjis},
        {"kana then ASCII is Shift-JIS", "\xB1z", JCodeShiftJis},
        {"EUC-JP kana", "\x8E\xB1", JCodeEucOrSjis},
        {"0x8E as Shift-JIS lead", "\x8E\x40", JCodeShiftJis},
        {"look-ahead finds Shift-JIS", "\xB1\xE0\xA1\x81", JCodeShiftJis},
        {"look-ahead finds EUC-JP", "\xB1\xE0\xA1\xFD", JCodeEuc},
        {"look-ahead stops below 0x40", "\xB1\xE0\x20\x88\x9F", JCodeShiftJis},
        {"E0-EF with low trail", "\xE0\x40", JCodeShiftJis},
        {"E0-EF with FD trail", "\xE0\xFD", JCodeEuc},
        {"E0-EF undecided", "\xE0\xA1", JCodeEucOrSjis},
        {"F0-FE", "\xF0\xA1", JCodeEuc},
        {"decisive byte after long ASCII", "abcdefghijklmnopqrstuvwxyz,0123456789\x88\x9F",
         JCodeShiftJis},
        {"escape after long ASCII", "abcdefghijklmnopqrstuvwxyz\x1B$B0!", JCodeJis},
        {"control byte past the binary test", std::string(600, 'x') + "\x01yz", JCodeBinary},
        {"long ASCII, decisive byte last", std::string(40, 'a') + "\xF0", JCodeAscii},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetectJCode(c.bytes), c.code) << c.what;
}

struct ConvertCase {
    const char *what;
    std::string in;
    int source;
    int target;
    std::string out;
};

// Undecided, binary, ASCII and same-code sources pass through unchanged, as does an unknown target
// 3; cut-off escapes are dropped and a cut-off pair copies its lone byte, still wrapped in escapes
// for JIS.
TEST(ConvertJCode, Cases) {
    const std::string kana = "\xB6\xDE";
    const ConvertCase cases[] = {
        // conversions with detection
        {"JIS to Shift-JIS", "\x1B$B0!\x1B(B", kDetect, JCodeShiftJis, "\x88\x9F"},
        {"Shift-JIS to JIS", "\x88\x9F", kDetect, JCodeJis, kToJis + "0!" + kToRoman},
        {"undecided to JIS unchanged", kana, kDetect, JCodeJis, kana},
        {"undecided to EUC unchanged", kana, kDetect, JCodeEuc, kana},
        {"undecided to Shift-JIS unchanged", kana, kDetect, JCodeShiftJis, kana},
        {"EUC line to Shift-JIS", "\xA4\xA2\xA4\xF3", kDetect, JCodeShiftJis, "\x82\xA0\x82\xF1"},
        {"binary unchanged", "\x01\x88\x9F", kDetect, JCodeJis, "\x01\x88\x9F"},
        // half-width katakana to JIS
        {"ka + voiced merges", kana, JCodeShiftJis, JCodeJis, kToJis + "%," + kToRoman},
        {"a + voiced stays apart", "\xB1\xDE", JCodeShiftJis, JCodeJis,
         kToJis + "%\"!+" + kToRoman},
        {"u + voiced is vu", "\xB3\xDE", JCodeShiftJis, JCodeJis, kToJis + "%t" + kToRoman},
        {"ha + semi-voiced from EUC", "\x8E\xCA\x8E\xDF", JCodeEuc, JCodeJis,
         kToJis + "%Q" + kToRoman},
        {"wa + voiced stays apart", "\xDC\xDE", JCodeShiftJis, JCodeJis,
         kToJis + "%o!+" + kToRoman},
        {"ka + semi-voiced stays apart", "\xB6\xDF", JCodeShiftJis, JCodeJis,
         kToJis + "%+!," + kToRoman},
        {"line ends leave two-byte mode", "a\x88\x9F\r\n\x88\x9Fz", JCodeShiftJis, JCodeJis,
         "a" + kToJis + "0!" + kToRoman + "\r\n" + kToJis + "0!" + kToRoman + "z"},
        {"EUC pair to JIS", "x\xB0\xA1", JCodeEuc, JCodeJis, "x" + kToJis + "0!" + kToRoman},
        // between EUC-JP and Shift-JIS
        {"EUC kana stays half-width", "\x8E\xB1", JCodeEuc, JCodeShiftJis, "\xB1"},
        {"EUC copies 0x80 and 0xFF", "\x80\xFF", JCodeEuc, JCodeShiftJis, "\x80\xFF"},
        {"Shift-JIS kana to EUC", "\xB1\x88\x9F", JCodeShiftJis, JCodeEuc, "\x8E\xB1\xB0\xA1"},
        // reading escapes
        {"ESC $ @ to EUC", "\x1B$@0!\x1B(Jx", JCodeJisOld, JCodeEuc, "\xB0\xA1x"},
        {"two-byte mode copies blanks to EUC", "\x1B$B0! !\x1B(B", JCodeJis, JCodeEuc,
         "\xB0\xA1 \xA1"},
        {"escape at the end", "a\x1B", JCodeJis, JCodeShiftJis, "a"},
        {"ESC $ at the end", "a\x1B$", JCodeJis, JCodeShiftJis, "a"},
        {"ESC $ B at the end", "a\x1B$B", JCodeJis, JCodeShiftJis, "a"},
        {"escape right after an escape is data", "\x1B(B\x1B$B0!", JCodeJis, JCodeShiftJis,
         "\x1B$B0!"},
        {"unknown escape keeps the mode", "\x1B$B0!\x1BxB0!", JCodeJis, JCodeShiftJis,
         "\x88\x9F\x88\x9F"},
        // a pair cut off by the end copies its lone byte
        {"JIS lone byte", "\x1B$B0!0", JCodeJis, JCodeShiftJis, "\x88\x9F\x30"},
        {"EUC lone lead", "a\xB0", JCodeEuc, JCodeShiftJis, "a\xB0"},
        {"EUC lone 0x8E", "\x8E", JCodeEuc, JCodeShiftJis, "\x8E"},
        {"Shift-JIS lone lead", "\x88", JCodeShiftJis, JCodeEuc, "\x88"},
        {"Shift-JIS lone lead to JIS", "\x88", JCodeShiftJis, JCodeJis, kToJis + "\x88" + kToRoman},
        {"EUC lone 0x8E to JIS", "\x8E", JCodeEuc, JCodeJis, kToJis + "\x8E" + kToRoman},
        // pass-through
        {"source ASCII", "\x88\x9F", JCodeAscii, JCodeJis, "\x88\x9F"},
        {"source binary", "\x88\x9F", JCodeBinary, JCodeJis, "\x88\x9F"},
        {"source undecided", "\x88\x9F", JCodeEucOrSjis, JCodeJis, "\x88\x9F"},
        {"source is target", "\x88\x9F", JCodeShiftJis, JCodeShiftJis, "\x88\x9F"},
        {"old JIS to JIS", "\x1B$@0!", JCodeJisOld, JCodeJis, "\x1B$@0!"},
        {"unknown target", "\x88\x9F", JCodeShiftJis, 3, "\x88\x9F"},
        {"NUL bytes survive", "a\0\x88\x9F"s, JCodeShiftJis, JCodeEuc, "a\0\xB0\xA1"s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(convert(c.in, c.source, c.target), c.out) << c.what;
}

// Neither append form clears out: the Shift-JIS pair is added as EUC, the EUC pair as Shift-JIS,
// and "z" passes through because its source is ASCII.
TEST(ConvertJCode, AppendFormsAppend) {
    std::string out = "x";
    ConvertJCodeAppend("\x88\x9F", JCodeEuc, out);
    ConvertJCodeFromAppend("\xB0\xA1", JCodeEuc, JCodeShiftJis, out);
    ConvertJCodeFromAppend("z", JCodeAscii, JCodeEuc, out);
    EXPECT_EQ(out, "x\xB0\xA1\x88\x9Fz");
}

std::u16string cp932(const std::string &bytes) {
    std::u16string text;
    DecodeCp932(bytes, text);
    return text;
}

// Every JIS X 0208 row and cell that code page 932 decodes to a character goes through all
// three byte codes and back, and each path decodes to the same text.
TEST(ConvertJCode, EveryJisX0208CharacterRoundTrips) {
    // Counts the cells that took part; the final check keeps the loop from passing on an empty
    // set.
    int characters = 0;
    // Rows and cells each run 0x21 to 0x7E, giving 94 × 94 = 8836 candidates.
    for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
        for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
            const std::string pair{static_cast<char>(j1), static_cast<char>(j2)};
            const std::string jis = kToJis + pair + kToRoman;
            const std::string sjis = ConvertJCodeFrom(jis, JCodeJis, JCodeShiftJis);
            const std::u16string text = cp932(sjis);
            // Skips cells that do not become one Shift-JIS pair decoding to a single character
            // other than U+FFFD.
            if (sjis.size() != 2 || text.size() != 1 || text[0] == u'\uFFFD')
                continue;
            ++characters;
            // EUC-JP is the JIS pair with the high bit set on both bytes, so 0x30 0x21 becomes
            // 0xB0 0xA1.
            const std::string euc{static_cast<char>(j1 | 0x80), static_cast<char>(j2 | 0x80)};
            SCOPED_TRACE(testing::Message() << std::hex << j1 << " " << j2);
            ASSERT_EQ(ConvertJCodeFrom(sjis, JCodeShiftJis, JCodeEuc), euc);
            ASSERT_EQ(ConvertJCodeFrom(sjis, JCodeShiftJis, JCodeJis), jis);
            ASSERT_EQ(ConvertJCodeFrom(euc, JCodeEuc, JCodeShiftJis), sjis);
            ASSERT_EQ(ConvertJCodeFrom(euc, JCodeEuc, JCodeJis), jis);
            ASSERT_EQ(ConvertJCodeFrom(jis, JCodeJis, JCodeEuc), euc);
            // Only the decoded text is compared here, so EncodeCp932 may pick other bytes than
            // sjis and still pass.
            ASSERT_EQ(cp932(ConvertJCodeFrom(euc, JCodeEuc, JCodeShiftJis)), text);
            std::string encoded;
            EncodeCp932(text, encoded);
            ASSERT_EQ(cp932(encoded), text);
        }
    }
    EXPECT_GT(characters, 6800);
}

// Half-width katakana bytes 0xA1 to 0xDF map in order from U+FF61; for example 0xB6 gives 0xFF61 +
// 0x15 = U+FF76.
QString halfWidth(int kanaByte) {
    return QString(QChar(0xFF61 + kanaByte - 0xA1));
}

/// The text of a JIS string, read back through Shift-JIS and code page 932.
QString jisText(const std::string &jis) {
    // Reading through Shift-JIS and DecodeCp932 lets the JIS output be compared as Unicode text.
    const std::u16string text = cp932(ConvertJCodeFrom(jis, JCodeJis, JCodeShiftJis));
    return QString::fromStdU16String(text);
}

// The full-width forms must be what Unicode's compatibility mapping gives for the half-width
// katakana; standalone voicing marks become the spacing marks ゛ and ゜.
TEST(ConvertJCode, HalfWidthKatakanaBecomeFullWidthInJis) {
    // Standalone voicing marks are expected as the spacing marks U+309B and U+309C instead of what
    // NFKC gives them; every other byte takes its NFKC form.
    const auto fullWidth = [](int k) {
        if (k == 0xDE)
            return QString(QChar(0x309B));
        if (k == 0xDF)
            return QString(QChar(0x309C));
        return halfWidth(k).normalized(QString::NormalizationForm_KC);
    };
    // A voiced mark joins the byte 0xB3 and the runs 0xB6 to 0xC4 and 0xCA to 0xCE; a semi-voiced
    // mark joins only 0xCA to 0xCE; every other pair converts as two characters.
    const auto merges = [](int k, int m) {
        return (m == 0xDE && (k == 0xB3 || (k >= 0xB6 && k <= 0xC4) || (k >= 0xCA && k <= 0xCE))) ||
               (m == 0xDF && k >= 0xCA && k <= 0xCE);
    };
    for (int k = 0xA1; k <= 0xDF; ++k) {
        SCOPED_TRACE(k);
        const std::string sjis(1, static_cast<char>(k));
        EXPECT_EQ(jisText(ConvertJCodeFrom(sjis, JCodeShiftJis, JCodeJis)), fullWidth(k));
        for (const int m : {0xDE, 0xDF}) {
            SCOPED_TRACE(m);
            const std::string pairSjis{static_cast<char>(k), static_cast<char>(m)};
            const std::string pairEuc{'\x8E', static_cast<char>(k), '\x8E', static_cast<char>(m)};
            const std::string jis = ConvertJCodeFrom(pairSjis, JCodeShiftJis, JCodeJis);
            // EUC-JP kana, each led by 0x8E, must give the same JIS bytes as the Shift-JIS pair.
            EXPECT_EQ(ConvertJCodeFrom(pairEuc, JCodeEuc, JCodeJis), jis);
            const QString expected =
                merges(k, m)
                    ? (halfWidth(k) + halfWidth(m)).normalized(QString::NormalizationForm_KC)
                    : fullWidth(k) + fullWidth(m);
            EXPECT_EQ(jisText(jis), expected);
            if (merges(k, m)) {
                // A merging pair must compose to one character under NFKC, so the expectation
                // cannot quietly become two characters.
                EXPECT_EQ(expected.size(), 1);
            }
        }
    }
}

// DetectNewline gives 0 for no line end, otherwise the first one found: 1 for CR LF, 2 for CR
// (even a CR at the very end), 3 for LF.
TEST(Newline, DetectsAndConverts) {
    EXPECT_EQ(DetectNewline(""), 0);
    EXPECT_EQ(DetectNewline("ab"), 0);
    EXPECT_EQ(DetectNewline("a\nb\r\n"), 3);
    EXPECT_EQ(DetectNewline("a\r\nb\n"), 1);
    EXPECT_EQ(DetectNewline("a\rb\r\n"), 2);
    EXPECT_EQ(DetectNewline("a\r"), 2);

    struct Case {
        std::string in;
        int target;
        std::string out;
    };
    // Targets outside 1 to 3, such as 0 and 7, leave the text as it is, and turning CR LF into LF
    // leaves lone CRs alone.
    const Case cases[] = {
        {"a\r\nb\r\n", 3, "a\nb\n"},
        {"a\r\nb\r\n", 2, "a\rb\r"},
        {"a\nb\n", 1, "a\r\nb\r\n"},
        {"a\rb\r", 3, "a\nb\n"},
        {"a\r\nb", 1, "a\r\nb"},
        {"a\r\nb\rc\r", 3, "a\nb\rc\r"},  // a CR without LF is not a CR LF
        {"a\nb", 0, "a\nb"},
        {"a\nb", 7, "a\nb"},
        {"ab", 1, "ab"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConvertNewline(c.in, c.target), c.out) << c.in << " -> " << c.target;
}

}  // namespace
