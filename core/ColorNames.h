#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <span>

namespace tabrix {

/// A stored colour: the low three bytes are red (lowest), green and blue; a value whose top
/// byte is 0xFF is a system colour whose index is in the lowest byte.
using ColorValue = quint32;

/// The system colour with index `index` (5 window, 8 window text, 15 button face ...).
constexpr ColorValue SystemColor(int index) {
    return 0xFF000000u | ColorValue(index);
}
constexpr bool IsSystemColor(ColorValue value) {
    return (value & 0xFF000000u) == 0xFF000000u;
}

// The named colours that settings and fonts use as defaults.
inline constexpr ColorValue clBlack = 0x000000;
inline constexpr ColorValue clRed = 0x0000FF;
inline constexpr ColorValue clBlue = 0xFF0000;
inline constexpr ColorValue clWhite = 0xFFFFFF;
inline constexpr ColorValue clWindow = SystemColor(5);
inline constexpr ColorValue clWindowText = SystemColor(8);
inline constexpr ColorValue clBtnFace = SystemColor(15);
inline constexpr ColorValue clNone = 0x1FFFFFFF;
inline constexpr ColorValue clDefault = 0x20000000;

/// One entry of the colour-name table.
struct ColorName {
    const char *name;
    ColorValue value;
};

/// The 52 colour names: 20 fixed colours, 30 system colours, clNone and clDefault.
std::span<const ColorName> ColorNames();

/// The name of `value` ("clWhite"), or an empty string when it has none.
QString ColorToIdent(ColorValue value);
/// The value of a colour name, letter case ignored.
std::optional<ColorValue> IdentToColor(QStringView name);

/// The stored text of a colour: its name, or "$" and 8 upper-case hexadecimal digits.
QString ColorToString(ColorValue value);
/// A colour name (letter case ignored) or an integer in the forms of ParseInteger; nothing for
/// any other text.
std::optional<ColorValue> StringToColor(QStringView text);

}  // namespace tabrix
