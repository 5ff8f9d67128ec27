#pragma once

#include "core/UserPort.h"

#include <QDialog>

class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tabrix {

/// Common frame of the program's dialogs: the button row OK, "キャンセル", "ヘルプ(&H)"
/// (object names `btn_OK`, `btn_Cancel`, `btn_Help`) and the check run on OK.
class DialogBase : public QDialog {
    Q_OBJECT
public:
    explicit DialogBase(QWidget *parent = nullptr);

signals:
    /// The help button was pressed; the help window opens the dialog's topic.
    void helpRequested();

public slots:
    /// OK: runs the dialog's input checks and closes it with Accepted when they pass.
    void tryAccept();

protected:
    /// Input checks in their fixed order; a failing check reports and returns false.
    virtual bool checksPass() { return true; }

    /// The button row, right-aligned; add it at the bottom of the dialog's layout.
    QHBoxLayout *buttonRow() const { return m_buttons; }

    /// Reports a failed check of `field`: sounds and shows `text` through `port` (information
    /// box, OK), focuses the field and, when `select` is set, selects its text. Returns false.
    static bool refuse(UserPort &port, QLineEdit *field, const QString &text, Sound sound,
                       bool select);

private:
    QHBoxLayout *m_buttons;
};

/// Fills `list` with the names of the six character sets, in index order.
void FillCharSetList(QListWidget *list);
/// Makes `list` exactly as tall as its rows.
void FitListToRows(QListWidget *list);

}  // namespace tabrix
