#pragma once

#include "core/FileCommands.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace tabrix {

class MainWindow;

/// A request for a file name from the program's file dialogs.
struct FileDialogRequest {
    bool save = false;  ///< a save dialog (asks before overwriting) rather than an open dialog
    QString title;
    QStringList filters;  ///< Qt filter strings
    int selectedFilter = 0;
    QString defaultSuffix;
    QString fileName;  ///< preset name
};

/// The File menu's commands and what they share: opening with the save confirmation, the new
/// table, saving, encryption, file information, column-width files, the recent-file list,
/// dropped files and opening in a new window.
class FileController : public QObject, public SaveCommands {
    Q_OBJECT
public:
    explicit FileController(MainWindow &window);

    /// Opens `path` into this window after the save confirmation (when `confirm`); true when
    /// the file was loaded.
    bool openPath(const QString &path, bool confirm = true);
    /// The new-table command.
    void newTable();
    /// A file dropped on the window; with Shift it opens in a new window.
    void dropFile(const QString &path, bool shift);
    /// `OpenInNewWindow`: starts another copy of the program on `path`.
    bool openInNewWindow(const QString &path);
    /// `AddRecentFile`: stores the list first when `persist`, then moves `path` (if any) to the
    /// top and rebuilds the menus.
    void addRecentFile(const QString &path, bool persist);
    void rebuildRecentMenus();

    // SaveCommands, run by the save confirmation.
    void runSave() override;
    void runSaveAs() override;
    void runSaveFileInfo() override;

    /// Asks for a file name; replaceable by tests. Empty = cancelled.
    std::function<QString(const FileDialogRequest &)> fileDialog;
    /// Starts a detached process; replaceable by tests. Returns an error text when it failed.
    std::function<QString(const QString &program, const QStringList &args)> startProcess;

    /// Qt filter strings from caption and mask lists ("*.*" becomes "*").
    static QStringList qtFilters(const QStringList &captions, const QStringList &masks);

private:
    void bindCommands();
    OpenFileEnv openEnv();
    void toggleEncryption();
    void showFileInfo();
    void saveColumnWidths();
    void openColumnWidths();
    void recentItemClicked(int index, const QString &path);
    QString askFileName(const FileDialogRequest &request);

    MainWindow &m_w;
};

}  // namespace tabrix
