/*
 * Converts colours to and from their stored text through one table of 52 names. A lookup by value
 * gives the entry's name, and a lookup by name ignores letter case. A value with no name is
 * written as '$' and eight upper-case hexadecimal digits. StringToColor tries a name first and
 * only then reads the text as an integer.
 */
#include "ColorNames.h"

#include "IniFile.h"

#include <array>

namespace tabrix {

namespace {

// Fixed colours keep red in the lowest byte, so clRed is 0x0000FF and clBlue 0xFF0000.
// SystemColor(25) has no entry, so that index only ever gets the hexadecimal form.
constexpr std::array<ColorName, 52> kColorNames = {{
    // Fixed colours.
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    // System colours.
    {"clScrollBar", SystemColor(0)},
    {"clBackground", SystemColor(1)},
    {"clActiveCaption", SystemColor(2)},
    {"clInactiveCaption", SystemColor(3)},
    {"clMenu", SystemColor(4)},
    {"clWindow", SystemColor(5)},
    {"clWindowFrame", SystemColor(6)},
    {"clMenuText", SystemColor(7)},
    {"clWindowText", SystemColor(8)},
    {"clCaptionText", SystemColor(9)},
    {"clActiveBorder", SystemColor(10)},
    {"clInactiveBorder", SystemColor(11)},
    {"clAppWorkSpace", SystemColor(12)},
    {"clHighlight", SystemColor(13)},
    {"clHighlightText", SystemColor(14)},
    {"clBtnFace", SystemColor(15)},
    {"clBtnShadow", SystemColor(16)},
    {"clGrayText", SystemColor(17)},
    {"clBtnText", SystemColor(18)},
    {"clInactiveCaptionText", SystemColor(19)},
    {"clBtnHighlight", SystemColor(20)},
    {"cl3DDkShadow", SystemColor(21)},
    {"cl3DLight", SystemColor(22)},
    {"clInfoText", SystemColor(23)},
    {"clInfoBk", SystemColor(24)},
    {"clHotLight", SystemColor(26)},
    {"clGradientActiveCaption", SystemColor(27)},
    {"clGradientInactiveCaption", SystemColor(28)},
    {"clMenuHighlight", SystemColor(29)},
    {"clMenuBar", SystemColor(30)},
    // Special values.
    {"clNone", clNone},
    {"clDefault", clDefault},
}};

}  // namespace

std::span<const ColorName> ColorNames() {
    return kColorNames;
}

QString ColorToIdent(ColorValue value) {
    // The table's values are all distinct, so the scan finds at most one name for a value.
    for (const ColorName &c : kColorNames) {
        if (c.value == value)
            return QString::fromLatin1(c.name);
    }
    return {};
}

std::optional<ColorValue> IdentToColor(QStringView name) {
    for (const ColorName &c : kColorNames) {
        // Because case is ignored, "CLWHITE" and "clwhite" both give 0xFFFFFF.
        if (name.compare(QLatin1StringView(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    }
    return std::nullopt;
}

QString ColorToString(ColorValue value) {
    const QString name = ColorToIdent(value);
    if (!name.isEmpty())
        return name;
    // QString::number gives lower-case digits, hence toUpper. For example, 0x1234 becomes
    // "$00001234", and system colour 25 becomes "$FF000019".
    return u'$' + QString::number(value, 16).toUpper().rightJustified(8, u'0');
}

std::optional<ColorValue> StringToColor(QStringView text) {
    if (auto named = IdentToColor(text))
        return named;
    // Hexadecimal values use all 32 bits: "$FF000005" reads as the system colour 5.
    if (auto number = ParseInteger(text))
        return ColorValue(quint32(*number));
    return std::nullopt;
}

}  // namespace tabrix
