/*
 * Tests the colour name table and its text conversions. Every named entry must print as its own
 * spelling and parse back from upper or lower case, and selected identifiers must map to fixed
 * values. Values without a name print as a dollar sign and eight hex digits. Text parsing accepts
 * dollar, 0x and decimal forms and returns an empty optional for anything else.
 */
#include "core/ColorNames.h"

#include <gtest/gtest.h>

#include <set>

using namespace tabrix;

namespace {

TEST(ColorNamesTest, TableHasFiftyTwoDistinctNamesThatRoundTrip) {
    // Names are lowered before insertion, so two entries differing only in letter case would
    // collapse into one and fail the distinct count of 52 below.
    std::set<QString> names;
    std::set<ColorValue> values;
    for (const ColorName &c : ColorNames()) {
        const QString name = QString::fromLatin1(c.name);
        names.insert(name.toLower());
        values.insert(c.value);
        // ColorToString must give back exactly the spelling stored in the table, so this
        // comparison is case sensitive, while parsing is checked in both cases on the next lines.
        EXPECT_EQ(ColorToString(c.value), name);
        EXPECT_EQ(StringToColor(name.toUpper()), c.value) << c.name;
        EXPECT_EQ(StringToColor(name.toLower()), c.value) << c.name;
    }
    EXPECT_EQ(ColorNames().size(), 52u);
    EXPECT_EQ(names.size(), 52u);
    EXPECT_EQ(values.size(), 52u);
}

// Red sits in the lowest byte, so clRed is 0x0000FF and clBlue 0xFF0000. System colours carry 0xFF
// in the top byte with their index below it, so clWindow is index 5.
TEST(ColorNamesTest, ValuesOfSelectedNames) {
    const struct {
        const char *name;
        ColorValue value;
    } cases[] = {
        {"clBlack", 0x000000},        {"clRed", 0x0000FF},         {"clMaroon", 0x000080},
        {"clBlue", 0xFF0000},         {"clTeal", 0x808000},        {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0},   {"clSkyBlue", 0xF0CAA6},     {"clCream", 0xF0FBFF},
        {"clMedGray", 0xA4A0A0},      {"clScrollBar", 0xFF000000}, {"clWindow", 0xFF000005},
        {"clWindowText", 0xFF000008}, {"clBtnFace", 0xFF00000F},   {"clInfoBk", 0xFF000018},
        {"clHotLight", 0xFF00001A},   {"clMenuBar", 0xFF00001E},   {"clNone", 0x1FFFFFFF},
        {"clDefault", 0x20000000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IdentToColor(QString::fromLatin1(c.name)), c.value) << c.name;
}

// A value with no table entry, including a system colour outside the named set, falls back to
// upper-case hex padded to eight digits.
TEST(ColorNamesTest, UnnamedValuesAreWrittenAsEightHexDigits) {
    EXPECT_EQ(ColorToString(0x00EBE7E2), u"$00EBE7E2");
    EXPECT_EQ(ColorToString(0x00000012), u"$00000012");
    EXPECT_EQ(ColorToString(0xFF000019), u"$FF000019");  // system colour 25 has no name
    EXPECT_EQ(ColorToString(0xABCDEF01), u"$ABCDEF01");
}

// Decimal text is read as a signed 32-bit number, so -16777211 wraps to 2^32 - 16777211 =
// 0xFF000005. Trailing junk, a bare prefix, a name not in the table or more than eight hex digits
// all give nullopt.
TEST(ColorNamesTest, TextToValue) {
    const struct {
        const char16_t *text;
        std::optional<ColorValue> value;
    } cases[] = {
        {u"$00FFFFFF", clWhite},
        {u"$00ebe7e2", 0x00EBE7E2},
        {u"0x0000FF", clRed},
        {u"0XFF000005", clWindow},
        {u"$FF000005", clWindow},
        {u"16777215", clWhite},
        {u"-16777211", clWindow},  // the signed form of $FF000005
        {u"clwindowtext", clWindowText},
        {u"CLNONE", clNone},
        {u"", std::nullopt},
        {u"white", std::nullopt},
        {u"clWhite2", std::nullopt},
        {u"$", std::nullopt},
        {u"0x", std::nullopt},
        {u"12abc", std::nullopt},
        {u"$1FFFFFFFF", std::nullopt},  // more than 32 bits
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringToColor(QStringView(c.text)), c.value)
            << QString::fromUtf16(c.text).toStdString();
}

}  // namespace
