#pragma once

#include <QIcon>

namespace tabrix {

struct CommandInfo;

// The toolbar image of a command: the desktop theme's icon where the theme has one, otherwise a
// drawn fallback (a character on a rounded square, coloured by the command's menu), so that
// every image shows even without an icon theme. Null for a command without an image.
QIcon commandIcon(const CommandInfo &info);

// The same by image index; null for an index that has no image.
QIcon toolbarImage(int image);

}  // namespace tabrix
