/*
 * Shows a file name and a byte-count progress bar while a file is read. setMaximum must come
 * before setPosition: it picks the right shift that fits the size into the bar's int range and the
 * smallest move worth drawing. setPosition applies the same shift and skips moves smaller than
 * that step.
 */
#include "FileOpeningDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tabrix {

namespace {
constexpr int kWidth = 420;
}

Tfrm_FileOpening::Tfrm_FileOpening(QWidget *parent)
    : ProgressWindow(QStringLiteral("取消し(&C)"), parent),
      m_fileName(new QLabel),
      m_bar(new QProgressBar) {
    setObjectName(QStringLiteral("Tfrm_FileOpening"));
    setWindowTitle(caption());
    m_fileName->setObjectName(QStringLiteral("lbl_FileName"));
    // A long path keeps its end (the file name) in view and loses its start.
    m_fileName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An ignored horizontal policy keeps a long path from widening the fixed-width window; the
    // label is clipped instead.
    m_fileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setTextVisible(false);

    QVBoxLayout *layout = panelLayout();
    layout->addWidget(new QLabel(QStringLiteral("ファイルをオープン中...")));
    layout->addWidget(m_fileName);
    layout->addWidget(m_bar);
    addCancelRow();
    setFixedWidth(kWidth);
}

void Tfrm_FileOpening::setFileName(const QString &path) {
    m_fileName->setText(path);
    m_fileName->setToolTip(path);
}

void Tfrm_FileOpening::setMaximum(std::int64_t bytes) {
    bytes = std::max<std::int64_t>(bytes, 0);
    m_shift = 0;
    // For 5,368,709,120 bytes, a shift of 1 still leaves 2,684,354,560, which is above INT_MAX,
    // and a shift of 2 gives 1,342,177,280, so the shift is 2 and the step is 2,684,354.
    while ((bytes >> m_shift) > std::numeric_limits<int>::max())
        ++m_shift;
    const int maximum = static_cast<int>(bytes >> m_shift);
    m_bar->setRange(0, maximum);
    m_bar->setValue(0);
    m_step = std::max(1, maximum / 500);
}

void Tfrm_FileOpening::setPosition(std::int64_t bytes) {
    const auto value =
        static_cast<int>(std::clamp<std::int64_t>(bytes >> m_shift, 0, m_bar->maximum()));
    // The maximum is always drawn so the bar visibly reaches its end, even when the last move is
    // smaller than the step; negative positions clamp to 0.
    if (value != m_bar->maximum() && std::abs(value - m_bar->value()) < m_step)
        return;
    m_bar->setValue(value);
}

}  // namespace tabrix
