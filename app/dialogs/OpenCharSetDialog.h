#pragma once

#include "DialogBase.h"

class QCheckBox;
class QComboBox;
class QListWidget;

namespace tabrix {

/// `Tfrm_OpenCharSet`: the character set and delimiter mode of a file about to be read.
class Tfrm_OpenCharSet : public DialogBase {
    Q_OBJECT
public:
    explicit Tfrm_OpenCharSet(QWidget *parent = nullptr);

    /// Preselects the character set, the delimiter mode and the "do not ask again" box.
    void setChoice(const OpenCharSetChoice &choice);
    OpenCharSetChoice choice() const;

private:
    QListWidget *m_charSet;
    QComboBox *m_delimiter;
    QCheckBox *m_fixed;
};

}  // namespace tabrix
