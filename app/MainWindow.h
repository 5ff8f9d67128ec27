#pragma once

#include "CommandRegistry.h"
#include "MenuBuilder.h"
#include "StartupArgs.h"
#include "core/Document.h"
#include "core/FontFile.h"
#include "core/Settings.h"
#include "core/SettingsPaths.h"

#include <QMainWindow>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QFrame;

namespace tabrix {

class CsvGrid;
class FileController;
class GridController;
class GuiPort;
class UserPort;

/// How the program was started.
struct MainWindowOptions {
    QStringList args;     ///< command-line arguments after the program name
    QString settingsDir;  ///< folder of the settings and font files; empty: chosen as usual
    QString executable;   ///< the running program, started again by "open in a new window"
};

/// The main window `Tfrm_Main`: owns the document, the settings and the view, and coordinates
/// the commands; the operations themselves live in the engine and in the controllers.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const MainWindowOptions &options = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    Document &document() { return m_doc; }
    Settings &settings() { return m_settings; }
    const SettingsPaths &paths() const { return m_paths; }
    const MainWindowOptions &options() const { return m_options; }
    CommandRegistry &commands() { return *m_commands; }
    MenuBuilder &menus() { return *m_menus; }
    FileController &files() { return *m_files; }
    GuiPort &guiPort() { return *m_guiPort; }
    GridController &gridController() { return *m_gridCtl; }
    CsvGrid *grid() const { return m_grid; }
    QLineEdit *editBar() const { return m_editBar; }
    QLabel *panel(int i) const { return m_panels[std::size_t(i)]; }

    /// The port every question and message goes through (the GUI's own unless replaced).
    UserPort &port() { return *m_port; }
    /// Replaces the port, for tests that answer from a script; nullptr restores the GUI's.
    void setPort(UserPort *port);

    /// The application title as the last SetTitle built it.
    const QString &applicationTitle() const { return m_appTitle; }
    /// The layout of the built-in toolbar, recorded at the first show.
    const std::vector<int> &defaultToolBarLayout() const { return m_defaultToolBar; }

    /// The table's look for undo steps: grid colour and table font.
    TableLook look() const;
    /// Gives the grid the colour and font of a restored undo step.
    void applyLook(const TableLook &look);

    /// Brings the view up to date after the table was replaced or changed in shape.
    void refreshView();
    /// Refreshes the texts of the shown cells after an in-place change.
    void refreshCells();
    /// `SetTitle` for the current file (or none).
    void showTitle(const QString &path);
    /// Status panel 4 from `SaveLock`.
    void showSaveLock();
    /// Status panel 0 (progress texts and hints).
    void setStatusText(const QString &text);
    /// Makes (col, row) the current cell and the only selected cell, in the view too.
    void selectCell(Index col, Index row);

    /// `EditMode`: 1 selection, 2 editing in a cell, 3 editing in the edit bar.
    int editMode() const;

signals:
    /// The deferred start-up step ran (`UM_STARTUP`).
    void startupDone();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildView();
    void buildStatusBar();
    void loadSettings();
    void applySettings();
    void saveSettings();
    void startup();
    void bindViewCommands();

    MainWindowOptions m_options;
    StartupArgs m_args;
    SettingsPaths m_paths;
    Settings m_settings;
    FontSpec m_tableFont, m_headerFont, m_printFont;
    Document m_doc;

    CommandRegistry *m_commands;  // children of this window
    MenuBuilder *m_menus;
    std::unique_ptr<GuiPort> m_guiPort;
    UserPort *m_port = nullptr;
    FileController *m_files = nullptr;
    GridController *m_gridCtl = nullptr;

    QFrame *m_editBarPanel = nullptr;
    QLineEdit *m_editBar = nullptr;
    CsvGrid *m_grid = nullptr;
    std::array<QLabel *, 6> m_panels{};

    QString m_appTitle;
    std::vector<int> m_defaultToolBar;
    bool m_shown = false;
};

}  // namespace tabrix
