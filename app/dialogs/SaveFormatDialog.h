#pragma once

#include "DialogBase.h"

class QCheckBox;
class QComboBox;
class QListWidget;

namespace tabrix {

/// `Tfrm_SaveFormat`: save format, character set, newline code and the end-of-row delimiters
/// of the file about to be written.
class Tfrm_SaveFormat : public DialogBase {
    Q_OBJECT
public:
    explicit Tfrm_SaveFormat(QWidget *parent = nullptr);

    /// Preselects every control; `choice.newline` is the stored newline setting, which
    /// `cob_NL` returns to whenever a character set with a free newline choice is picked.
    void setChoice(const SaveFormatChoice &choice);
    SaveFormatChoice choice() const;

private:
    void charSetChanged();

    QListWidget *m_format;
    QListWidget *m_charSet;
    QComboBox *m_newline;
    QCheckBox *m_delEnd;
    QCheckBox *m_fixed;
    int m_nlCodeFormat = 0;
};

}  // namespace tabrix
