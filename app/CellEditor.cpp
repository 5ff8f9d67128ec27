#include "CellEditor.h"

#include <QApplication>
#include <QKeyEvent>

#include <limits>

namespace tabrix {

CellEditor::CellEditor(QWidget *parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("CellEditor"));
    setFrame(false);
    // A cell holds text of any length; the default limit would cut it.
    setMaxLength(std::numeric_limits<int>::max());
}

bool CellEditor::event(QEvent *e) {
    // Tab moves between cells rather than between widgets.
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && keyHandler && keyHandler(k))
            return true;
    }
    return QLineEdit::event(e);
}

void CellEditor::keyPressEvent(QKeyEvent *e) {
    if (keyHandler && keyHandler(e))
        return;
    QLineEdit::keyPressEvent(e);
    // A key the text has no use for (Right at the end of the last column) ends here rather
    // than reaching the grid, which would hand it back.
    e->accept();
}

void CellEditor::focusOutEvent(QFocusEvent *e) {
    QLineEdit::focusOutEvent(e);
    // A menu or another application taking the focus does not end the edit; a click on another
    // control of the window does.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    const QWidget *now = QApplication::focusWidget();
    if (focusLeft && now != this && (!now || now->window() == window()))
        focusLeft();
}

}  // namespace tabrix
