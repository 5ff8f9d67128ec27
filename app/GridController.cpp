/*
 * Ties the grid, the edit bar and the window's status panels to the document. Grid signals and the
 * edit bar's event filter feed handlers that refresh the edit bar and panels 1, 3 and 5, and edits
 * made in the cell or in the bar record an undo step through recordCellEdit. The flag
 * m_barHandling is the shared state that decides whether bar text counts as an edit: focus
 * entering the bar turns it on, losing focus to anything but a popup or another window turns it
 * off, and setEditBarText suspends it while it writes. Undo, redo and select-all are bound as
 * commands, and undo goes to the text editor itself while edit mode is 2 or 3.
 */
#include "GridController.h"

#include "CellEditor.h"
#include "CsvGrid.h"
#include "FontMeasurer.h"
#include "MainWindow.h"
#include "QtColors.h"
#include "core/FileCommands.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include <limits>

namespace tabrix {

namespace {

/// Panel 0 and the hourglass around a long action, restored on every way out.
class BusyScope {
public:
    // Sets the busy state and panel text on construction; the destructor clears them in reverse
    // order, so a return or exception out of the guarded action still restores both.
    BusyScope(UserPort &port, const QString &text) : m_port(port) {
        m_port.setBusy(true);
        m_port.statusText(text);
    }
    ~BusyScope() {
        m_port.statusText({});
        m_port.setBusy(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    UserPort &m_port;
};

}  // namespace

// Parented to the window, so it is deleted with it. The event filter lets eventFilter see the edit
// bar's focus, key and input-method events; connectGrid and bindCommands run last because they use
// the pointers set by the initializers.
GridController::GridController(MainWindow &window, CsvGrid *grid, QLineEdit *editBar,
                               QFrame *editBarPanel)
    : QObject(&window),
      m_w(window),
      m_grid(grid),
      m_editBar(editBar),
      m_editBarPanel(editBarPanel) {
    // The edit bar holds a cell's text of any length.
    m_editBar->setMaxLength(std::numeric_limits<int>::max());
    m_editBar->installEventFilter(this);
    m_editBarPanel->setAutoFillBackground(true);
    connect(m_editBar, &QLineEdit::textChanged, this, &GridController::editBarTextChanged);
    connectGrid();
    bindCommands();
}

void GridController::connectGrid() {
    m_grid->setContextMenu(m_w.menus().gridContextMenu());
    connect(m_grid, &CsvGrid::currentCellChanged, this, &GridController::cellSelected);
    connect(m_grid, &CsvGrid::selectionChanged, this, &GridController::selectionChanged);
    connect(m_grid, &CsvGrid::editModeChanged, this, &GridController::showEditMode);
    connect(m_grid, &CsvGrid::imeStateChanged, this, [this] { updateImeIndicator(); });
    // The undo step is recorded first, then the cell's new text reaches the edit bar through
    // setEditBarText, so copying it there is not taken as a second edit.
    connect(m_grid, &CsvGrid::cellTextEdited, this, [this](Index col, Index row) {
        recordCellEdit();
        setEditBarText(m_w.document().table.cellText(col, row));
    });
    m_grid->fitColumns = [this](Index first, Index last) { fitColumnWidths(first, last); };
    // updateNow brings command states up to date before isEnabled is read, so a jump that is not
    // currently allowed does nothing.
    m_grid->jump = [this] {
        QAction *jump = m_w.commands().action(Cmd::act_Jump);
        m_w.commands().updateNow();
        if (jump->isEnabled())
            jump->trigger();
    };
}

// ---- The view after changes

void GridController::refreshView() {
    const Document &doc = m_w.document();
    m_grid->setVisible(doc.gridShown);
    m_editBar->setEnabled(doc.gridShown);
    m_grid->tableChanged();
    if (doc.gridShown) {
        showEditMode(m_grid->editMode());
        showCurrentCellPosition();
        showSelectionCount();
    } else {
        setEditBarText({});
        // Panels 1 to 5 are cleared; panel 0 is left alone, since BusyScope uses it.
        for (int i = 1; i < 6; ++i)
            m_w.panel(i)->clear();
    }
}

void GridController::refreshCells() {
    m_grid->cellsChanged();
    const Document &doc = m_w.document();
    setEditBarText(doc.table.cellText(doc.sel.col, doc.sel.row));
}

void GridController::selectCell(Index col, Index row) {
    Document &doc = m_w.document();
    doc.selectCell(col, row);
    if (doc.gridShown)
        m_grid->setCurrentCell(col, row);
}

int GridController::editMode() const {
    return m_grid->editMode();
}

// Each target is refreshed only while it is shown within the window.
void GridController::cellSelected() {
    const Document &doc = m_w.document();
    if (m_editBar->isVisibleTo(&m_w))
        setEditBarText(doc.table.cellText(doc.sel.col, doc.sel.row));
    if (m_w.statusBar()->isVisibleTo(&m_w))
        showCurrentCellPosition();
}

void GridController::selectionChanged() {
    // `UM_SELCOUNT`: the count follows once the selection has settled; one call serves a burst.
    if (m_countPending)
        return;
    m_countPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before counting, so the next selection change after this call queues a new
            // one.
            m_countPending = false;
            showSelectionCount();
        },
        Qt::QueuedConnection);
}

void GridController::showSelectionCount() {
    const Document &doc = m_w.document();
    if (!doc.gridShown)
        return;
    m_w.panel(5)->setText(QStringLiteral("選択セル数：") +
                          QString::number(doc.selectedCellCount()));
}

void GridController::showCurrentCellPosition() {
    const Document &doc = m_w.document();
    if (!doc.gridShown)
        return;
    const Table &t = doc.table;
    // Row label from column 0 of the current row, column label from row 0 of the current column:
    // with 12 and C in those cells, panel 3 reads "12行 C列".
    m_w.panel(3)->setText(t.cellText(0, doc.sel.row) + QStringLiteral("行 ") +
                          t.cellText(doc.sel.col, 0) + QStringLiteral("列"));
}

void GridController::showEditMode(int mode) {
    if (!m_w.document().gridShown)
        return;
    // Only mode 1 reads as selection mode; every other mode, 2 and 3 included, reads as edit mode.
    m_w.panel(1)->setText(mode == 1 ? QStringLiteral("選択モード") : QStringLiteral("編集モード"));
}

bool GridController::updateImeIndicator() {
    const QWidget *focus = QApplication::focusWidget();
    // Focus in the grid or any child of it uses the grid's composing state; anywhere else uses the
    // edit bar's, kept by eventFilter from input-method events.
    const bool inGrid = focus && (focus == m_grid || m_grid->isAncestorOf(focus));
    const bool open = inGrid ? m_grid->imeComposing() : m_barComposing;
    const Settings &s = m_w.settings();
    const QColor color = open ? ToQColor(s.ime.editBarIMEColor, m_editBarPanel->palette())
                              : m_w.palette().color(QPalette::Window);
    QPalette panel = m_editBarPanel->palette();
    panel.setColor(QPalette::Window, color);
    m_editBarPanel->setPalette(panel);
    QPalette bar = m_editBar->palette();
    bar.setColor(QPalette::Base, color);
    m_editBar->setPalette(bar);
    // Writes the corner cell directly, without an undo step: the configured text while composing
    // when topLeftCellChg is set, empty otherwise.
    m_w.document().table.setCell(0, 0,
                                 s.ime.topLeftCellChg && open ? s.ime.topLeftCellTxt : QString());
    m_grid->cellsChanged();
    return open;
}

void GridController::fitColumnWidths(Index first, Index last) {
    BusyScope busy(m_w.port(), QStringLiteral("列幅調整中"));
    // Built anew on each call from the grid's current font, so its caches never hold widths from
    // another font.
    FontMeasurer measure(m_grid->font());
    const TableSettings &t = m_w.settings().table;
    FitColumnWidths(m_w.document().table, first, last, t.autoColWidthMin, t.autoColWidthMax,
                    measure);
    m_grid->columnsResized();
}

// ---- The edit bar

void GridController::setEditBarText(const QString &text) {
    // Showing a cell's text is no edit of it.
    const bool handling = m_barHandling;
    // The previous flag is restored rather than set to true, so a call made while handling is off
    // leaves it off. setText emits textChanged at once, and editBarTextChanged ignores it because
    // the flag is false; an unchanged text is not set again, which keeps the bar's cursor and
    // selection.
    m_barHandling = false;
    if (m_editBar->text() != text)
        m_editBar->setText(text);
    m_barHandling = handling;
}

void GridController::editBarTextChanged(const QString &text) {
    Document &doc = m_w.document();
    // Typing in the bar writes into the current cell only in edit mode 3, the mode undo also
    // treats as the edit bar's, and only while handling is on and the grid is shown.
    if (!m_barHandling || m_grid->editMode() != 3 || !doc.gridShown)
        return;
    doc.table.setCell(doc.sel.col, doc.sel.row, text);
    m_grid->cellsChanged();
    recordCellEdit();
}

bool GridController::editBarKey(QKeyEvent *e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const int action = m_w.settings().table.enterKeyAction;
            if (action > 0 && m_w.document().gridShown) {
                // Handling is off during the move so text arriving in the bar for the new cell is
                // no edit; it is turned on afterward because the key came from the bar, which has
                // the focus.
                m_barHandling = false;
                m_grid->moveByEnterAction(action);
                const Document &doc = m_w.document();
                setEditBarText(doc.table.cellText(doc.sel.col, doc.sel.row));
                m_barHandling = true;
            }
            // Enter and F3 are always consumed, even when they do nothing, so the line edit never
            // sees them; other keys pass on.
            return true;
        }
        case Qt::Key_F3:
            // The hook is tested before the call because it may be unset.
            if (m_grid->searchNext)
                m_grid->searchNext();
            return true;
        default:
            return false;
    }
}

bool GridController::eventFilter(QObject *watched, QEvent *e) {
    if (watched != m_editBar)
        return QObject::eventFilter(watched, e);
    switch (e->type()) {
        case QEvent::FocusIn:
            m_grid->setEditBarActive(true);
            m_barHandling = true;
            break;
        case QEvent::FocusOut: {
            // A menu or another application taking the focus does not leave the edit bar.
            const auto reason = static_cast<QFocusEvent *>(e)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                m_barHandling = false;
                m_grid->setEditBarActive(false);
            }
            break;
        }
        case QEvent::KeyPress:
            return editBarKey(static_cast<QKeyEvent *>(e));
        case QEvent::InputMethod: {
            // Composing means a non-empty preedit string, so the event that commits the text ends
            // it; the indicator is redrawn only on a change.
            const bool composing = !static_cast<QInputMethodEvent *>(e)->preeditString().isEmpty();
            if (composing != m_barComposing) {
                m_barComposing = composing;
                updateImeIndicator();
            }
            break;
        }
        default:
            break;
    }
    return false;
}

// ---- Undo

void GridController::recordCellEdit() {
    // A cell's text records its step after the change, selection first and last.
    Document &doc = m_w.document();
    doc.undo.saveSelection(doc.gridShown, doc.sel);
    RecordChange(doc, m_w.look());
}

void GridController::undo() {
    // While text is edited, undo belongs to that text.
    switch (m_grid->editMode()) {
        case 2:
            m_grid->cellEditor()->undo();
            return;
        case 3:
            m_editBar->undo();
            return;
        default:
            break;
    }
    Document &doc = m_w.document();
    TableLook look = m_w.look();
    // The look is a copy filled in by the history; only a restored step applies it to the window
    // and rebuilds the view, and any other result leaves the window as it was.
    if (doc.undo.undo(doc.table, look, doc.sel, m_w.port()) == UndoHistory::Result::Restored)
        restored(look);
}

void GridController::redo() {
    Document &doc = m_w.document();
    TableLook look = m_w.look();
    if (doc.undo.redo(doc.table, look, doc.sel, m_w.port()) == UndoHistory::Result::Restored)
        restored(look);
}

void GridController::restored(const TableLook &look) {
    Document &doc = m_w.document();
    m_w.applyLook(look);
    m_grid->tableChanged();
    showSelectionCount();
    // Any restored step marks the document modified, even one that returns to the saved state.
    doc.dataModified = true;
}

void GridController::bindCommands() {
    CommandRegistry &c = m_w.commands();
    Document &doc = m_w.document();
    // The registry reads the edit mode and whether the bar has selected text through this source
    // when it updates command states.
    c.setEditStateSource([this] {
        return EditState{m_grid->editMode(), m_editBar->hasSelectedText()};
    });
    c.bind(
        Cmd::act_SelAl,
        [this] {
            // Focusing the bar raises FocusIn, which turns handling on before the text is
            // selected.
            m_editBar->setFocus(Qt::ShortcutFocusReason);
            m_editBar->selectAll();
        },
        [this] { return m_editBar->isVisibleTo(&m_w) && !m_editBar->text().isEmpty(); });
    c.bind(
        Cmd::act_Undo, [this] { undo(); }, [&doc] { return doc.undo.canUndo(); });
    c.bind(
        Cmd::act_Redo, [this] { redo(); },
        [this, &doc] { return doc.undo.canRedo(m_grid->editMode()); });
}

}  // namespace tabrix
