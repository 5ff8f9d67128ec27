#pragma once

#include "core/Table.h"

#include <QString>

#include <cstdint>
#include <map>

namespace tabrix {

class UserPort;

/// The table's look that an undo step carries besides the cells: background colour and font
/// (the font as the program describes it; the engine only keeps it).
struct TableLook {
    std::uint32_t color = 0;
    QString font;
    bool operator==(const TableLook &) const = default;
};

/// Current cell and selection (grid coordinates, inclusive).
struct GridSelection {
    Index col = 1, row = 1;
    Index left = 1, top = 1, right = 1, bottom = 1;
};

/// Numbered undo snapshots of the whole table.
///
/// Every step keeps a complete table, but a table copy shares its rows and row chunks with the
/// table it was taken from (see Table), so a step costs what its change touched: one typed cell
/// on a million-row table adds a few tens of kilobytes, and 9999 steps are affordable.
class UndoHistory {
public:
    static constexpr int kMaxDepth = 9999;

    int depth() const { return m_depth; }  ///< `UndoDepth`
    void setDepth(int depth);
    int oldest() const { return m_oldest; }    ///< `UndoOldest`
    int current() const { return m_current; }  ///< `UndoCurrent`
    int newest() const { return m_newest; }    ///< `UndoNewest`
    int snapshotCount() const { return int(m_steps.size()); }
    bool hasSnapshot(int number) const { return m_steps.count(number) != 0; }

    /// Update rules of the two commands.
    bool canUndo() const { return m_current > m_oldest; }
    bool canRedo(int editMode) const { return editMode == 1 && m_current < m_newest; }

    /// `ClearUndo`: discards every snapshot.
    void clear();

    /// `TakeUndoSnapshot`: records `table` as a new step (nothing when no table is shown).
    void takeSnapshot(bool tableShown, const Table &table, const TableLook &look);

    /// `SaveUndoSelection`: stores the current cell and selection in the current step.
    void saveSelection(bool tableShown, const GridSelection &sel);

    /// Result of undo and redo.
    enum class Result { Nothing, Restored, Failed };

    /// Undo (the table part; text undo while editing is the caller's). On success `table`,
    /// `look` and `sel` hold the restored state; CSV001E is reported through `port`.
    Result undo(Table &table, TableLook &look, GridSelection &sel, UserPort &port);
    /// Redo; CSV003E is reported through `port`.
    Result redo(Table &table, TableLook &look, GridSelection &sel, UserPort &port);

    static const QString &kUndoSearchError;  ///< "CSV001E Undo Component search error."
    static const QString &kRedoSearchError;  ///< "CSV003E Redo Component search error."

private:
    struct Snapshot {
        Table table;
        TableLook look;
        // Snapshot coordinates: grid coordinates minus 1; -1 = not set.
        Index col = -1, row = -1;
        Index left = 0, top = 0, right = 0, bottom = 0;
    };
    Result restore(int number, const QString &missingMessage, Table &table, TableLook &look,
                   GridSelection &sel, UserPort &port);

    int m_depth = 10;
    int m_oldest = 0;
    int m_current = -1;
    int m_newest = -1;
    std::map<int, Snapshot> m_steps;
};

}  // namespace tabrix
