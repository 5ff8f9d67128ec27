/*
 * Builds the busy window from top to bottom: a bold, centred caption that setCaption can change,
 * two fixed lines of instruction, and the centred cancel row from ProgressWindow.
 */
#include "BusyDialog.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tabrix {

Tfrm_Busy::Tfrm_Busy(QWidget *parent)
    : ProgressWindow(QStringLiteral("中断(&C)"), parent), m_caption(new QLabel) {
    setObjectName(QStringLiteral("Tfrm_Busy"));
    setWindowTitle(QStringLiteral("処理中"));
    m_caption->setObjectName(QStringLiteral("lbl_Caption"));
    m_caption->setAlignment(Qt::AlignCenter);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);

    QVBoxLayout *layout = panelLayout();
    layout->addWidget(m_caption);
    layout->addWidget(new QLabel(QStringLiteral("キャンセルするには、中断ボタンをクリックするか")));
    layout->addWidget(new QLabel(QStringLiteral("Esc キーを押してしてください。")));
    // The cancel row is added last so the button sits below the instruction lines.
    addCancelRow();
}

void Tfrm_Busy::setCaption(const QString &text) {
    m_caption->setText(text);
}

}  // namespace tabrix
