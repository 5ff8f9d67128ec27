#pragma once

#include <QLineEdit>

#include <functional>

namespace tabrix {

/// The in-cell editor: one line of text over the current cell. It holds any length of text and
/// hands the keys that mean something to the grid (Enter, Esc, moving at the text's ends,
/// moving to other cells) to the grid before editing text with them.
class CellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit CellEditor(QWidget *parent = nullptr);

    /// Offered every key press first; true when the grid has handled it.
    std::function<bool(QKeyEvent *)> keyHandler;
    /// Told when the keyboard focus leaves for another widget of the same window.
    std::function<void()> focusLeft;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
};

}  // namespace tabrix
