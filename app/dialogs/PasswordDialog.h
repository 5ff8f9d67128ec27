#pragma once

#include "DialogBase.h"

class QLabel;
class QLineEdit;

namespace tabrix {

/// `Tfrm_PW`: asks for the password of an encrypted file, with two lines of explanation.
class Tfrm_PW : public DialogBase {
    Q_OBJECT
public:
    /// The labels start with the texts shown when encryption is switched on.
    explicit Tfrm_PW(UserPort &port, QWidget *parent = nullptr);

    void setLabels(const QString &label1, const QString &label2);
    QString password() const;

protected:
    bool checksPass() override;

private:
    UserPort &m_port;
    QLabel *m_label1;
    QLabel *m_label2;
    QLineEdit *m_password;
};

}  // namespace tabrix
