#pragma once

#include "ProgressWindow.h"

#include <cstdint>

class QLabel;
class QProgressBar;

namespace tabrix {

/// `Tfrm_FileOpening`: progress of reading a large file, with the button that sets
/// `OpenCancelled` (`cancelClicked`).
class Tfrm_FileOpening : public ProgressWindow {
    Q_OBJECT
public:
    static QString caption() { return QStringLiteral("ファイルオープン中"); }

    explicit Tfrm_FileOpening(QWidget *parent = nullptr);

    void setFileName(const QString &path);
    /// The bar counts bytes; sizes beyond the bar's range are scaled down. The bar moves in
    /// steps of about 1/500 of its length, so that a position per line costs no repaint.
    void setMaximum(std::int64_t bytes);
    void setPosition(std::int64_t bytes);

private:
    QLabel *m_fileName;
    QProgressBar *m_bar;
    int m_shift = 0;  ///< bytes are shifted right by this to fit the bar's int range
    int m_step = 1;   ///< smallest move worth a repaint (about 1/500 of the bar)
};

}  // namespace tabrix
