/*
 * The constructor creates one disabled QAction per command-table row, stores it at the command's
 * index in m_entries and adds it to the window. It then installs the registry as an
 * application-wide event filter and arms the first idle pass. A triggered action looks up its
 * execute handler by command id, so a later bind changes what the trigger runs without any
 * reconnecting. updateNow refreshes shortcuts and enabled state for every row, and m_inPass guards
 * it against re-entry.
 */
#include "CommandRegistry.h"

#include "CommandIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace tabrix {

CommandRegistry::CommandRegistry(QWidget *window) : QObject(window) {
    setObjectName(QStringLiteral("CommandRegistry"));
    // One exclusive group, parented to the registry, for the Check::DefaultAlign actions, so
    // checking one of them unchecks the others.
    auto *defaultAlign = new QActionGroup(this);
    defaultAlign->setExclusive(true);
    for (const CommandInfo &info : commandTable()) {
        QAction *action = createAction(info, defaultAlign);
        m_entries[commandIndex(info.id)].action = action;
        window->addAction(action);
    }

    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &CommandRegistry::updateNow);
    m_sinceLastPass.start();
    QCoreApplication::instance()->installEventFilter(this);
    armIdleTimer();
}

QAction *CommandRegistry::createAction(const CommandInfo &info, QActionGroup *defaultAlign) {
    auto *action = new QAction(commandCaption(info), this);
    action->setObjectName(QString::fromLatin1(info.name));
    action->setShortcuts(declaredShortcuts(info));
    action->setShortcutContext(Qt::WindowShortcut);
    applyHint(action, QString::fromUtf8(info.hint));
    action->setIcon(commandIcon(info));
    action->setData(info.tag);
    action->setCheckable(info.check != Check::None);
    if (info.check == Check::DefaultAlign) {
        defaultAlign->addAction(action);
    }
    action->setEnabled(false);
    // The lambda captures the id, not the handler, and reads m_entries at trigger time. A command
    // that was never bound does nothing when triggered.
    connect(action, &QAction::triggered, this, [this, id = info.id] {
        if (const Execute &execute = m_entries[commandIndex(id)].execute) {
            execute();
        }
    });
    return action;
}

QAction *CommandRegistry::actionByIndex(int index) const {
    // commandByIndex turns away the reserved index and out-of-range values before m_entries is
    // indexed.
    return commandByIndex(index) ? m_entries[index].action : nullptr;
}

void CommandRegistry::bind(Cmd id, Execute execute, Update update) {
    Entry &entry = m_entries[commandIndex(id)];
    entry.execute = std::move(execute);
    entry.update = std::move(update);
    // A new update rule takes effect at the next idle pass, not at once.
    armIdleTimer();
}

void CommandRegistry::updateNow() {
    if (m_inPass) {
        return;
    }
    m_inPass = true;
    // A pass that is already armed is dropped, since this pass covers it.
    m_idleTimer.stop();
    const EditState state = m_editState ? m_editState() : EditState{};
    for (const CommandInfo &info : commandTable()) {
        updateEntry(info, state);
    }
    m_sinceLastPass.restart();
    m_inPass = false;
}

void CommandRegistry::updateEntry(const CommandInfo &info, EditState state) {
    const Entry &entry = m_entries[commandIndex(info.id)];
    const QList<QKeySequence> keys = activeShortcuts(info, state);
    // Shortcuts are reassigned only when they differ, so a pass that changes nothing leaves the
    // action untouched.
    if (entry.action->shortcuts() != keys) {
        entry.action->setShortcuts(keys);
    }
    // An execute handler is required for the action to be enabled; an update rule, where present,
    // can still disable it.
    entry.action->setEnabled(entry.execute && (!entry.update || entry.update()));
}

bool CommandRegistry::eventFilter(QObject *watched, QEvent *event) {
    // Every other event re-arms the timer, except the idle timer's own events and events arriving
    // during a pass; otherwise each pass would schedule the next.
    if (event->type() == QEvent::ShortcutOverride) {
        updateNow();
    } else if (watched != &m_idleTimer && !m_inPass) {
        armIdleTimer();
    }
    return false;
}

void CommandRegistry::armIdleTimer() {
    if (m_idleTimer.isActive()) {
        return;
    }
    // Waits out the rest of kMinPassInterval since the last pass. At 20 ms after a pass the timer
    // gets 30 ms; at 50 ms or more it gets 0 and fires the next time the event loop runs its
    // timers.
    const qint64 wait = kMinPassInterval - m_sinceLastPass.elapsed();
    m_idleTimer.start(static_cast<int>(std::max<qint64>(0, wait)));
}

}  // namespace tabrix
