#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class QLineEdit;

namespace tabrix {

/// Character classes of the input check `SChk` used by the number fields.
enum SChkClass : int {
    SChkDigits = 10,         ///< digits only
    SChkSignedDigits = -10,  ///< digits, "+" or "-" in front
    SChkDecimal = 11,        ///< digits and at most one "."
    SChkSignedDecimal = -11,
};

/// Runs `SChk` of liblexguard on `text`: the text is converted to Shift-JIS (CP932), cut to its
/// first 255 bytes and passed with its length byte. 0 means acceptable.
std::int32_t SChkText(const QString &text, int cls);

/// True when `SChk` accepts `text` in class `cls`.
inline bool SChkAccepts(const QString &text, int cls) {
    return SChkText(text, cls) == 0;
}

/// True when `text` is a non-empty whole number of digits 0-9 only (class 10).
inline bool IsWholeNumberText(const QString &text) {
    return !text.isEmpty() && SChkAccepts(text, SChkDigits);
}

/// Key filter of the number fields: typed characters other than 0 to 9, Backspace and, where a
/// sign is allowed, "-" are dropped. Editing and clipboard keys still work, so pasted text can
/// hold anything; the field's check on OK (SChk) refuses it with its message.
class NumberKeyFilter : public QObject {
    Q_OBJECT
public:
    NumberKeyFilter(bool allowSign, QObject *parent);

    /// Whether a typed character is let through.
    static bool acceptsChar(QChar c, bool allowSign);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_allowSign;
};

/// Turns `edit` into a number field: the key filter above, no input method (so that typing gives
/// half-width digits) and at most `maxLength` characters when it is positive.
void MakeNumberField(QLineEdit *edit, bool allowSign, int maxLength = 0);

}  // namespace tabrix
