#pragma once

#include "Table.h"
#include "edit/UndoHistory.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tabrix {

/// Settings that shape a fresh table (INI section `Table`).
struct TableDefaults {
    int colWidth = 64;       ///< `ColWidth`: width of new data columns
    int fixedColWidth = 36;  ///< `FixedColWidth`: width of the header column
    int headerFirstNum = 1;  ///< `HeaderFirstNum`: number of the first data row and column
};

/// The open table and the state of the file it came from. One program window edits one
/// document; the window-wide file options (character sets, formats) live here too, because the
/// last value used applies to the next file.
class Document {
public:
    Table table;
    TableDefaults defaults;

    // The file.
    QString currentFile;              ///< `CurrentFile`; empty for an untitled table
    std::int64_t loadedFileSize = 0;  ///< `LoadedFileSize`
    bool gridShown = false;           ///< false after start-up and reset: no table to work on

    // Window-wide file options.
    int currentOpenCharSet = 0;   ///< `CurrentOpenCharSet`
    int defaultOpenCharSet = -1;  ///< `DefaultOpenCharSet`; -1 asks on every open
    int currentDelimiter = 0;     ///< `CurrentDelimiter`
    int currentSaveFormat = 0;    ///< `CurrentSaveFormat`
    int defaultSaveFormat = -1;   ///< `DefaultSaveFormat`; -1 asks on every save
    int currentSaveCharSet = 0;   ///< `CurrentSaveCharSet`
    int defaultSaveCharSet = -1;  ///< `DefaultSaveCharSet`
    int nlCodeFormat = 0;         ///< `NLCodeFormat`: 0 CR LF, 1 LF
    bool delEndOfKugiri = false;  ///< `DelEndOfKugiri`

    // Encryption: the checked state of the encryption command and its password.
    bool encryption = false;
    QString filePassword;  ///< `FilePassword`

    // Protection and change state.
    bool readOnlyFile = false;  ///< `ReadOnlyFile`
    int saveLock = 0;           ///< `SaveLock`: 0 allowed, 1 off, 9 forced off
    bool dataModified = false;  ///< `DataModified`
    bool infoModified = false;  ///< `InfoModified`

    std::vector<int> colAlign;  ///< `ColAlign`: entry i belongs to data column i + 1

    // The current cell and the selection (grid coordinates, inclusive).
    GridSelection sel;
    Index lastSelectedCol = 1, lastSelectedRow = 1;  ///< `LastSelectedCell`

    /// The numbered undo steps of this table.
    UndoHistory undo;

    /// Empties the table and forgets the file: a hidden 2 x 2 table with one empty data cell,
    /// default widths, saving allowed and nothing modified. Alignment, `InfoModified` and the
    /// encryption state are left to the caller.
    void resetTable();

    /// Numbers the header row and column from `defaults.headerFirstNum`.
    void numberHeaders() { table.numberHeaders(defaults.headerFirstNum); }

    /// Number of selected cells, shown after "選択セル数：".
    std::int64_t selectedCellCount() const {
        return (sel.right - sel.left + 1) * (sel.bottom - sel.top + 1);
    }

    /// Makes (col, row) current and the only selected cell.
    void selectCell(Index c, Index r) { sel = GridSelection{c, r, c, r, c, r}; }
};

}  // namespace tabrix
