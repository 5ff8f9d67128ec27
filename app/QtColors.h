#pragma once

#include "core/ColorNames.h"

#include <QColor>
#include <QPalette>

namespace tabrix {

/// The colour a stored value stands for on this desktop: a fixed colour as it is, a system
/// colour from the matching role of `palette`, clNone transparent and clDefault the window
/// colour.
QColor ToQColor(ColorValue value, const QPalette &palette);

/// The stored form of a fixed colour (0x00BBGGRR).
ColorValue FromQColor(const QColor &color);

}  // namespace tabrix
