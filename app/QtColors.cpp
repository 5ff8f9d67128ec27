#include "QtColors.h"

namespace tabrix {

namespace {

/// The palette colour of a system colour index; indexes without a role of their own borrow the
/// nearest one.
QColor systemColor(int index, const QPalette &p) {
    switch (index) {
        case 1:   // desktop background
        case 12:  // application work space
            return p.color(QPalette::Dark);
        case 2:   // active caption
        case 13:  // highlight
        case 26:  // hot light
        case 27:  // gradient active caption
        case 29:  // menu highlight
            return p.color(QPalette::Active, QPalette::Highlight);
        case 3:   // inactive caption
        case 28:  // gradient inactive caption
            return p.color(QPalette::Inactive, QPalette::Highlight);
        case 9:   // caption text
        case 14:  // highlight text
            return p.color(QPalette::Active, QPalette::HighlightedText);
        case 19:  // inactive caption text
            return p.color(QPalette::Inactive, QPalette::HighlightedText);
        case 5:  // window
            return p.color(QPalette::Base);
        case 6:   // window frame
        case 21:  // dark 3D shadow
            return p.color(QPalette::Shadow);
        case 7:  // menu text
        case 8:  // window text
            return p.color(QPalette::Text);
        case 18:  // button text
            return p.color(QPalette::ButtonText);
        case 16:  // button shadow
            return p.color(QPalette::Dark);
        case 17:  // grey text
            return p.color(QPalette::Disabled, QPalette::Text);
        case 20:  // button highlight
            return p.color(QPalette::Light);
        case 22:  // 3D light
            return p.color(QPalette::Midlight);
        case 23:  // tooltip text
            return p.color(QPalette::ToolTipText);
        case 24:  // tooltip background
            return p.color(QPalette::ToolTipBase);
        case 0:   // scroll bar
        case 4:   // menu
        case 10:  // active border
        case 11:  // inactive border
        case 15:  // button face
        case 30:  // menu bar
        default:
            return p.color(QPalette::Button);
    }
}

}  // namespace

QColor ToQColor(ColorValue value, const QPalette &palette) {
    if (value == clNone)
        return Qt::transparent;
    if (value == clDefault)
        return palette.color(QPalette::Base);
    if (IsSystemColor(value))
        return systemColor(int(value & 0xFF), palette);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

ColorValue FromQColor(const QColor &color) {
    return ColorValue(color.red()) | ColorValue(color.green()) << 8 |
           ColorValue(color.blue()) << 16;
}

}  // namespace tabrix
