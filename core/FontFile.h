#pragma once

#include "ColorNames.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tabrix {

/// Character-set number of Shift-JIS fonts (`SHIFTJIS_CHARSET`).
inline constexpr int kShiftJisCharset = 128;

/// A font as the font files keep it.
struct FontSpec {
    QString name = QStringLiteral("MS UI Gothic");
    int height = -13;  ///< negative: character height in pixels
    int charset = kShiftJisCharset;
    ColorValue color = clWindowText;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const FontSpec &) const = default;
};

/// Object names of the hidden labels whose fonts the three font files keep.
inline constexpr char kTableFontObject[] = "lbl_TblFont";
inline constexpr char kHeaderFontObject[] = "lbl_HeaderFont";
inline constexpr char kPrintFontObject[] = "lbl_PMFont";

/// Applies the font properties of a binary property stream ("TPF0", class name, object name,
/// properties, two closing zero bytes) to `font`: `Font.Name`, `Font.Height`, `Font.Charset`,
/// `Font.Color` and `Font.Style` where present. Names may be short or long strings (UTF-8, or
/// code page 932 as Windows systems wrote them), UTF-8 strings or wide strings; other properties
/// of any value type are skipped. Returns false and leaves `font` unchanged when `data` is not
/// one complete, well-formed stream.
bool ReadFontStream(QByteArrayView data, FontSpec &font);

/// The property stream of a hidden `TLabel` named `objectName` that carries `font`. ASCII font
/// names are stored as short strings; other names as UTF-8 strings.
QByteArray FontStream(const FontSpec &font, QByteArrayView objectName);

/// The font kept in the file at `path`; the default font when the file is missing, unreadable
/// or not a font stream.
FontSpec ReadFontFile(const QString &path);

/// Replaces the file at `path` with the stream of `font`; false, leaving any old file as it was,
/// when it cannot be written.
bool WriteFontFile(const QString &path, const FontSpec &font, QByteArrayView objectName);

}  // namespace tabrix
