/*
 * Connects the engine's user port to Qt. `message` turns the engine's message kinds and button
 * sets into a modal QMessageBox. The dialog methods run the program's dialogs and copy a choice
 * back only when the dialog is accepted. The progress methods keep at most one progress window
 * alive at a time. `PollThrottle` decides how often `pollCancel` lets pending events run. All of
 * these share one cancel flag: the progress window's button and `requestCancel` set it, while
 * `progressBegin`, `setBusy(true)` and question boxes clear it.
 */
#include "GuiPort.h"

#include "dialogs/BusyDialog.h"
#include "dialogs/FileOpeningDialog.h"
#include "dialogs/OpenCharSetDialog.h"
#include "dialogs/PasswordDialog.h"
#include "dialogs/SaveFormatDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <chrono>
#include <vector>

namespace tabrix {

// ---- PollThrottle ----

namespace {
constexpr std::int64_t kFastGapMs = 1;   // calls closer than this: read the clock less often
constexpr std::int64_t kSlowGapMs = 10;  // calls further apart: read it more often
// Upper bound on the stride, so the clock is still read at least once every 1024 calls however
// fast they come.
constexpr std::uint32_t kMaxStride = 1024;

std::int64_t steadyMs() {
    using namespace std::chrono;
    // Milliseconds since the steady clock's epoch; only differences between readings are ever
    // used.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// An empty clock falls back to `steadyMs`. Restarting at once makes the first interval begin at
// construction.
PollThrottle::PollThrottle(std::int64_t intervalMs, Clock clock)
    : m_interval(intervalMs), m_clock(clock ? std::move(clock) : Clock(steadyMs)) {
    restart();
}

void PollThrottle::restart() {
    m_lastRead = m_lastRun = m_clock();
    // A stride and countdown of 1 make the very next `due()` read the clock, because its decrement
    // reaches zero at once.
    m_stride = m_countdown = 1;
}

// Runs only when the countdown reaches zero. With stride 4, a gap of 0 ms doubles it to 8, and a
// gap of 15 ms halves it to 2. The countdown is reloaded before the interval test, so a false
// return still waits a full new stride.
bool PollThrottle::checkClock() {
    const std::int64_t now = m_clock();
    const std::int64_t gap = now - m_lastRead;
    m_lastRead = now;
    if (gap < kFastGapMs && m_stride < kMaxStride)
        m_stride *= 2;
    else if (gap > kSlowGapMs && m_stride > 1)
        m_stride /= 2;
    m_countdown = m_stride;
    // With interval 100 and last run at 1000, a reading of 1080 returns false; a reading of 1100
    // or later records itself as the last run and returns true.
    if (now - m_lastRun < m_interval)
        return false;
    m_lastRun = now;
    return true;
}

// ---- Message boxes ----

namespace {
// One button of a box: the answer it returns, its caption, and the Qt role that places it in the
// box.
struct BoxButton {
    Answer answer;
    const char16_t *caption;
    QMessageBox::ButtonRole role;
};

std::vector<BoxButton> boxButtons(Buttons buttons) {
    const BoxButton ok{Answer::Ok, u"OK", QMessageBox::AcceptRole};
    const BoxButton yes{Answer::Yes, u"はい(&Y)", QMessageBox::YesRole};
    const BoxButton no{Answer::No, u"いいえ(&N)", QMessageBox::NoRole};
    const BoxButton cancel{Answer::Cancel, u"キャンセル", QMessageBox::RejectRole};
    const BoxButton ignore{Answer::Ignore, u"無視(&I)", QMessageBox::ActionRole};
    switch (buttons) {
        case Buttons::Ok:
            return {ok};
        case Buttons::YesNo:
            return {yes, no};
        case Buttons::YesNoCancel:
            return {yes, no, cancel};
        case Buttons::YesCancel:
            return {yes, cancel};
        case Buttons::YesCancelIgnore:
            return {yes, cancel, ignore};
    }
    // A value matching no enumerator gets a single OK button.
    return {ok};
}

QMessageBox::Icon boxIcon(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

/// The escape answer: Cancel where offered, else the last button (No, or the only OK).
std::size_t escapeIndex(const std::vector<BoxButton> &layout) {
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout[i].answer == Answer::Cancel)
            return i;
    // Layouts are never empty, so `size() - 1` is valid. For Yes/No this gives index 1, the No
    // button.
    return layout.size() - 1;
}
}  // namespace

GuiPort::GuiPort(QWidget *window) : m_window(window) {}

// Closes any open progress window. If `setBusy(true)` calls are still outstanding, it restores the
// cursor once, since the override was pushed only once for the whole nesting.
GuiPort::~GuiPort() {
    progressEnd();
    if (m_busyDepth > 0)
        QApplication::restoreOverrideCursor();
}

// The sound is recorded even when it is None. A question clears any pending cancel, so an
// operation that asks whether to stop carries on cleanly after No.
Answer GuiPort::message(const QString &text, MessageKind kind, Buttons buttons, Sound sound) {
    m_lastSound = sound;
    if (sound != Sound::None)
        QApplication::beep();
    if (kind == MessageKind::Question)
        m_cancelRequested = false;

    // Parenting the box to the active modal widget keeps it above an open dialog; with no modal
    // widget the main window is the parent.
    QWidget *parent = QApplication::activeModalWidget();
    QMessageBox box(boxIcon(kind), QStringLiteral("Celvarion 3"), {}, QMessageBox::NoButton,
                    parent ? parent : m_window);
    // Texts can hold paths and cell contents: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    QString shown = text;
    // Each CRLF pair becomes a single LF before the text is set on the label.
    box.setText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const std::vector<BoxButton> layout = boxButtons(buttons);
    std::vector<QPushButton *> pushed;
    for (const BoxButton &b : layout)
        pushed.push_back(box.addButton(QString::fromUtf16(b.caption), b.role));
    // The first button of every set is the default, so Enter picks Yes or OK.
    box.setDefaultButton(pushed.front());
    box.setEscapeButton(pushed[escapeIndex(layout)]);
    box.exec();
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (box.clickedButton() == pushed[i])
            return layout[i].answer;
    // Reached when `clickedButton` matches none of the added buttons; the escape answer is
    // returned then.
    return layout[escapeIndex(layout)].answer;
}

// ---- Dialogs ----

int GuiPort::runDialog(DialogBase &dialog) {
    // The dialog is the connection's context, so the lambda goes away with the dialog. Without a
    // help handler the button does nothing.
    QObject::connect(&dialog, &DialogBase::helpRequested, &dialog, [this, &dialog] {
        if (m_help)
            m_help(dialog.objectName());
    });
    return dialog.exec();
}

// `choice` is both input and output: it seeds the dialog and is overwritten only on acceptance. On
// rejection it is left unchanged and false is returned.
bool GuiPort::chooseOpenCharSet(OpenCharSetChoice &choice) {
    Tfrm_OpenCharSet dialog(m_window);
    dialog.setChoice(choice);
    if (runDialog(dialog) != QDialog::Accepted)
        return false;
    choice = dialog.choice();
    return true;
}

bool GuiPort::chooseSaveFormat(SaveFormatChoice &choice) {
    Tfrm_SaveFormat dialog(m_window);
    dialog.setChoice(choice);
    if (runDialog(dialog) != QDialog::Accepted)
        return false;
    choice = dialog.choice();
    return true;
}

// Returns nullopt when the dialog is not accepted, so an empty password can still be told apart
// from a cancelled prompt.
std::optional<QString> GuiPort::askPassword(const QString &label1, const QString &label2) {
    Tfrm_PW dialog(*this, m_window);
    dialog.setLabels(label1, label2);
    if (runDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

// ---- Progress and cancelling ----

void GuiPort::progressBegin(const QString &title, const QString &detail, std::int64_t maximum) {
    // Only one progress window exists at a time: the previous one is closed first, and the cancel
    // request is cleared.
    progressEnd();
    m_cancelRequested = false;
    // The file-opening window is picked by comparing the title with its caption. Only that window
    // is also kept in `m_fileOpening`, so only it receives `progressSet` positions.
    if (title == Tfrm_FileOpening::caption()) {
        auto *window = new Tfrm_FileOpening(m_window);
        window->setFileName(detail);
        window->setMaximum(maximum);
        m_fileOpening = window;
        m_progress = window;
    } else {
        auto *window = new Tfrm_Busy(m_window);
        window->setCaption(title);
        m_progress = window;
    }
    QObject::connect(m_progress, &ProgressWindow::cancelClicked, m_progress,
                     [this] { m_cancelRequested = true; });
    m_progress->showCentred();
    // Let the window system map and draw the window before the work starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Restarting here makes the first `pollCancel` after the window appears read the clock,
    // instead of counting down a stride left over from earlier work.
    m_throttle.restart();
}

void GuiPort::progressSet(std::int64_t position) {
    // Busy windows have no bar, so positions are dropped while one is shown.
    if (m_fileOpening)
        m_fileOpening->setPosition(position);
}

void GuiPort::progressEnd() {
    if (!m_progress)
        return;
    m_progress->hide();
    // The window is deleted later through the event loop. Both pointers are cleared at once so no
    // further progress calls reach it.
    m_progress->deleteLater();
    m_progress = nullptr;
    m_fileOpening = nullptr;
}

bool GuiPort::pollCancel() {
    // The flag changes only while events run (a button click or Esc), so between due polls the
    // same value is returned.
    if (m_throttle.due())
        QCoreApplication::processEvents();
    return m_cancelRequested;
}

// ---- Status bar and cursor ----

void GuiPort::statusText(const QString &text) {
    if (m_status)
        m_status(text);
}

void GuiPort::setBusy(bool busy) {
    if (busy) {
        m_cancelRequested = false;
        // Nested begins only count; only the outermost one sets the cursor and calls the handler.
        if (m_busyDepth++ > 0)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        // A `setBusy(false)` at depth 0 is ignored. Only the call that brings the depth back to
        // zero restores the cursor and notifies the handler.
        if (m_busyDepth == 0 || --m_busyDepth > 0)
            return;
        QApplication::restoreOverrideCursor();
    }
    if (m_busy)
        m_busy(busy);
}

void GuiPort::setStatusHandler(std::function<void(const QString &)> handler) {
    m_status = std::move(handler);
}

void GuiPort::setBusyHandler(std::function<void(bool)> handler) {
    m_busy = std::move(handler);
}

void GuiPort::setHelpHandler(std::function<void(const QString &)> handler) {
    m_help = std::move(handler);
}

}  // namespace tabrix
