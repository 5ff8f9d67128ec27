#pragma once

#include "DialogBase.h"

#include <cstdint>

class QLineEdit;

namespace tabrix {

/// `Tfrm_QSize`: the number of data columns and rows of a table, for resizing the open table
/// (caption `resizeCaption()`) or for a new one (caption `newTableCaption()`).
class Tfrm_QSize : public DialogBase {
    Q_OBJECT
public:
    static QString defaultCaption() { return QStringLiteral("CSVサイズの設定"); }
    /// Under this caption OK asks before the table is made smaller.
    static QString resizeCaption() { return QStringLiteral("表の大きさの変更"); }
    static QString newTableCaption() { return QStringLiteral("新規 表の大きさ"); }

    explicit Tfrm_QSize(UserPort &port, QWidget *parent = nullptr);

    /// Fills the fields with the data counts of the open table, which OK compares against.
    void setCurrentSize(std::int64_t cols, std::int64_t rows);

    /// The accepted counts (valid after OK), at least 1 each.
    std::int64_t cols() const;
    std::int64_t rows() const;

protected:
    bool checksPass() override;
    void showEvent(QShowEvent *event) override;

private:
    bool confirmSmaller();

    UserPort &m_port;
    QLineEdit *m_cols;
    QLineEdit *m_rows;
    std::int64_t m_currentCols = 0;
    std::int64_t m_currentRows = 0;
};

}  // namespace tabrix
