#pragma once

#include "ProgressWindow.h"

class QLabel;

namespace tabrix {

/// `Tfrm_Busy`: the shared progress window of long operations; its button "中断(&C)" and Esc
/// set `InterruptRequested` (`cancelClicked`).
class Tfrm_Busy : public ProgressWindow {
    Q_OBJECT
public:
    explicit Tfrm_Busy(QWidget *parent = nullptr);

    /// The operation's text in `lbl_Caption`, such as "ソート処理中".
    void setCaption(const QString &text);

private:
    QLabel *m_caption;
};

}  // namespace tabrix
