/*
 * Builds the frameless, always-on-top, application-modal base of the progress windows; a raised
 * QFrame holds the rows that subclasses add through panelLayout and addCancelRow. The cancel
 * button and Esc both reach the overridden reject, which only emits cancelClicked, so the window
 * stays open until the running work closes it.
 */
#include "ProgressWindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabrix {

ProgressWindow::ProgressWindow(const QString &cancelCaption, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_panel(new QVBoxLayout),
      m_cancel(new QPushButton(cancelCaption)) {
    m_cancel->setObjectName(QStringLiteral("btn_Cancel"));
    setWindowModality(Qt::ApplicationModal);
    auto *frame = new QFrame;
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLayout(m_panel);
    auto *outer = new QVBoxLayout(this);
    // Zero margins let the raised panel fill the whole borderless window and stand in for its
    // frame.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::reject);
}

void ProgressWindow::reject() {
    emit cancelClicked();
}

void ProgressWindow::addCancelRow() {
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_cancel);
    row->addStretch(1);
    m_panel->addLayout(row);
}

void ProgressWindow::showCentred() {
    // adjustSize runs first so rect() already has the final size when the window is centred.
    adjustSize();
    if (QWidget *owner = parentWidget()) {
        const QWidget *window = owner->window();
        move(window->frameGeometry().center() - rect().center());
    }
    show();
    // repaint draws at once, so the window is visible even if the caller starts blocking work
    // right after.
    repaint();
}

}  // namespace tabrix
