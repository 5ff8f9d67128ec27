/*
 * Implements the file-level commands that work on the document: the window title and dialog
 * filters for a path, the save prompt before the table is replaced, opening a file into the table,
 * and creating an empty table. Opening and new-table both end by clearing the undo history and
 * recording one snapshot plus the selection, the same pair RecordChange adds after each edit.
 * Messages, busy state and status text all go through UserPort, and saving is handed to the
 * SaveCommands callbacks.
 */
#include "FileCommands.h"

#include "ReadTable.h"
#include "SideFiles.h"

#include <QFileInfo>

#include <unistd.h>

namespace tabrix {

QString BaseTitle() {
    return QStringLiteral("Celvarion 3");
}

// A path that does not exist counts as writable, so a file name that has not been saved yet is
// never marked read-only.
bool IsReadOnlyFile(const QString &path) {
    const QFileInfo info(path);
    return info.exists() && !info.isWritable();
}

// With an empty path doc.readOnlyFile is left as it was; otherwise it is refreshed from the file
// before the caption is built.
WindowTitle SetTitle(Document &doc, const QString &path) {
    if (path.isEmpty())
        return {BaseTitle(), BaseTitle()};
    const QString title = BaseTitle() + QStringLiteral(" - ") + QFileInfo(path).fileName();
    doc.readOnlyFile = IsReadOnlyFile(path);
    return {title, doc.readOnlyFile ? title + QStringLiteral(" 【読み出し専用】") : title};
}

FileFilters SetFileFilters(const QString &ext) {
    FileFilters f;
    f.captions = {QStringLiteral("全てのファイル（*.*）"), QStringLiteral("CSVファイル（*.csv）")};
    f.masks = {QStringLiteral("*.*"), QStringLiteral("*.csv")};
    if (ext.isEmpty()) {
        f.selected = 0;
    } else if (ext.compare(u"csv", Qt::CaseInsensitive) == 0) {
        f.selected = 1;
    } else {
        // An extension other than csv adds a third entry after the two fixed ones and selects it;
        // for example "txt" adds the mask "*.txt" at index 2.
        f.captions << QStringLiteral("*.") + ext;
        f.masks << QStringLiteral("*.") + ext;
        f.selected = 2;
    }
    return f;
}

namespace {

Answer askYesNoCancel(UserPort &port, const QString &text) {
    return port.message(text, MessageKind::Question, Buttons::YesNoCancel, Sound::Exclamation);
}

}  // namespace

bool ConfirmSave(Document &doc, UserPort &port, SaveCommands &save) {
    // While saveLock is nonzero the prompts are skipped entirely and the caller may go on.
    if (doc.saveLock != 0)
        return true;
    if (doc.dataModified) {
        const Answer a = askYesNoCancel(
            port, QStringLiteral("Celvarion 3 保存確認\r\n\r\nCSVデータの変更があります。\r\n"
                                 "保存しますか？"));
        if (a == Answer::Cancel)
            return false;
        if (a == Answer::Yes) {
            // The read-only state is checked again at save time rather than trusted from opening;
            // an unnamed or read-only file goes to Save As instead of Save.
            doc.readOnlyFile = IsReadOnlyFile(doc.currentFile);
            if (!doc.currentFile.isEmpty() && !doc.readOnlyFile)
                save.runSave();
            else
                save.runSaveAs();
            // If the save was cancelled or did not succeed, the data is still marked modified, so
            // the caller is told to stop rather than lose the changes.
            if (doc.dataModified)
                return false;
        }
    }
    if (doc.infoModified) {
        const Answer a = askYesNoCancel(
            port, QStringLiteral("Celvarion 3 保存確認\r\n\r\nファイル固有情報の変更があります。"
                                 "\r\n保存しますか？"));
        if (a == Answer::Cancel)
            return false;
        if (a == Answer::Yes)
            save.runSaveFileInfo();
    }
    return true;
}

void RecordChange(Document &doc, const TableLook &look) {
    doc.undo.takeSnapshot(doc.gridShown, doc.table, look);
    doc.undo.saveSelection(doc.gridShown, doc.sel);
    doc.dataModified = true;
}

bool OpenFile(Document &doc, const QString &path, UserPort &port, const OpenFileEnv &env) {
    if (!QFileInfo::exists(path)) {
        port.message(QStringLiteral("指定のファイルは存在しません。"), MessageKind::Information,
                     Buttons::Ok, Sound::Exclamation);
        return false;
    }
    port.setBusy(true);
    // The frozen counts are set before reading, and the current cell chosen further down uses the
    // counts as they stand after the read.
    doc.table.setFixedCols(1);
    doc.table.setFixedRows(1);
    ReadOptions opt;
    opt.openMsgSize = env.openMsgSize;
    const std::int64_t size = ReadTable(doc, path, port, nullptr, opt);
    // A negative size means nothing was loaded: only the busy state and status text are undone,
    // and the current file name, shown state and undo history stay as they were.
    if (size < 0) {
        port.setBusy(false);
        port.statusText({});
        return false;
    }
    doc.loadedFileSize = size;
    doc.gridShown = true;
    doc.currentFile = path;
    if (env.addRecentFile)
        env.addRecentFile(path);

    ReadFileInfo(doc, port);
    bool widthsApplied = false;
    if (env.autoColWidthFile)
        widthsApplied = ApplyColWidthFileAuto(doc, port);
    // Fitting to the texts runs only when no column-width side file was applied, so saved widths
    // win over automatic ones.
    if (!widthsApplied && env.autoColWidth && env.fitColumnWidths) {
        port.statusText(QStringLiteral("列幅調整中"));
        port.pollCancel();
        env.fitColumnWidths();
    }

    port.statusText(QStringLiteral("テーブル初期設定中"));
    doc.selectCell(doc.table.fixedCols(), doc.table.fixedRows());
    doc.lastSelectedCol = doc.sel.col;
    doc.lastSelectedRow = doc.sel.row;

    port.statusText(QStringLiteral("Undoバッファ退避中"));
    doc.undo.clear();
    doc.undo.takeSnapshot(true, doc.table, env.look);
    doc.undo.saveSelection(true, doc.sel);

    port.setBusy(false);
    port.statusText({});
    return true;
}

bool CanHoldTable(std::int64_t cols, std::int64_t rows) {
    if (cols < 1 || rows < 1)
        return false;
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    // The budget is half of physical memory, or of a fixed 8e9 bytes when sysconf gives no usable
    // figure. Example: 100 columns by 1,000,000 rows need 12,000,000 + 800 bytes.
    const double memory = pages > 0 && pageSize > 0 ? double(pages) * double(pageSize) : 8e9;
    // Per row a handle and its share of the chunk index; per column a slot and a width.
    const double needed = double(rows) * 12.0 + double(cols) * 8.0;
    return needed <= memory / 2;
}

bool NewTable(Document &doc, std::int64_t cols, std::int64_t rows, const TableLook &look,
              UserPort &port) {
    if (!CanHoldTable(cols, rows)) {
        port.message(QStringLiteral("表が大きすぎるため作成できません。\r\n") +
                         QStringLiteral("列数と行数を小さくしてください。"),
                     MessageKind::Information, Buttons::Ok, Sound::Exclamation);
        return false;
    }
    doc.resetTable();
    // One column and one row beyond the data cells carry the numbered headers, which is why the
    // first data cell selected below is (1, 1).
    doc.table.setColCount(cols + 1);
    doc.table.setRowCount(rows + 1);
    doc.gridShown = true;
    doc.selectCell(1, 1);
    doc.lastSelectedCol = doc.lastSelectedRow = 1;
    doc.numberHeaders();
    doc.colAlign.clear();
    doc.undo.clear();
    doc.undo.takeSnapshot(true, doc.table, look);
    doc.undo.saveSelection(true, doc.sel);
    doc.readOnlyFile = false;
    return true;
}

}  // namespace tabrix
