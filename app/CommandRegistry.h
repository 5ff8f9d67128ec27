#pragma once

#include "CommandTable.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <array>
#include <functional>

class QAction;
class QActionGroup;
class QWidget;

namespace tabrix {

// The live commands of the main window: one QAction per row of the command table, an execute
// and an update handler per command, and the idle pass that runs every update handler.
//
// The idle pass: every event the application delivers marks the command states stale and arms
// a single-shot timer, which runs one pass once the pending events are through, at most every
// kMinPassInterval. The timer's own event does not count, so a quiet application does no work;
// a pass that changes nothing causes no events and the loop settles after it. Two moments do not
// wait for the timer: a key press that may be a shortcut (QEvent::ShortcutOverride, delivered
// before Qt matches shortcuts), so that a command disabled a moment ago never fires on its key,
// and the showing of a menu.
class CommandRegistry : public QObject {
    Q_OBJECT
public:
    using Execute = std::function<void()>;
    using Update = std::function<bool()>;  // true: the command is enabled
    using EditStateSource = std::function<EditState()>;

    static constexpr int kMinPassInterval = 50;  // milliseconds

    // Creates the actions, all disabled until bound, and adds them to `window`, whose window
    // they act in: their shortcuts work only while that window is active.
    explicit CommandRegistry(QWidget *window);

    QAction *action(Cmd id) const { return m_entries[commandIndex(id)].action; }
    // nullptr for the reserved index and anything out of range.
    QAction *actionByIndex(int index) const;

    // Gives a command its execute handler and its update rule. A command without an update rule
    // is always enabled once bound; a command never bound stays disabled.
    void bind(Cmd id, Execute execute, Update update = {});

    // Where the pass reads the edit state that decides the shortcuts shared with text editing.
    void setEditStateSource(EditStateSource source) { m_editState = std::move(source); }

    // Runs the idle pass now: the shortcuts for the edit state, then every update rule.
    void updateNow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QAction *action = nullptr;
        Execute execute;
        Update update;
    };

    QAction *createAction(const CommandInfo &info, QActionGroup *defaultAlign);
    void updateEntry(const CommandInfo &info, EditState state);
    void armIdleTimer();

    std::array<Entry, kCommandSlots> m_entries{};
    EditStateSource m_editState;
    QTimer m_idleTimer;
    QElapsedTimer m_sinceLastPass;
    bool m_inPass = false;
};

}  // namespace tabrix
