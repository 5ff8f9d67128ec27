/*
 * Reads a column count and a row count from two digit-only fields and checks them on OK; when the
 * window title is resizeCaption(), it also asks before the table shrinks. For resizing,
 * setCurrentSize must be called before the dialog is shown, since confirmSmaller compares against
 * the values it stores; with the default 0 counts nothing is ever smaller. cols() and rows() parse
 * the field text on each call and never return less than 1.
 */
#include "QSizeDialog.h"

#include "NumberCheck.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace tabrix {

namespace {
constexpr int kMaxDigits = 9;

QLineEdit *numberField(const char *name) {
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    MakeNumberField(edit, false, kMaxDigits);
    return edit;
}
}  // namespace

Tfrm_QSize::Tfrm_QSize(UserPort &port, QWidget *parent)
    : DialogBase(parent),
      m_port(port),
      m_cols(numberField("edt_Col")),
      m_rows(numberField("edt_Row")) {
    setObjectName(QStringLiteral("Tfrm_QSize"));
    setWindowTitle(defaultCaption());
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("列数(&C)"), m_cols);
    form->addRow(QStringLiteral("行数(&R)"), m_rows);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow());
}

void Tfrm_QSize::setCurrentSize(std::int64_t cols, std::int64_t rows) {
    m_currentCols = cols;
    m_currentRows = rows;
    m_cols->setText(QString::number(cols));
    m_rows->setText(QString::number(rows));
}

// The checks let 0 through; the smallest table still has one data cell, so 0 gives 1.
std::int64_t Tfrm_QSize::cols() const {
    // toLongLong yields 0 for text it cannot parse, and that also becomes 1.
    return std::max<std::int64_t>(1, m_cols->text().toLongLong());
}

std::int64_t Tfrm_QSize::rows() const {
    return std::max<std::int64_t>(1, m_rows->text().toLongLong());
}

void Tfrm_QSize::showEvent(QShowEvent *event) {
    DialogBase::showEvent(event);
    // On every showing, focus goes to the column count with its text selected, so typing replaces
    // it.
    m_cols->setFocus();
    m_cols->selectAll();
}

bool Tfrm_QSize::checksPass() {
    const Sound beep = Sound::Asterisk;
    // Empty fields are checked before non-digits; an empty field has nothing to select, while a
    // non-digit entry is selected so retyping replaces it.
    if (m_cols->text().isEmpty())
        return refuse(m_port, m_cols, QStringLiteral("列数が未入力です。"), beep, false);
    if (m_rows->text().isEmpty())
        return refuse(m_port, m_rows, QStringLiteral("行数が未入力です。"), beep, false);
    if (!SChkAccepts(m_cols->text(), SChkDigits))
        return refuse(m_port, m_cols, QStringLiteral("列数に整数以外が入力されています。"), beep,
                      true);
    if (!SChkAccepts(m_rows->text(), SChkDigits))
        return refuse(m_port, m_rows, QStringLiteral("行数に整数以外が入力されています。"), beep,
                      true);
    // The window title acts as the switch, so a caller that wants the confirmation must set
    // resizeCaption() after construction.
    return windowTitle() != resizeCaption() || confirmSmaller();
}

bool Tfrm_QSize::confirmSmaller() {
    // With a current table of 10 by 20, entering 10 by 15 gives 15 rows, fewer than 20, so the
    // question appears, and answering No keeps the dialog open.
    if (cols() >= m_currentCols && rows() >= m_currentRows)
        return true;
    return m_port.message(QStringLiteral("現在の表よりも小さい指定です。\r\n"
                                         "データが破棄される可能性があります。\r\n続行しますか？"),
                          MessageKind::Question, Buttons::YesNo, Sound::None) == Answer::Yes;
}

}  // namespace tabrix
