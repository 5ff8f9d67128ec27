/*
 * Keeps snapshots of the table and its look in m_steps, keyed by step number. m_current is the
 * number of the step shown, and m_newest the highest one that redo can reach. takeSnapshot adds a
 * step after dropping the redo list; saveSelection stores the grid selection in the current step,
 * converted from the grid's 1-based numbers to 0-based ones. undo and redo move m_current by one
 * and call restore, which copies that step back into the table, look and selection.
 */
#include "UndoHistory.h"

#include "core/UserPort.h"

#include <algorithm>

namespace tabrix {

namespace {
const QString undoSearchError = QStringLiteral("CSV001E Undo Component search error.");
const QString redoSearchError = QStringLiteral("CSV003E Redo Component search error.");
}  // namespace

const QString &UndoHistory::kUndoSearchError = undoSearchError;
const QString &UndoHistory::kRedoSearchError = redoSearchError;

void UndoHistory::setDepth(int depth) {
    // Depth 0 stops snapshots but still drops the redo list.
    m_depth = std::clamp(depth, 0, kMaxDepth);
}

void UndoHistory::clear() {
    m_steps.clear();
    // -1 means no step yet, so the first snapshot gets number 0.
    m_newest = -1;
    m_current = -1;
    m_oldest = 0;
}

void UndoHistory::takeSnapshot(bool tableShown, const Table &table, const TableLook &look) {
    if (!tableShown)
        return;
    // A change drops the redo list, even when no steps are kept.
    m_steps.erase(m_steps.upper_bound(m_current), m_steps.end());
    if (m_depth == 0)
        return;
    ++m_current;
    m_newest = m_current;
    m_steps[m_current] = Snapshot{table, look};
    // Keeps the current step plus depth older ones: with depth 3 and current 5, step 1 is erased
    // and steps 2..5 remain.
    m_steps.erase(m_current - m_depth - 1);
    if (m_current - m_depth > m_oldest)
        ++m_oldest;
}

void UndoHistory::saveSelection(bool tableShown, const GridSelection &sel) {
    if (m_depth == 0 || !tableShown)
        return;
    const auto it = m_steps.find(m_current);
    if (it == m_steps.end())
        return;
    Snapshot &s = it->second;
    // Counts of data columns and rows, excluding header row and column 0.
    const Index cols = s.table.colCount() - 1, rows = s.table.rowCount() - 1;
    if (sel.col >= 1 && sel.col <= cols)
        s.col = sel.col - 1;
    if (sel.row >= 1 && sel.row <= rows)
        s.row = sel.row - 1;
    if (sel.right <= cols && sel.bottom <= rows) {
        s.left = sel.left - 1;
        s.top = sel.top - 1;
        s.right = sel.right - 1;
        s.bottom = sel.bottom - 1;
        // The current cell goes to the selection's top-left corner.
        s.col = s.left;
        s.row = s.top;
    }
}

UndoHistory::Result UndoHistory::undo(Table &table, TableLook &look, GridSelection &sel,
                                      UserPort &port) {
    // Step 0 is the lowest number, so undo stops there.
    if (m_current <= 0)
        return Result::Nothing;
    --m_current;
    return restore(m_current, undoSearchError, table, look, sel, port);
}

UndoHistory::Result UndoHistory::redo(Table &table, TableLook &look, GridSelection &sel,
                                      UserPort &port) {
    if (m_current >= m_newest)
        return Result::Nothing;
    ++m_current;
    return restore(m_current, redoSearchError, table, look, sel, port);
}

UndoHistory::Result UndoHistory::restore(int number, const QString &missingMessage, Table &table,
                                         TableLook &look, GridSelection &sel, UserPort &port) {
    const auto it = m_steps.find(number);
    // A number dropped by depth trimming is reported as missing and the table is left untouched.
    if (it == m_steps.end()) {
        port.message(missingMessage, MessageKind::Error, Buttons::Ok, Sound::Hand);
        return Result::Failed;
    }
    const Snapshot &s = it->second;
    // The restored table keeps what is not part of an edit step: the header column's width,
    // the frozen rows and columns (as far as they still fit), the numbering and the top-left text.
    const int headerWidth = table.colWidth(0);
    const Index fixedRows = table.fixedRows(), fixedCols = table.fixedCols();
    const bool numbered = table.headersNumbered();
    const int firstNum = table.headerFirstNum();
    const QString corner = table.cornerText();
    // The whole snapshot replaces the table before the kept properties are put back.
    table = s.table;
    table.setColWidth(0, headerWidth);
    table.setFixedRows(1);
    table.setFixedCols(1);
    table.setFixedRows(fixedRows);
    table.setFixedCols(fixedCols);
    if (numbered)
        table.numberHeaders(firstNum);
    else
        table.clearHeaderNumbers();
    table.setCell(0, 0, corner);
    look = s.look;

    if (s.col >= 0)
        sel.col = s.col + 1;
    if (s.row >= 0)
        sel.row = s.row + 1;
    // The range returns to 1-based numbers, and the current cell is put at its top-left corner.
    sel.left = s.left + 1;
    sel.top = s.top + 1;
    sel.right = s.right + 1;
    sel.bottom = s.bottom + 1;
    sel.col = sel.left;
    sel.row = sel.top;
    return Result::Restored;
}

}  // namespace tabrix
