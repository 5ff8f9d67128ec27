#pragma once

#include "core/UserPort.h"
#include "dialogs/ProgressWindow.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace tabrix {

class DialogBase;

class Tfrm_FileOpening;

/// Decides when a poll that runs very often should let pending events run: at most once per
/// interval. The clock is read only every `stride` calls; the stride doubles while calls come
/// faster than a millisecond apart and halves when they are slow, so that a poll per cell costs
/// a decrement and the delay before events run stays near the interval.
class PollThrottle {
public:
    using Clock = std::function<std::int64_t()>;  ///< milliseconds, monotonic

    explicit PollThrottle(std::int64_t intervalMs = 100, Clock clock = {});

    bool due() { return --m_countdown == 0 && checkClock(); }
    /// Starts a new interval now, reading the clock on the next call.
    void restart();

private:
    bool checkClock();

    std::int64_t m_interval;
    Clock m_clock;
    std::int64_t m_lastRead = 0;
    std::int64_t m_lastRun = 0;
    std::uint32_t m_stride = 1;
    std::uint32_t m_countdown = 1;
};

/// The program's answer to the engine's questions: message boxes after the desktop's beep,
/// the program's dialogs, the progress windows and the status bar.
///
/// Progress: `progressBegin` with the title `Tfrm_FileOpening::caption()` ("ファイルオープン中")
/// shows the file-opening window with `detail` as the path and a bar up to `maximum` bytes;
/// any other title shows `Tfrm_Busy` with the title as its operation text.
///
/// Cancelling: the progress window's button, its Esc and `requestCancel()` (Esc in the main
/// window) set a request that `pollCancel()` reports. Starting an operation (`progressBegin`,
/// `setBusy(true)`) clears it, and so does a question box: an operation that sees the request
/// asks the user whether to stop, and after "No" it carries on as if nothing had been requested.
class GuiPort : public UserPort {
public:
    /// `window` is the main window: dialogs and boxes are centred on it.
    explicit GuiPort(QWidget *window);
    ~GuiPort() override;

    GuiPort(const GuiPort &) = delete;
    GuiPort &operator=(const GuiPort &) = delete;

    Answer message(const QString &text, MessageKind kind, Buttons buttons, Sound sound) override;
    bool chooseOpenCharSet(OpenCharSetChoice &choice) override;
    bool chooseSaveFormat(SaveFormatChoice &choice) override;
    std::optional<QString> askPassword(const QString &label1, const QString &label2) override;

    void progressBegin(const QString &title, const QString &detail, std::int64_t maximum) override;
    void progressSet(std::int64_t position) override;
    void progressEnd() override;
    bool pollCancel() override;

    void statusText(const QString &text) override;
    void setBusy(bool busy) override;

    /// Status panel 0; the handler shows the text at once (repaints).
    void setStatusHandler(std::function<void(const QString &)> handler);
    /// Called when long work starts (true) and ends (false), after the cursor changed.
    void setBusyHandler(std::function<void(bool)> handler);
    /// Called with the dialog's object name when a dialog's help button is pressed.
    void setHelpHandler(std::function<void(const QString &)> handler);

    void requestCancel() { m_cancelRequested = true; }
    /// The sound of the last message, as the engine asked for it.
    Sound lastSound() const { return m_lastSound; }
    /// The progress window shown now, if any.
    ProgressWindow *progressWindow() const { return m_progress; }

    /// Runs a dialog modally over the main window; returns its result.
    int runDialog(DialogBase &dialog);

private:
    QWidget *m_window;
    QPointer<ProgressWindow> m_progress;
    QPointer<Tfrm_FileOpening> m_fileOpening;
    PollThrottle m_throttle;
    bool m_cancelRequested = false;
    Sound m_lastSound = Sound::None;
    int m_busyDepth = 0;
    std::function<void(const QString &)> m_status;
    std::function<void(bool)> m_busy;
    std::function<void(const QString &)> m_help;
};

}  // namespace tabrix
