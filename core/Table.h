#pragma once

#include "RowData.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace tabrix {

using Index = std::int64_t;

/// The cell store of one table: the main table or a work table.
///
/// Geometry follows the grid the user sees: `colCount()` and `rowCount()` include header
/// column 0 and header row 0, data cells are (1 .. colCount-1, 1 .. rowCount-1), the smallest
/// table is 2 x 2. Header cells are not stored: once numbered they show their position counted
/// from the first header number, and the top-left cell holds a free text.
///
/// Table is a value type. Copying it is a snapshot that costs a few bytes per thousand rows:
/// rows are immutable and shared, and they are held in chunks of about a thousand that are
/// themselves shared until one of the copies writes into them. An undo step therefore costs
/// the rows and chunks it changed. Moving, inserting and deleting rows moves row handles, never
/// cell texts; columns are addressed through a slot map, so moving, inserting and deleting
/// columns touches no row at all.
///
/// Views returned by `cell()` stay valid until this table is next changed.
class Table {
public:
    Table();

    Index colCount() const { return Index(m_colSlot.size()) + 1; }
    Index rowCount() const { return m_rowCount; }

    /// Changes the number of columns (at least 2). New columns are empty and `defaultColWidth()`
    /// wide; removed columns lose their texts. Frozen columns shrink with the table.
    void setColCount(Index n);
    /// Changes the number of rows (at least 2). New rows are empty.
    void setRowCount(Index n);

    /// Text of a data cell; empty outside the table or for a header cell.
    std::u16string_view cell(Index col, Index row) const {
        if (col < 1 || row < 1 || col >= colCount() || row >= m_rowCount)
            return {};
        const RowData *r = rowData(row);
        return r ? r->slot(m_colSlot[std::size_t(col - 1)]) : std::u16string_view{};
    }
    /// Text of any cell as the grid shows it, header numbers and top-left text included.
    QString cellText(Index col, Index row) const;

    /// Writes a data cell, or the top-left text for (0, 0). Other header cells are derived
    /// from their position and cannot be written; such calls are ignored.
    void setCell(Index col, Index row, std::u16string_view text);
    void setCell(Index col, Index row, const QString &text) {
        setCell(col, row,
                std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                    std::size_t(text.size())));
    }

    /// Replaces the data cells of `row` by `fields` (column 1 = fields[0]); cells beyond the
    /// fields become empty. Widens the table when there are more fields than data columns.
    void setRowFields(Index row, std::span<const std::u16string_view> fields);
    /// Appends `n` empty rows at the bottom. Cheap: loading calls it once per line.
    void appendRows(Index n = 1);
    /// Empties every data cell of a row.
    void clearRow(Index row);

    /// Structural operations on data rows and columns (positions are grid positions, >= 1).
    void insertRows(Index at, Index n);
    void deleteRows(Index at, Index n);
    /// Moves rows [from, from+n) so that they start at `to` in the resulting order.
    void moveRows(Index from, Index n, Index to);
    /// Reorders rows [first, first + order.size()): new row first+i is the old row order[i].
    void permuteRows(Index first, std::span<const Index> order);
    void insertCols(Index at, Index n);
    void deleteCols(Index at, Index n);
    void moveCols(Index from, Index n, Index to);
    void permuteCols(Index first, std::span<const Index> order);

    /// Column widths in pixels; column 0 is the header column.
    int colWidth(Index col) const { return m_colWidths[std::size_t(col)]; }
    void setColWidth(Index col, int width) { m_colWidths[std::size_t(col)] = width; }
    int defaultColWidth() const { return m_defaultColWidth; }
    void setDefaultColWidth(int width) { m_defaultColWidth = width; }

    /// Rows and columns that do not scroll, header included (1 = header only). They always stay
    /// below the row and column count; a value that would break that is refused.
    Index fixedRows() const { return m_fixedRows; }
    Index fixedCols() const { return m_fixedCols; }
    bool setFixedRows(Index n);
    bool setFixedCols(Index n);

    /// Header numbering: data row r shows r + first - 1, data column c shows c + first - 1.
    void numberHeaders(int firstNum);
    /// Removes the header numbers (a reset table and a work table show none).
    void clearHeaderNumbers() { m_numbered = false; }
    bool headersNumbered() const { return m_numbered; }
    int headerFirstNum() const { return m_headerFirstNum; }
    const QString &cornerText() const { return m_corner; }

    /// The whole row as the grid's row text: every cell, column 0 included, followed by CR LF.
    QString rowText(Index row) const;

    /// Low-level row access for bulk readers (writers, sorting keys): the row block and the
    /// slot of each column, valid until the table changes. A null row is an empty row.
    const RowData *rowData(Index row) const {
        const auto [c, k] = locate(row - 1);
        return m_chunks[c]->rows[k].get();
    }
    std::uint32_t slotOf(Index col) const { return m_colSlot[std::size_t(col - 1)]; }

    /// Heap bytes held by this table alone, counting shared rows and chunks in full.
    std::size_t memoryBytes() const;

private:
    struct Chunk {
        std::vector<RowRef> rows;
    };
    using ChunkPtr = std::shared_ptr<Chunk>;

    static constexpr std::size_t kChunkRows = 1024;
    static constexpr int kBlockShift = 9;  // lookup block of 512 rows, half a chunk

    Index storedRows() const { return m_rowCount - 1; }
    /// Chunk index and position inside it of stored row i (0-based, i < storedRows()).
    std::pair<std::size_t, std::size_t> locate(Index i) const {
        std::size_t c = m_block[std::size_t(i >> kBlockShift)];
        while (i >= m_chunkStart[c + 1])
            ++c;
        return {c, std::size_t(i - m_chunkStart[c])};
    }
    RowRef &mutableRow(Index row);
    /// Replaces stored rows [pos, pos + removeCount) by `insert`.
    void spliceRows(Index pos, Index removeCount, std::vector<RowRef> &&insert);
    void takeRows(Index pos, Index n, std::vector<RowRef> &out) const;
    void rebuildIndexFrom(std::size_t firstChunk);
    void setRowSlots(RowRef &ref, std::span<const std::u16string_view> cellsByColumn);
    void compactSlotsIfWasteful();

    std::vector<ChunkPtr> m_chunks;      // at least one chunk, possibly empty
    std::vector<Index> m_chunkStart;     // size chunks + 1; stored index of each chunk's first row
    std::vector<std::uint32_t> m_block;  // lookup block -> chunk holding its first row
    std::vector<std::uint32_t> m_colSlot;  // data column c -> slot in the rows (index c - 1)
    std::uint32_t m_nextSlot = 0;  // first slot no column has used since the last compaction
    bool m_slotsIdentity = true;   // column c uses slot c - 1 for every column
    Index m_rowCount = 2;
    std::vector<int> m_colWidths;
    int m_defaultColWidth = 64;
    Index m_fixedRows = 1;
    Index m_fixedCols = 1;
    bool m_numbered = false;
    int m_headerFirstNum = 1;
    QString m_corner;
};

}  // namespace tabrix
