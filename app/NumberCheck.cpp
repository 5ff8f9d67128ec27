/*
 * Supplies the number fields' two checks. SChkText turns text into the length-prefixed bytes SChk
 * takes, while NumberKeyFilter and MakeNumberField drop unwanted typed characters before they
 * reach a line edit.
 */
#include "NumberCheck.h"

#include "core/CharSet.h"
#include "lexguard/SChk.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace tabrix {

namespace {
constexpr std::size_t kSChkMaxBytes = 255;
}

std::int32_t SChkText(const QString &text, int cls) {
    std::string bytes;
    EncodeCp932(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                    static_cast<std::size_t>(text.size())),
                bytes);
    const std::size_t n = std::min(bytes.size(), kSChkMaxBytes);
    // The buffer is zero-filled: byte 0 holds the length and up to 255 bytes follow, so "12"
    // becomes {2, '1', '2', 0, ...}.
    std::array<unsigned char, kSChkMaxBytes + 1> arg{};
    arg[0] = static_cast<unsigned char>(n);
    std::memcpy(arg.data() + 1, bytes.data(), n);
    return SChk(arg.data(), cls);
}

NumberKeyFilter::NumberKeyFilter(bool allowSign, QObject *parent)
    : QObject(parent), m_allowSign(allowSign) {}

bool NumberKeyFilter::acceptsChar(QChar c, bool allowSign) {
    if (c >= u'0' && c <= u'9')
        return true;
    // "+" is never let through, even when a sign is allowed.
    if (c == u'-')
        return allowSign;
    // Control characters are commands (Backspace, Tab, Return, Esc, Ctrl+C/V/X/A), not text.
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool NumberKeyFilter::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // A key with no text, such as Shift alone, gives an empty string; all_of is true for it, so
    // the event passes.
    const QString text = static_cast<QKeyEvent *>(event)->text();
    const bool accepted = std::all_of(text.cbegin(), text.cend(),
                                      [this](QChar c) { return acceptsChar(c, m_allowSign); });
    // Returning true swallows the key press.
    return !accepted;
}

void MakeNumberField(QLineEdit *edit, bool allowSign, int maxLength) {
    // The filter is parented to the edit, so it is deleted with it.
    edit->installEventFilter(new NumberKeyFilter(allowSign, edit));
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
}

}  // namespace tabrix
