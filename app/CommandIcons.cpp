/*
 * Builds the icon for a toolbar image index. kImages maps each index to a freedesktop theme icon
 * name, a fallback character and a tone. toolbarImage asks the desktop theme for that name and
 * hands QIcon::fromTheme a fallback icon backed by GlyphIconEngine. The engine paints the
 * character in white on a rounded square of the tone's colour, at whatever rectangle Qt requests,
 * so the fallback has no fixed pixel size. commandIcon only forwards a command's image index, and
 * an index out of range or with a null theme name gives a null icon.
 */
#include "CommandIcons.h"

#include "CommandTable.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace tabrix {

namespace {

// Colours of the drawn images, one per menu the commands belong to.
enum class Tone { File, Edit, RowCol, Align, Search, Setting, Help };

// Every enumerator has its own case, so the gray return after the switch is reached only by a Tone
// value outside the listed ones.
QColor toneColor(Tone tone) {
    switch (tone) {
        case Tone::File:
            return QColor(0x2f, 0x6f, 0xb5);
        case Tone::Edit:
            return QColor(0x3a, 0x86, 0x3a);
        case Tone::RowCol:
            return QColor(0xc2, 0x6a, 0x12);
        case Tone::Align:
            return QColor(0x8d, 0x5a, 0x2b);
        case Tone::Search:
            return QColor(0x7a, 0x4b, 0xb0);
        case Tone::Setting:
            return QColor(0x5f, 0x6b, 0x76);
        case Tone::Help:
            return QColor(0x1f, 0x8f, 0x8f);
    }
    return Qt::gray;
}

// One row of kImages. An entry whose theme is nullptr counts as no image in toolbarImage, whatever
// its glyph and tone.
struct ImageSpec {
    const char *theme;  // freedesktop icon name; nullptr for an unused image index
    const char *glyph;  // UTF-8 character of the drawn fallback
    Tone tone;
};

// Indexed by toolbar image index; 19 and 20 belong to no command.
constexpr std::array<ImageSpec, 28> kImages = {{
    {"document-new", "新", Tone::File},
    {"document-open", "開", Tone::File},
    {"document-save", "保", Tone::File},
    {"edit-cut", "切", Tone::Edit},
    {"edit-copy", "複", Tone::Edit},
    {"edit-paste", "貼", Tone::Edit},
    {"edit-delete", "消", Tone::Edit},
    {"edit-find", "検", Tone::Search},
    {"x-office-spreadsheet", "表", Tone::RowCol},
    {"edit-undo", "戻", Tone::Edit},
    {"edit-redo", "再", Tone::Edit},
    {"list-remove", "削", Tone::RowCol},
    {"help-contents", "？", Tone::Help},
    {"edit-find-replace", "置", Tone::Search},
    {"list-add", "挿", Tone::RowCol},
    {"preferences-system", "設", Tone::Setting},
    {"edit-select-all", "全", Tone::Edit},
    {"go-previous", "前", Tone::RowCol},
    {"go-next", "後", Tone::RowCol},
    {nullptr, "", Tone::Setting},
    {nullptr, "", Tone::Setting},
    {"document-print", "印", Tone::File},
    {"format-justify-left", "左", Tone::Align},
    {"format-justify-center", "中", Tone::Align},
    {"format-justify-right", "右", Tone::Align},
    {"document-page-setup", "頁", Tone::File},
    {"view-sort-ascending", "並", Tone::RowCol},
    {"object-flip-vertical", "反", Tone::RowCol},
}};

// Draws the fallback at whatever size is asked, so it stays sharp on any toolbar and in menus.
class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(QString glyph, QColor color) : m_glyph(std::move(glyph)), m_color(color) {}

    // Centres the largest square that fits in rect: a 32×24 rect gives side 24 and a box starting
    // 4 pixels in from the left. Disabled mode swaps the tone for light gray and the glyph for
    // near-white; Active and Selected lighten the fill to 115%.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
        const qreal side = std::min(rect.width(), rect.height());
        const QRectF box(rect.x() + (rect.width() - side) / 2.0,
                         rect.y() + (rect.height() - side) / 2.0, side, side);
        const bool disabled = mode == QIcon::Disabled;
        QColor fill = disabled ? QColor(0xb4, 0xb4, 0xb4) : m_color;
        if (mode == QIcon::Active || mode == QIcon::Selected) {
            fill = fill.lighter(115);
        }
        // The hints, pen, brush and font are all changed below, and save/restore hands the painter
        // back to the caller as it came.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        // Inset and pen width grow with the side but never drop below one pixel: side 16 gives
        // inset 1 and pen 1, side 48 gives inset 3 and pen 2.
        const qreal inset = std::max(1.0, side / 16.0);
        const QRectF square = box.adjusted(inset, inset, -inset, -inset);
        painter->setPen(QPen(fill.darker(130), std::max(1.0, side / 24.0)));
        painter->setBrush(fill);
        painter->drawRoundedRect(square, side / 5.0, side / 5.0);
        QFont font = painter->font();
        // The glyph is about two thirds of the side, with a floor of 6 pixels: side 16 gives
        // lround(10.56) = 11, and side 8 gives 5, which is raised to 6.
        font.setPixelSize(std::max(6, static_cast<int>(std::lround(side * 0.66))));
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(disabled ? QColor(0xf0, 0xf0, 0xf0) : QColor(Qt::white));
        painter->drawText(square, Qt::AlignCenter, m_glyph);
        painter->restore();
    }

    // Paints into a transparent premultiplied-ARGB image of the requested size. The inner scope
    // ends the QPainter so that painting has finished before the image is converted.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        return QPixmap::fromImage(std::move(image));
    }

    // Glyph and colour are the engine's only state, so a copy of both gives an equivalent engine.
    QIconEngine *clone() const override { return new GlyphIconEngine(m_glyph, m_color); }

    QString key() const override { return QStringLiteral("tabrix-glyph"); }

private:
    QString m_glyph;
    QColor m_color;
};

}  // namespace

// Negative or too-large indices, and the entries without a theme name (19 and 20), give a null
// QIcon. For any other index the glyph icon is drawn only when the current theme has no icon of
// that name.
QIcon toolbarImage(int image) {
    if (image < 0 || image >= static_cast<int>(kImages.size()) || !kImages[image].theme) {
        return {};
    }
    const ImageSpec &img = kImages[image];
    // The QIcon takes ownership of the engine created here.
    const QIcon fallback(new GlyphIconEngine(QString::fromUtf8(img.glyph), toneColor(img.tone)));
    return QIcon::fromTheme(QString::fromLatin1(img.theme), fallback);
}

// CommandInfo::image uses the same indices as kImages; -1 lands in toolbarImage's null case.
QIcon commandIcon(const CommandInfo &info) {
    return toolbarImage(info.image);
}

}  // namespace tabrix
