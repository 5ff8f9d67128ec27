/*
 * Resets a Document to an untitled, hidden table with default column widths, current cell (1, 1)
 * and an empty undo history.
 */
#include "Document.h"

namespace tabrix {

void Document::resetTable() {
    table = Table();
    table.setDefaultColWidth(defaults.colWidth);
    table.setColWidth(0, defaults.fixedColWidth);
    table.setColWidth(1, defaults.colWidth);
    gridShown = false;
    saveLock = 0;
    dataModified = false;
    currentFile.clear();
    selectCell(1, 1);
    undo.clear();
}

}  // namespace tabrix
