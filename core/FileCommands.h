#pragma once

#include "Document.h"
#include "UserPort.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace tabrix {

/// "Celvarion 3": the window title without a file.
QString BaseTitle();

/// The application title and the window caption for a file.
struct WindowTitle {
    QString application;
    QString caption;
};

/// `SetTitle`: with a path, the titles name the file and the caption marks a read-only file
/// with " 【読み出し専用】" (`ReadOnlyFile` is updated); without one both are the base title.
WindowTitle SetTitle(Document &doc, const QString &path);

/// True when the file at `path` cannot be written by this user (the read-only attribute).
bool IsReadOnlyFile(const QString &path);

/// Filter list of the open and save dialogs for a default extension: entries of caption and
/// mask, and the entry shown first (0-based).
struct FileFilters {
    QStringList captions;
    QStringList masks;
    int selected = 0;
};
FileFilters SetFileFilters(const QString &ext);

/// What the save confirmation runs when the user answers Yes. The program implements these
/// with its save commands (which may ask for a file name).
class SaveCommands {
public:
    virtual ~SaveCommands() = default;
    virtual void runSave() = 0;          ///< "上書き保存"
    virtual void runSaveAs() = 0;        ///< "名前を付けて保存"
    virtual void runSaveFileInfo() = 0;  ///< "固有情報を保存"
};

/// `ConfirmSave`: protects unsaved table changes and file information before the table is
/// replaced or the window closes. True when the caller may go on.
bool ConfirmSave(Document &doc, UserPort &port, SaveCommands &save);

/// What opening a file needs besides the document.
struct OpenFileEnv {
    std::int64_t openMsgSize = 1;  ///< `OpenMsgSize`
    bool autoColWidthFile = true;  ///< `AutoColWidthFile`
    bool autoColWidth = false;     ///< `AutoColWidth`
    TableLook look;                ///< recorded with the first undo step
    std::function<void(const QString &)> addRecentFile;
    std::function<void()> fitColumnWidths;  ///< fits every column to its texts
};

/// `OpenFile`: reads `path` into the main table with its side files, shows it, makes the first
/// frozen cell current and records the first undo step. False when nothing was loaded (the
/// reader has said why). The title is left to the caller (SetTitle).
bool OpenFile(Document &doc, const QString &path, UserPort &port, const OpenFileEnv &env);

/// True when a table of `cols` x `rows` data cells fits in memory: its row handles, column
/// entries and widths need at most half of the machine's memory (cell texts come later and
/// grow as they are typed or pasted).
bool CanHoldTable(std::int64_t cols, std::int64_t rows);

/// The new-table command after its size is known: an empty shown table of `cols` x `rows`
/// data cells with numbered headers, no alignment and a fresh undo history. A size that cannot
/// be held is refused with a message and leaves the document as it was.
bool NewTable(Document &doc, std::int64_t cols, std::int64_t rows, const TableLook &look,
              UserPort &port);

/// Records one undo step around a change that has just been made, as every editing command
/// does after its change: snapshot, selection, and the table counts as modified.
void RecordChange(Document &doc, const TableLook &look);

}  // namespace tabrix
