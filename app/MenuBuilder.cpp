/*
 * Builds the window's menu bar, the grid and toolbar context menus, the recent-file menu and the
 * toolbar from static trees of MenuNode entries. The constructor makes the recent-file menu first,
 * then walks each tree through fill. fill adds the registry's actions for commands, recurses into
 * submenus and makes the few non-command items itself. fill also records where the File menu's
 * recent-file block ends, so setRecentFiles can insert items there later. The toolbar is kept as a
 * list of command indexes with -1 for separators: rebuildToolBar turns such a list into buttons,
 * and toolBarLayout reads one back.
 */
#include "MenuBuilder.h"

#include "CommandRegistry.h"

#include <QAction>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <utility>

namespace tabrix {

// One entry of a menu description.
struct MenuNode {
    // Separator, RecentFiles, Manual and About carry no data. Submenu uses caption, name, hint and
    // children, and CellMarks uses name and firstTag.
    enum class Kind { Command, Separator, Submenu, CellMarks, RecentFiles, Manual, About };
    Kind kind = Kind::Command;
    // Read only for Command nodes; for every other kind this default is ignored.
    Cmd cmd = Cmd::act_FileNew;
    const char *caption = nullptr;  // submenu caption
    const char *name = nullptr;     // submenu object name, cell-mark name prefix
    const char *hint = nullptr;     // submenu hint
    // A CellMarks node makes ten items, tagged firstTag to firstTag + 9.
    int firstTag = 0;               // tag of the first cell-mark item
    std::vector<MenuNode> children;
};

namespace {

using Node = MenuNode;

// Each helper sets only the fields its kind uses, so the menu trees below read as nested calls.
Node node(Node::Kind kind) {
    Node made;
    made.kind = kind;
    return made;
}
Node item(Cmd cmd) {
    Node made = node(Node::Kind::Command);
    made.cmd = cmd;
    return made;
}
Node sep() {
    return node(Node::Kind::Separator);
}
Node submenu(const char *caption, const char *name, std::vector<Node> children,
             const char *hint = nullptr) {
    Node made = node(Node::Kind::Submenu);
    made.caption = caption;
    made.name = name;
    made.hint = hint;
    made.children = std::move(children);
    return made;
}
Node cellMarks(const char *prefix, int firstTag) {
    Node made = node(Node::Kind::CellMarks);
    made.name = prefix;
    made.firstTag = firstTag;
    return made;
}
Node recentFiles() {
    return node(Node::Kind::RecentFiles);
}
Node manual() {
    return node(Node::Kind::Manual);
}
Node about() {
    return node(Node::Kind::About);
}

// Hints of the cell-mark submenus, shared by the main menu and the grid menu.
constexpr const char *kSetMarkHint = "セルマークを登録または解除する";
constexpr const char *kGoMarkHint = "セルマークに移動する";

// Shared by the main menu and the grid menu; each call returns a new vector of the same four
// items.
std::vector<Node> columnAlignment() {
    return {item(Cmd::act_ColDefaultPos), item(Cmd::act_ColLeftPos), item(Cmd::act_ColCenterPos),
            item(Cmd::act_ColRightPos)};
}

struct TopMenu {
    const char *caption;
    const char *name;
    std::vector<Node> nodes;
};

// In the File menu, recentFiles() sits between two separators; fill takes the second one as
// m_recentEnd, so recent files appear just above 終了. act_RowColJump and act_CSVRange are each
// listed in two menus.
std::vector<TopMenu> mainMenu() {
    using enum Cmd;
    return {
        {"ファイル(&F)",
         "mnu_File",
         {item(act_FileNew), item(act_Open), item(act_NewOpen), sep(), item(act_FileSave),
          item(FileSaveAs1), item(act_SaveFileInf), item(act_Encryption), sep(), item(act_PrintSet),
          item(act_Print), sep(), item(act_FileInf), sep(), recentFiles(), sep(), item(FileExit1)}},
        {"編集(&E)",
         "mnu_Edit",
         {item(act_Undo), item(act_Redo), sep(), item(EditCut1), item(EditCopy1), item(EditPaste1),
          sep(), item(EditDelete1), sep(), item(act_AllCell), sep(), item(act_Comma), sep(),
          item(act_Jump), sep(), item(act_SimpleCalc), item(act_Import), sep(),
          item(act_CellFill)}},
        {"行/列操作(&R)",
         "mnu_RowCol",
         {item(act_Ins), item(act_RowColDel),
          submenu("行/列の移動(&M)", "mnu_Move", {item(act_MoveBefore), item(act_MoveAfter)}),
          submenu("行/列の追加(&P)", "mnu_Add", {item(act_AddRow), item(act_AddCol)}),
          item(act_RowColJump), sep(),
          submenu("列の幅(&W)", "mnu_ColWidth",
                  {item(act_ColWidthM), item(act_ColWidth), item(act_AutoColWidthOpt),
                   item(act_ColWidthDefa), sep(), item(act_SaveColWidth), item(act_OpenColWidth)}),
          submenu("列毎の配置(&H)", "mnu_ColPos", columnAlignment()), sep(), item(act_CSVRange),
          sep(), item(act_RepColRow), sep(), item(act_Sort), item(act_SortOne), item(act_Reverse)}},
        {"検索(&S)",
         "mnu_Search",
         {item(act_Search), item(act_Replace), sep(), item(act_RowColJump), sep(),
          submenu("セルマークの設定(&T)", "mnu_SetCellMark", {cellMarks("mnu_CellMark", 0)},
                  kSetMarkHint),
          submenu("セルマークに移動(&M)", "mnu_GoCellMark", {cellMarks("mnu_CellMark", 10)},
                  kGoMarkHint)}},
        {"設定(&O)",
         "mnu_Setting",
         {item(act_Option), sep(), item(act_CSVRange), sep(),
          submenu("配置(&H)", "mnu_Align",
                  {item(act_LeftPos), item(act_CenterPos), item(act_RightPos)}),
          sep(), item(act_TBCustomize)}},
        {"ヘルプ(&H)", "mnu_Help", {item(HelpContents1), manual(), sep(), about()}},
    };
}

// The grid's context menu; its cell-mark items use the pmn_ prefix, which lets cellMarkItem tell
// them from the main menu's mnu_ items.
std::vector<Node> gridMenu() {
    using enum Cmd;
    return {item(act_Undo),
            item(act_Redo),
            sep(),
            item(EditCut1),
            item(EditCopy1),
            item(EditPaste1),
            sep(),
            item(EditDelete1),
            sep(),
            item(act_Ins),
            item(act_RowColDel),
            submenu("行、列の移動(&M)", "pmn_Move", {item(act_MoveBefore), item(act_MoveAfter)}),
            item(act_RowColJump),
            sep(),
            item(act_ColWidthM),
            item(act_ColWidth),
            submenu("列毎の配置(&H)", "pmn_ColPos", columnAlignment()),
            sep(),
            submenu("セルマークの設定(&T)", "pmn_SetCellMark", {cellMarks("pmn_CellMark", 0)},
                    kSetMarkHint),
            submenu("セルマークに移動(&M)", "pmn_GoCellMark", {cellMarks("pmn_CellMark", 10)},
                    kGoMarkHint),
            sep(),
            item(act_Sort),
            item(act_Reverse),
            item(act_SimpleCalc)};
}

// Escapes "&" so that a file name shows as it is instead of marking an access key.
QString menuText(QString text) {
    // For example "A&B.csv" becomes "A&&B.csv", which the menu shows as "A&B.csv".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

MenuBuilder::MenuBuilder(QMainWindow *window, CommandRegistry &commands)
    : QObject(window), m_window(window), m_commands(commands) {
    setObjectName(QStringLiteral("MenuBuilder"));
    // Created before the toolbar is built, because rebuildToolBar attaches this menu to the Open
    // button.
    m_recentMenu = newMenu(QString(), QStringLiteral("pum_RecentFile"), window);
    buildMenuBar();
    buildPopupMenus();
    buildToolBar();
}

QMenu *MenuBuilder::newMenu(const QString &title, const QString &name, QWidget *parent) {
    auto *menu = new QMenu(title, parent);
    menu->setObjectName(name);
    // A menu shows the states of its commands as they are now, not as of the last idle pass.
    connect(menu, &QMenu::aboutToShow, &m_commands, &CommandRegistry::updateNow);
    return menu;
}

void MenuBuilder::buildMenuBar() {
    QMenuBar *bar = m_window->menuBar();
    // The tree is built anew on each call; its captions and names are string literals, so the
    // nodes' pointers stay valid.
    for (const TopMenu &top : mainMenu()) {
        QMenu *menu = newMenu(QString::fromUtf8(top.caption), QString::fromLatin1(top.name), bar);
        bar->addMenu(menu);
        fill(menu, top.nodes);
    }
}

void MenuBuilder::buildPopupMenus() {
    m_gridMenu = newMenu(QString(), QStringLiteral("PopupMenu1"), m_window);
    fill(m_gridMenu, gridMenu());
    m_toolBarMenu = newMenu(QString(), QStringLiteral("PopupMenu2"), m_window);
    fill(m_toolBarMenu, {item(Cmd::act_TBCustomize)});
}

void MenuBuilder::fill(QMenu *menu, const std::vector<MenuNode> &nodes) {
    bool recentHere = false;  // the next separator closes the recent-file items
    for (const Node &node : nodes) {
        switch (node.kind) {
            case Node::Kind::Command:
                // The item is the registry's action object itself, so its text, state and trigger
                // are the same wherever it is added.
                menu->addAction(m_commands.action(node.cmd));
                break;
            case Node::Kind::Separator: {
                QAction *separator = menu->addSeparator();
                // Only the first separator after a RecentFiles node is taken. If none follows,
                // m_recentEnd stays null and recent items are appended at the end of the menu.
                if (recentHere) {
                    m_recentEnd = separator;
                    recentHere = false;
                }
                break;
            }
            case Node::Kind::Submenu: {
                QMenu *sub =
                    newMenu(QString::fromUtf8(node.caption), QString::fromLatin1(node.name), menu);
                // Only the cell-mark submenus carry a hint; it goes on the submenu's own entry in
                // the parent menu.
                if (node.hint) {
                    applyHint(sub->menuAction(), QString::fromUtf8(node.hint));
                }
                fill(sub, node.children);
                menu->addMenu(sub);
                break;
            }
            case Node::Kind::CellMarks:
                addCellMarks(menu, node.name, node.firstTag);
                break;
            case Node::Kind::RecentFiles:
                // The items go between the separators around this place; see setRecentFiles.
                m_fileMenu = menu;
                recentHere = true;
                break;
            case Node::Kind::Manual:
                // Manual and About are plain actions made here, outside the registry; the window
                // reaches them through manualAction and aboutAction.
                m_manual = menu->addAction(QStringLiteral("取扱説明書(&R)"));
                m_manual->setObjectName(QStringLiteral("mnu_Manual"));
                break;
            case Node::Kind::About:
                m_about = menu->addAction(QStringLiteral("バージョン情報(&A)..."));
                m_about->setObjectName(QStringLiteral("mnu_About"));
                break;
        }
    }
}

void MenuBuilder::addCellMarks(QMenu *menu, const char *prefix, int firstTag) {
    for (int tag = firstTag; tag < firstTag + 10; ++tag) {
        // n numbers both sets 0 to 9. Tag 13 with prefix mnu_CellMark is named mnu_CellMark13 and
        // captioned セルマーク 3(&3).
        const int n = tag % 10;
        QAction *item = menu->addAction(QStringLiteral("セルマーク %1(&%1)").arg(n));
        item->setObjectName(QString::fromLatin1(prefix) +
                            QStringLiteral("%1").arg(tag, 2, 10, QLatin1Char('0')));
        item->setData(tag);
        item->setCheckable(true);
        // Qt toggles a checkable action before emitting triggered, so checked is already the new
        // state. Setting !checked restores the old check, leaving the handler to decide the real
        // one.
        connect(item, &QAction::triggered, this, [this, item, tag](bool checked) {
            item->setChecked(!checked);
            if (m_onCellMark) {
                m_onCellMark(tag);
            }
        });
    }
}

QAction *MenuBuilder::cellMarkItem(int tag, bool popup) const {
    // Builds the name addCellMarks gave: tag 7 with popup gives pmn_CellMark07. findChild searches
    // all of the window's descendants and returns nullptr for a tag outside 0 to 19.
    const QString name = QLatin1StringView(popup ? "pmn_CellMark" : "mnu_CellMark") +
                         QStringLiteral("%1").arg(tag, 2, 10, QLatin1Char('0'));
    return m_window->findChild<QAction *>(name);
}

void MenuBuilder::setRecentFiles(const QStringList &paths) {
    // Opening a recent file rebuilds the list from inside the item's own click, so the old
    // items leave their menus now and are deleted once that click has returned.
    for (QAction *item : std::as_const(m_recentItems)) {
        // The parent is the menu passed to addRecentItem, which created the action with that menu
        // as its parent.
        qobject_cast<QMenu *>(item->parent())->removeAction(item);
        item->deleteLater();
    }
    m_recentItems.clear();
    // At most 16 paths are shown, matching the single hex digit access keys 0 to F.
    const int count = static_cast<int>(std::min<qsizetype>(paths.size(), kMaxRecentFiles));
    for (int i = 0; i < count; ++i) {
        // Inserting each item before m_recentEnd keeps the File menu in path order, while
        // pum_RecentFile gets them appended. m_recentItems holds both copies, two per path.
        m_recentItems.append(addRecentItem(m_fileMenu, m_recentEnd, i, paths[i]));
        m_recentItems.append(addRecentItem(m_recentMenu, nullptr, i, paths[i]));
    }
}

QAction *MenuBuilder::addRecentItem(QMenu *menu, QAction *before, int index, const QString &path) {
    // Index 10 with path /x/A&B.csv gives "&A A&&B.csv": the hex digit is the access key, and only
    // the file name is shown.
    const QString caption = QLatin1Char('&') + QString::number(index, 16).toUpper() +
                            QLatin1Char(' ') + menuText(QFileInfo(path).fileName());
    auto *item = new QAction(caption, menu);
    applyHint(item, QStringLiteral("最近開いたファイルを開く"));
    item->setData(index);
    menu->insertAction(before, item);
    // index and path are captured by value, so the handler gets this item's values even after the
    // list is rebuilt.
    connect(item, &QAction::triggered, this, [this, index, path] {
        if (m_onRecentFile) {
            m_onRecentFile(index, path);
        }
    });
    return item;
}

std::vector<int> MenuBuilder::defaultToolBarLayout() {
    using enum Cmd;
    // An empty optional marks a separator and becomes -1 in the layout.
    constexpr std::optional<Cmd> kSeparator;
    const std::optional<Cmd> buttons[] = {
        act_FileNew,    act_Open,      act_FileSave, act_CSVRange, kSeparator, EditCut1,
        EditCopy1,      EditPaste1,    EditDelete1,  kSeparator,   act_Ins,    act_RowColDel,
        act_MoveBefore, act_MoveAfter, kSeparator,   act_Undo,     act_Redo,   kSeparator,
        act_Search,     act_Replace,   kSeparator,   act_Option,   kSeparator, HelpContents1};
    std::vector<int> layout;
    for (const std::optional<Cmd> &button : buttons) {
        layout.push_back(button ? commandIndex(*button) : -1);
    }
    return layout;
}

void MenuBuilder::buildToolBar() {
    m_toolBar = new QToolBar(QStringLiteral("ツールバー"), m_window);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    // The toolbar's right-click shows PopupMenu2, with the click position mapped from toolbar to
    // screen coordinates.
    m_toolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_toolBar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_toolBarMenu->popup(m_toolBar->mapToGlobal(pos)); });
    m_window->addToolBar(Qt::TopToolBarArea, m_toolBar);
    rebuildToolBar(defaultToolBarLayout());
}

void MenuBuilder::rebuildToolBar(const std::vector<int> &layout) {
    // Taken as a copy because removing actions changes the toolbar's own list while the loop runs.
    const QList<QAction *> old = m_toolBar->actions();
    for (QAction *action : old) {
        // Actions parented elsewhere, such as the command actions, are only removed and stay in
        // their menus.
        m_toolBar->removeAction(action);
        if (action->parent() == m_toolBar) {
            delete action;  // a separator the toolbar made
        }
    }
    for (int index : layout) {
        // Any negative index, not just -1, gives a separator.
        if (index < 0) {
            m_toolBar->addSeparator()->setText(QStringLiteral("区切り文字"));
            continue;
        }
        QAction *action = m_commands.actionByIndex(index);
        // An index with no action is skipped without a separator or a gap.
        if (!action) {
            continue;
        }
        // QWidget::addAction never adds an action a second time, so a repeated index leaves a
        // single button.
        m_toolBar->addAction(action);
        auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(action));
        // An action shown by a widget other than a tool button gets no object name or menu.
        if (!button) {
            continue;
        }
        QString name = action->objectName();
        // act_Open becomes tbt_Open; a name without the prefix is used whole.
        name.remove(QLatin1StringView("act_"));
        button->setObjectName(QLatin1StringView("tbt_") + name);
        if (index == commandIndex(Cmd::act_Open)) {
            // With MenuButtonPopup, a click on the button runs Open, and its arrow opens the
            // recent-file menu.
            button->setMenu(m_recentMenu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

std::vector<int> MenuBuilder::toolBarLayout() const {
    std::vector<int> layout;
    for (QAction *action : m_toolBar->actions()) {
        // Actions are matched back to commands by object name. Separators and actions with an
        // unknown name give -1, so the result can be passed back to rebuildToolBar.
        const CommandInfo *info = commandByName(action->objectName());
        layout.push_back(action->isSeparator() || !info ? -1 : commandIndex(info->id));
    }
    return layout;
}

}  // namespace tabrix
