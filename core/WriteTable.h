#pragma once

#include "Document.h"
#include "UserPort.h"

namespace tabrix {

/// Save formats (`CurrentSaveFormat`, `DefaultSaveFormat`).
enum SaveFormat {
    SaveFormatCsv = 0,     ///< "," ; quoted when the cell holds a comma or a quote
    SaveFormatSdf = 1,     ///< "," ; quoted also when it holds a space
    SaveFormatTabCsv = 2,  ///< TAB; quoted as CSV
    SaveFormatTabSdf = 3,  ///< TAB; quoted as SDF
};
constexpr int kSaveFormatCount = 4;

/// What a save takes from outside the document.
struct WriteOptions {
    /// `AutoColWidthSave`: writes the column-width file after every successful save.
    bool autoColWidthSave = false;
};

/// Saves the main table of `doc` to `doc.currentFile`.
///
/// Refuses a table with a cell holding `SpaceSentinel` (its row's first cell is made current);
/// asks for the save format, character set and newline code unless `DefaultSaveFormat` fixes
/// them (the choice is kept in `doc`); enciphers the file under `FilePassword` when encryption
/// is on; writes the column-width file when `opt` asks for it.
///
/// The file is replaced only by a complete new one: on any failure (the folder is gone, the
/// disk is full, a short write) the old file stays as it was, the failure has been reported
/// and the result is false. Clearing `DataModified` after success is the caller's.
bool WriteTable(Document &doc, UserPort &port, const WriteOptions &opt = {});

}  // namespace tabrix
