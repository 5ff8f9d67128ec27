#pragma once

#include "CommandTable.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace tabrix {

class CommandRegistry;
struct MenuNode;

// The main menu, the grid's context menu `PopupMenu1`, the toolbar's context menu `PopupMenu2`,
// the recent-file menu `pum_RecentFile` and the toolbar `ToolBar1`. Every entry refers to a
// command of the registry; the few items that are not commands (cell marks, recent files, the
// manual and the version box) are made here and handed to the window through callbacks.
class MenuBuilder : public QObject {
    Q_OBJECT
public:
    using CellMarkHandler = std::function<void(int tag)>;
    using RecentFileHandler = std::function<void(int index, const QString &path)>;

    static constexpr int kMaxRecentFiles = 16;  // "&0 " to "&F "

    MenuBuilder(QMainWindow *window, CommandRegistry &commands);

    QMenu *gridContextMenu() const { return m_gridMenu; }
    QMenu *toolBarContextMenu() const { return m_toolBarMenu; }
    QMenu *recentFileMenu() const { return m_recentMenu; }
    QMenu *fileMenu() const { return m_fileMenu; }
    QToolBar *toolBar() const { return m_toolBar; }
    QAction *manualAction() const { return m_manual; }  // "取扱説明書(&R)"
    QAction *aboutAction() const { return m_about; }    // "バージョン情報(&A)..."

    // The cell-mark item with the given tag (0 to 9 set mark n, 10 to 19 jump to mark n - 10),
    // from the main menu or, with `popup`, from the grid's context menu.
    QAction *cellMarkItem(int tag, bool popup) const;
    // All forty cell-mark items call this with their tag. The item's check mark is left as it
    // was before the click: it shows whether the mark is set, and the handler decides that.
    void setCellMarkHandler(CellMarkHandler handler) { m_onCellMark = std::move(handler); }

    // Replaces the recent-file items of the File menu and of `pum_RecentFile`, one per path in
    // order, at most kMaxRecentFiles.
    void setRecentFiles(const QStringList &paths);
    void setRecentFileHandler(RecentFileHandler handler) { m_onRecentFile = std::move(handler); }

    // The built-in toolbar as a layout list: command indexes, -1 for a separator.
    static std::vector<int> defaultToolBarLayout();
    // Rebuilds the toolbar from a layout list; entries that name no command are skipped.
    void rebuildToolBar(const std::vector<int> &layout);
    // The toolbar as it stands, as a layout list.
    std::vector<int> toolBarLayout() const;

private:
    void buildMenuBar();
    void buildPopupMenus();
    void buildToolBar();
    QMenu *newMenu(const QString &title, const QString &name, QWidget *parent);
    void fill(QMenu *menu, const std::vector<MenuNode> &nodes);
    void addCellMarks(QMenu *menu, const char *prefix, int firstTag);
    QAction *addRecentItem(QMenu *menu, QAction *before, int index, const QString &path);

    QMainWindow *m_window;
    CommandRegistry &m_commands;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_gridMenu = nullptr;
    QMenu *m_toolBarMenu = nullptr;
    QMenu *m_recentMenu = nullptr;
    QToolBar *m_toolBar = nullptr;
    QAction *m_manual = nullptr;
    QAction *m_about = nullptr;
    QAction *m_recentEnd = nullptr;  // the File menu's separator after the recent files
    QList<QAction *> m_recentItems;
    CellMarkHandler m_onCellMark;
    RecentFileHandler m_onRecentFile;
};

}  // namespace tabrix
