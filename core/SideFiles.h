#pragma once

#include "Document.h"
#include "Table.h"
#include "UserPort.h"

#include <QString>

namespace tabrix {

/// Extensions of the two side files beside a CSV file.
inline const QString kFileInfoExt = QStringLiteral(".csi");
inline const QString kColWidthExt = QStringLiteral(".cow");

/// The path of a side file: `csvPath` with the extension of its file name (from the last dot
/// on) replaced by `ext`, which includes its dot; a name without one gets `ext` appended. A dot
/// in a folder name does not count, nor does the leading dot of a hidden file (".data" has
/// ".data.csi"), so that two files never share a side file.
QString SideFilePath(const QString &csvPath, const QString &ext);

/// Applies the file-specific information (.csi) of `doc.currentFile`: frozen rows and columns
/// where they fit the table, and `colAlign` from `EveryCol` when that has at least one item. A
/// missing file or one with another `ID` is ignored. A file that cannot be read, or an
/// `EveryCol` item that is not an integer, is reported through the standard error box; the
/// frozen counts read before stay and `colAlign` keeps its old value. Returns false when
/// something was reported; the open goes on either way.
bool ReadFileInfo(Document &doc, UserPort &port);

/// Writes the file-specific information of `doc` into its .csi file, keeping every other
/// section and key of the file there; `EveryCol` only when `colAlign` is not empty.
/// `infoModified` is cleared on success; a failure is reported and gives false.
bool WriteFileInfo(Document &doc, UserPort &port);

// Lines of a column-width file end in CR LF, LF or CR; a line counts as an integer when
// ParseInteger reads it (blanks around the number are ignored). Only the lines the table has
// columns for are read.

/// Applies the column-width file (.cow) of `doc.currentFile` when there is one, during an open.
/// A line that is not an integer stops it with the notice
/// "列幅定義ファイルを適用できませんでした。" and the path; widths set before it stay. True when
/// the file was applied, that is when the last line examined was an integer (an empty file is not
/// applied).
bool ApplyColWidthFileAuto(Document &doc, UserPort &port);

/// Sets the column widths from a column-width file chosen by the user: line i is the width of
/// column i, for as many columns as both have. A line that is not an integer stops it with
/// the conversion error in the standard error box; widths set before it stay. False when an
/// error was reported.
bool ReadColWidthFile(Document &doc, const QString &path, UserPort &port);

/// Writes the widths of all columns, the header column first, one decimal number and CR LF per
/// column, replacing the file safely. A failure is reported and gives false.
bool WriteColWidthFile(const Table &table, const QString &path, UserPort &port);

/// Writes the column-width file of `doc.currentFile` after a save. When one exists, asks
/// "列幅定義ファイルが既に存在します。上書きしますか。" first; No leaves it. False only when
/// writing failed (reported).
bool WriteColWidthFileAfterSave(Document &doc, UserPort &port);

/// The conversion error for a text that should have been an integer.
QString NotAnIntegerMessage(QStringView text);

}  // namespace tabrix
