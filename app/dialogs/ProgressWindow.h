#pragma once

#include <QDialog>

class QPushButton;
class QVBoxLayout;

namespace tabrix {

/// Common frame of the progress windows of long operations: borderless, on top of the other
/// windows, centred on the main window and modal to the whole program while shown, so that no
/// command can start while events are let through during the work. Its cancel button and Esc
/// report `cancelClicked`; the window itself is closed only by the program.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    /// Shows the window centred on its parent and paints it at once.
    void showCentred();

signals:
    void cancelClicked();

public slots:
    /// Esc and the cancel button: only report the request, the running work decides.
    void reject() override;

protected:
    ProgressWindow(const QString &cancelCaption, QWidget *parent);

    /// Layout inside the raised panel that replaces the missing window frame.
    QVBoxLayout *panelLayout() const { return m_panel; }
    /// Adds the cancel button, centred, as the panel's next row.
    void addCancelRow();

private:
    QVBoxLayout *m_panel;
    QPushButton *m_cancel;
};

}  // namespace tabrix
