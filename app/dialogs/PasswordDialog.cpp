/*
 * Asks for a password in a masked field shown below two lines of explanation, which callers can
 * replace through setLabels. OK is refused while the field is empty: checksPass reports through
 * the UserPort with an exclamation sound and returns focus to the field. password() returns the
 * text exactly as it was entered.
 */
#include "PasswordDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tabrix {

Tfrm_PW::Tfrm_PW(UserPort &port, QWidget *parent)
    : DialogBase(parent),
      m_port(port),
      m_label1(new QLabel(QStringLiteral("保存時に暗号化します。"))),
      m_label2(
          new QLabel(QStringLiteral("次回ファイルオープン時にはパスワードが必須となります。"))),
      m_password(new QLineEdit) {
    setObjectName(QStringLiteral("Tfrm_PW"));
    setWindowTitle(QStringLiteral("パスワード入力"));
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_password->setObjectName(QStringLiteral("edt_PW"));
    m_password->setEchoMode(QLineEdit::Password);
    // One "*" per character, whatever the desktop style's password character is.
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

    auto *caption = new QLabel(QStringLiteral("パスワード(&P)"));
    // Making the field the label's buddy lets Alt+P move focus into it.
    caption->setBuddy(m_password);
    auto *row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(m_password, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label1);
    layout->addWidget(m_label2);
    layout->addLayout(row);
    layout->addLayout(buttonRow());
    m_password->setFocus();
}

void Tfrm_PW::setLabels(const QString &label1, const QString &label2) {
    m_label1->setText(label1);
    m_label2->setText(label2);
}

QString Tfrm_PW::password() const {
    return m_password->text();
}

bool Tfrm_PW::checksPass() {
    if (m_password->text().isEmpty())
        return refuse(m_port, m_password, QStringLiteral("パスワードが未入力です。"),
                      Sound::Exclamation, false);
    return true;
}

}  // namespace tabrix
