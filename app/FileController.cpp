/*
 * Runs the main window's file commands against its document: new table, open, open in a separate
 * process, save, save as, file information, encryption and column-width files. Each command is
 * registered in bindCommands with a handler and an enabled-state predicate. Opening a file goes
 * through openPath, which asks to save the current table first, opens the file with the settings
 * gathered by openEnv, and then refreshes the view and the title. Messages and dialogs go through
 * the window's port, and the replaceable `fileDialog` and `startProcess` hooks take the place of
 * the real file dialog and process start when they are set.
 */
#include "FileController.h"

#include "CsvGrid.h"
#include "FontMeasurer.h"
#include "GuiPort.h"
#include "MainWindow.h"
#include "core/IniFile.h"
#include "core/SideFiles.h"
#include "core/WriteTable.h"
#include "dialogs/FileInfoDialog.h"
#include "dialogs/QSizeDialog.h"
#include "edit/ColumnWidths.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>

namespace tabrix {

namespace {

QString colWidthDialogTitle() {
    return QStringLiteral("列幅設定ファイルの選択");
}

}  // namespace

FileController::FileController(MainWindow &window) : QObject(&window), m_w(window) {
    // By default the program is started detached. The hook returns an empty string on success or
    // the process's error text, and callers treat any non-empty result as a failure.
    startProcess = [](const QString &program, const QStringList &args) {
        QProcess p;
        p.setProgram(program);
        p.setArguments(args);
        if (p.startDetached())
            return QString();
        return p.errorString();
    };
    bindCommands();
    m_w.menus().setRecentFileHandler(
        [this](int index, const QString &path) { recentItemClicked(index, path); });
}

// Pairs captions with masks up to the shorter list, one filter per pair. For example, caption
// "CSV" with mask "*.csv" gives "CSV (*.csv)", and a "*.*" mask becomes "*". This keeps an index
// into the masks valid as an index into the result.
QStringList FileController::qtFilters(const QStringList &captions, const QStringList &masks) {
    QStringList out;
    for (qsizetype i = 0; i < captions.size() && i < masks.size(); ++i) {
        const QString mask = masks[i] == u"*.*" ? QStringLiteral("*") : masks[i];
        out << captions[i] + QStringLiteral(" (") + mask + u')';
    }
    return out;
}

QString FileController::askFileName(const FileDialogRequest &r) {
    // When the `fileDialog` hook is set, it answers instead of the real dialog.
    if (fileDialog)
        return fileDialog(r);
    QFileDialog dialog(&m_w, r.title);
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(r.filters);
    // An out-of-range filter index leaves the dialog's default filter selected.
    if (r.selectedFilter >= 0 && r.selectedFilter < r.filters.size())
        dialog.selectNameFilter(r.filters[r.selectedFilter]);
    dialog.setDefaultSuffix(r.defaultSuffix);
    if (!r.fileName.isEmpty())
        dialog.selectFile(r.fileName);
    // Both a cancelled dialog and an empty selection give an empty string, which every caller
    // treats as "no file chosen".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

OpenFileEnv FileController::openEnv() {
    OpenFileEnv env;
    const Settings &s = m_w.settings();
    env.openMsgSize = s.file.openMsgSize;
    env.autoColWidthFile = s.table.autoColWidthFile;
    env.autoColWidth = s.table.autoColWidth;
    env.look = m_w.look();
    // A file opened here is added to the recent list in memory only; the list is not written to
    // the settings file.
    env.addRecentFile = [this](const QString &p) { addRecentFile(p, false); };
    env.fitColumnWidths = [this] {
        // Widths are measured with the grid's current font, so the table font must be set before a
        // file is opened.
        FontMeasurer m(m_w.grid()->font());
        const TableSettings &t = m_w.settings().table;
        FitColumnWidths(m_w.document().table, 0, 0, t.autoColWidthMin, t.autoColWidthMax, m);
    };
    return env;
}

bool FileController::openPath(const QString &path, bool confirm) {
    Document &doc = m_w.document();
    if (confirm && !ConfirmSave(doc, m_w.port(), *this))
        return false;
    // The view and the title are refreshed even when the open fails, because OpenFile may already
    // have changed the document. The focus moves to the grid only on success.
    const bool ok = OpenFile(doc, path, m_w.port(), openEnv());
    m_w.refreshView();
    m_w.showTitle(doc.currentFile);
    if (ok)
        m_w.grid()->setFocus();
    return ok;
}

void FileController::newTable() {
    Document &doc = m_w.document();
    if (!ConfirmSave(doc, m_w.port(), *this))
        return;
    std::int64_t cols = m_w.settings().table.newTableColCount;
    std::int64_t rows = m_w.settings().table.newTableRowCount;
    // If either configured size is zero, both sizes come from the dialog. Cancelling the dialog
    // abandons the new table after the save question was already answered.
    if (cols == 0 || rows == 0) {
        Tfrm_QSize dialog(m_w.port(), &m_w);
        dialog.setWindowTitle(Tfrm_QSize::newTableCaption());
        if (m_w.guiPort().runDialog(dialog) != QDialog::Accepted)
            return;
        cols = dialog.cols();
        rows = dialog.rows();
    }
    if (!NewTable(doc, cols, rows, m_w.look(), m_w.port()))
        return;
    m_w.refreshView();
    m_w.showTitle({});
    m_w.grid()->setFocus();
}

void FileController::dropFile(const QString &path, bool shift) {
    // With Shift held, the file goes to a new process and the current window and table stay
    // untouched, so no save confirmation is needed.
    if (shift) {
        addRecentFile(path, true);
        openInNewWindow(path);
        return;
    }
    m_w.raise();
    m_w.activateWindow();
    openPath(path);
}

void FileController::recentItemClicked(int, const QString &path) {
    // The menu index is ignored. Shift is read at the moment of the click, so Shift-clicking an
    // entry opens it in a separate window.
    dropFile(path, QApplication::keyboardModifiers() & Qt::ShiftModifier);
}

bool FileController::openInNewWindow(const QString &path) {
    if (!QFileInfo::exists(path)) {
        m_w.port().message(
            QStringLiteral("別ウィンドウで起動するファイルが見つかりませんでした。\r\n") + path,
            MessageKind::Information, Buttons::Ok, Sound::Asterisk);
        return false;
    }
    // The marker and the path travel as a single argument to the same executable.
    const QString error =
        startProcess(m_w.options().executable, {QString::fromUtf16(kNewWindowMarker) + path});
    if (!error.isEmpty()) {
        // The code in the message is always the FailedToStart value, whatever the actual error
        // was. The detail comes from the returned error text.
        m_w.port().message(QStringLiteral("別ウィンドウで起動できませんでした。Code=") +
                               QString::number(int(QProcess::FailedToStart)) +
                               QStringLiteral("\r\n") + error,
                           MessageKind::Information, Buttons::Ok, Sound::Asterisk);
        return false;
    }
    return true;
}

void FileController::addRecentFile(const QString &path, bool persist) {
    Settings &s = m_w.settings();
    if (persist) {
        // A window started right after reads the list from the settings file.
        IniFile ini(m_w.paths().iniFile());
        ini.load();
        SaveRecentFiles(s.recent.files, ini);
        m_w.paths().ensureDir();
        if (!ini.UpdateFile())
            ReportPlatformError(m_w.port(), ini.errorString());
    }
    // An empty path skips the add and only rebuilds the menus from the current list.
    if (!path.isEmpty())
        AddRecentFile(s.recent.files, path, s.recent.maxVol);
    rebuildRecentMenus();
}

void FileController::rebuildRecentMenus() {
    m_w.menus().setRecentFiles(m_w.settings().recent.files);
}

void FileController::runSave() {
    Document &doc = m_w.document();
    // A table with no file name yet is saved through the save-as dialog instead.
    if (doc.currentFile.isEmpty()) {
        runSaveAs();
        return;
    }
    WriteOptions opt;
    opt.autoColWidthSave = m_w.settings().table.autoColWidthSave;
    // WriteTable may move the selection. The cell is reselected through the window only if it
    // moved, so that the grid and the panels follow the change.
    const GridSelection before = doc.sel;
    if (WriteTable(doc, m_w.port(), opt))
        doc.dataModified = false;
    if (doc.sel.col != before.col || doc.sel.row != before.row)
        m_w.selectCell(doc.sel.col, doc.sel.row);
}

void FileController::runSaveAs() {
    Document &doc = m_w.document();
    const FileFilters f = SetFileFilters(m_w.settings().file.defaultExt);
    FileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("保存先の選択");
    r.filters = qtFilters(f.captions, f.masks);
    r.selectedFilter = f.selected;
    r.defaultSuffix = m_w.settings().file.defaultExt;
    r.fileName = doc.currentFile;
    const QString name = askFileName(r);
    // The grid is checked after the dialog closes, because the document may have no table to write
    // by then.
    if (name.isEmpty() || !doc.gridShown)
        return;
    if (IsReadOnlyFile(name)) {
        m_w.port().message(QStringLiteral("読み取り専用のファイルには保存できません。\r\n") + name,
                           MessageKind::Information, Buttons::Ok, Sound::Exclamation);
        return;
    }
    // The new name is kept even if the write fails. The title changes and the modified flag clears
    // only when the write succeeds.
    doc.currentFile = name;
    WriteOptions opt;
    opt.autoColWidthSave = m_w.settings().table.autoColWidthSave;
    if (WriteTable(doc, m_w.port(), opt)) {
        m_w.showTitle(name);
        doc.dataModified = false;
    }
}

void FileController::runSaveFileInfo() {
    WriteFileInfo(m_w.document(), m_w.port());
}

void FileController::toggleEncryption() {
    Document &doc = m_w.document();
    QAction *act = m_w.commands().action(Cmd::act_Encryption);
    // The action is checkable and its state has already changed when this runs. Unchecking drops
    // encryption without asking for a password.
    if (!act->isChecked()) {
        doc.encryption = false;
        doc.dataModified = true;
        return;
    }
    const std::optional<QString> password = m_w.port().askPassword(
        QStringLiteral("保存時に暗号化します。"),
        QStringLiteral("次回ファイルオープン時にはパスワードが必須となります。"));
    if (!password) {
        // A cancelled password prompt reverts the check mark and leaves the document as it was.
        act->setChecked(false);
        return;
    }
    doc.encryption = true;
    doc.filePassword = *password;
    doc.dataModified = true;
}

void FileController::showFileInfo() {
    Document &doc = m_w.document();
    OpenFileInfo info{doc.currentFile,  doc.currentOpenCharSet, doc.loadedFileSize,
                      doc.readOnlyFile, doc.saveLock,           doc.encryption};
    Tfrm_OpenFileInf dialog(info, &m_w);
    if (m_w.guiPort().runDialog(dialog) != QDialog::Accepted)
        return;
    // Only the save lock is taken back from the dialog; the other fields it shows are read-only.
    doc.saveLock = dialog.saveLock();
    m_w.showSaveLock();
}

void FileController::saveColumnWidths() {
    FileDialogRequest r;
    r.save = true;
    r.title = colWidthDialogTitle();
    r.filters = qtFilters(
        {QStringLiteral("全てのファイル（*.*）"), QStringLiteral("列幅設定ファイル（*.cow）")},
        {QStringLiteral("*.*"), QStringLiteral("*.cow")});
    // Index 1 preselects the column-width filter over "all files".
    r.selectedFilter = 1;
    r.defaultSuffix = QStringLiteral("cow");
    const QString name = askFileName(r);
    if (!name.isEmpty())
        WriteColWidthFile(m_w.document().table, name, m_w.port());
}

void FileController::openColumnWidths() {
    FileDialogRequest r;
    r.title = colWidthDialogTitle();
    r.filters = qtFilters(
        {QStringLiteral("全てのファイル（*.*）"), QStringLiteral("列幅設定ファイル（*.cow）")},
        {QStringLiteral("*.*"), QStringLiteral("*.cow")});
    r.selectedFilter = 1;
    r.defaultSuffix = QStringLiteral("cow");
    const QString name = askFileName(r);
    if (name.isEmpty())
        return;
    // A refresh follows the read so the grid shows the widths that were loaded.
    ReadColWidthFile(m_w.document(), name, m_w.port());
    m_w.refreshView();
}

void FileController::bindCommands() {
    CommandRegistry &c = m_w.commands();
    Document &doc = m_w.document();
    auto always = [] { return true; };
    // The predicates hold a reference to the window's document and read its flags each time a
    // command's enabled state is checked.
    auto shown = [&doc] { return doc.gridShown; };
    c.bind(
        Cmd::act_FileNew, [this] { newTable(); }, always);
    c.bind(
        Cmd::act_Open,
        [this] {
            // The save question comes before the file dialog, so openPath is then called without
            // asking again.
            if (!ConfirmSave(m_w.document(), m_w.port(), *this))
                return;
            const FileFilters f = SetFileFilters(m_w.settings().file.defaultExt);
            FileDialogRequest r;
            r.title = QStringLiteral("CSVファイルの選択");
            r.filters = qtFilters(f.captions, f.masks);
            r.selectedFilter = f.selected;
            r.defaultSuffix = m_w.settings().file.defaultExt;
            const QString name = askFileName(r);
            if (!name.isEmpty())
                openPath(name, false);
        },
        always);
    c.bind(
        Cmd::act_NewOpen,
        [this] {
            // No save question here, because the current window keeps its table. The chosen file
            // is written to the persistent recent list before the new process starts.
            const FileFilters f = SetFileFilters(m_w.settings().file.defaultExt);
            FileDialogRequest r;
            r.title = QStringLiteral("CSVファイルの選択");
            r.filters = qtFilters(f.captions, f.masks);
            r.selectedFilter = f.selected;
            const QString name = askFileName(r);
            if (name.isEmpty())
                return;
            addRecentFile(name, true);
            openInNewWindow(name);
        },
        always);
    c.bind(
        Cmd::act_FileSave, [this] { runSave(); },
        [&doc] {
            // Saving is offered only for a shown, modified table that is neither read-only nor
            // save-locked. Save as ignores the read-only and modified flags.
            return doc.gridShown && !doc.readOnlyFile && doc.saveLock == 0 && doc.dataModified;
        });
    c.bind(
        Cmd::FileSaveAs1, [this] { runSaveAs(); },
        [&doc] { return doc.gridShown && doc.saveLock == 0; });
    c.bind(
        Cmd::act_SaveFileInf, [this] { runSaveFileInfo(); },
        [&doc] { return !doc.currentFile.isEmpty() && doc.infoModified; });
    c.bind(
        Cmd::act_Encryption, [this] { toggleEncryption(); },
        [&doc] { return doc.gridShown && !doc.readOnlyFile && doc.saveLock == 0; });
    c.bind(
        Cmd::act_FileInf, [this] { showFileInfo(); },
        [&doc] { return !doc.currentFile.isEmpty() && QFileInfo::exists(doc.currentFile); });
    c.bind(
        Cmd::act_SaveColWidth, [this] { saveColumnWidths(); }, shown);
    c.bind(
        Cmd::act_OpenColWidth, [this] { openColumnWidths(); }, shown);
}

}  // namespace tabrix
