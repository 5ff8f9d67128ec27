/*
 * Maps the CharSetIndex values 0 to 5 to the names the open and save dialogs list; any other index
 * gives an empty string.
 */
#include "core/CharSet.h"

namespace tabrix {

QString CharSetName(int charSet) {
    switch (charSet) {
        case CharSetShiftJis:
            return QStringLiteral("日本語Shift-JIS");
        case CharSetEuc:
            return QStringLiteral("日本語EUC");
        case CharSetJis:
            return QStringLiteral("日本語JIS（ISO-2022-JP）");
        case CharSetUtf16Le:
            return QStringLiteral("Unicode（UTF16-LittleEndian）");
        case CharSetUtf16Be:
            return QStringLiteral("Unicode（UTF16-BigEndian）");
        case CharSetUtf8:
            return QStringLiteral("Unicode（UTF8）");
        default:
            return {};
    }
}

}  // namespace tabrix
