/*
 * Keeps the rows of a table as shared, immutable RowRef handles in chunks of at most 1024. The
 * chunks are held through shared pointers and are cloned before any write while another Table copy
 * still holds them. Stored row i is grid row i + 1, since header row 0 is never stored.
 * m_chunkStart holds the running row counts of the chunks, and m_block maps each 512-row block to
 * the chunk that holds its first row, so locate starts near the row and walks at most a step or
 * two. Row insertions, deletions, moves and permutations all go through spliceRows, which rebuilds
 * the affected chunks and then the index. Columns reach their texts through m_colSlot, so column
 * changes only edit that map until compactSlotsIfWasteful rewrites the rows.
 */
#include "Table.h"

#include <algorithm>
#include <cassert>
#include <numeric>

namespace tabrix {

namespace {

// Reinterprets the UTF-16 code units as QChar and copies them into a new QString.
QString fromView(std::u16string_view v) {
    return QString(reinterpret_cast<const QChar *>(v.data()), qsizetype(v.size()));
}

}  // namespace

// Starts with one chunk holding one null (empty) stored row, giving the smallest 2 x 2 grid: data
// column 1 in slot 0, plus widths for the header column and that one data column.
Table::Table() {
    m_chunks.push_back(std::make_shared<Chunk>());
    m_chunks[0]->rows.resize(1);
    m_chunkStart = {0, 1};
    m_block = {0};
    m_colSlot = {0};
    m_nextSlot = 1;
    m_colWidths = {m_defaultColWidth, m_defaultColWidth};
}

// For a header cell the position is shifted by the first number: with first number 0, column 3
// shows "2"; with 1, row 5 shows "5". Unnumbered headers are empty.
QString Table::cellText(Index col, Index row) const {
    if (col < 0 || row < 0 || col >= colCount() || row >= m_rowCount)
        return {};
    if (col == 0 && row == 0)
        return m_corner;
    if (col == 0 || row == 0) {
        if (!m_numbered)
            return {};
        return QString::number((col == 0 ? row : col) + m_headerFirstNum - 1);
    }
    return fromView(cell(col, row));
}

// CR LF follows every cell, the last one included.
QString Table::rowText(Index row) const {
    QString text;
    for (Index c = 0; c < colCount(); ++c) {
        text += cellText(c, row);
        text += u"\r\n";
    }
    return text;
}

// Takes a grid row, so the precondition is 1 <= row < rowCount. A chunk still shared with another
// Table copy is cloned first, so the write never shows in that snapshot; only the chunk is cloned,
// and its row handles stay shared.
RowRef &Table::mutableRow(Index row) {
    const auto [c, k] = locate(row - 1);
    ChunkPtr &chunk = m_chunks[c];
    if (chunk.use_count() > 1)
        chunk = std::make_shared<Chunk>(*chunk);
    return chunk->rows[k];
}

// Without the identity map, texts are scattered by slot. Only slots up to the highest one used by
// a non-empty cell are allocated. Example: m_colSlot {3, 0} and cells {"a", ""} give slotTotal 4
// and bySlot[3] = "a". Slots of other, deleted columns are dropped from the new row.
void Table::setRowSlots(RowRef &ref, std::span<const std::u16string_view> cellsByColumn) {
    // Fast path: columns map straight onto slots, as after loading.
    if (m_slotsIdentity) {
        ref = RowRef::adopt(RowData::make(cellsByColumn));
        return;
    }
    std::uint32_t slotTotal = 0;
    for (std::size_t i = 0; i < cellsByColumn.size(); ++i)
        if (!cellsByColumn[i].empty())
            slotTotal = std::max(slotTotal, m_colSlot[i] + 1);
    std::vector<std::u16string_view> bySlot(slotTotal);
    for (std::size_t i = 0; i < cellsByColumn.size(); ++i)
        if (m_colSlot[i] < slotTotal)
            bySlot[m_colSlot[i]] = cellsByColumn[i];
    ref = RowRef::adopt(RowData::make(bySlot));
}

// Rebuilds the whole row with the one slot replaced, keeping at least the row's existing slot
// count.
void Table::setCell(Index col, Index row, std::u16string_view text) {
    if (col == 0 && row == 0) {
        m_corner = fromView(text);
        return;
    }
    if (col < 1 || row < 1 || col >= colCount() || row >= m_rowCount)
        return;
    RowRef &ref = mutableRow(row);
    const std::uint32_t slot = m_colSlot[std::size_t(col - 1)];
    // An unchanged text skips rebuilding the row, although the chunk may already have been cloned
    // by mutableRow.
    if (ref.slot(slot) == text)
        return;
    const std::uint32_t n = std::max(ref.slotCount(), slot + 1);
    std::vector<std::u16string_view> cells(n);
    for (std::uint32_t s = 0; s < n; ++s)
        cells[s] = ref.slot(s);
    cells[slot] = text;
    // `text` may point into the old row; make() copies before the old row is released.
    ref = RowRef::adopt(RowData::make(cells));
}

// The table is widened first so every field has a slot; 5 fields in a 3-column table make it 6
// columns.
void Table::setRowFields(Index row, std::span<const std::u16string_view> fields) {
    if (row < 1 || row >= m_rowCount)
        return;
    if (Index(fields.size()) > colCount() - 1)
        setColCount(Index(fields.size()) + 1);
    setRowSlots(mutableRow(row), fields);
}

// A null RowRef stands for an empty row, so clearing just drops the handle.
void Table::clearRow(Index row) {
    if (row < 1 || row >= m_rowCount)
        return;
    RowRef &ref = mutableRow(row);
    if (ref)
        ref = RowRef{};
}

// Fills the last chunk up to kChunkRows before starting a new one, then extends m_block for the
// blocks the new rows reach. Example: 1025 stored rows need 3 blocks, and block 2, starting at row
// 1024, maps to chunk 1.
void Table::appendRows(Index n) {
    while (n > 0) {
        ChunkPtr &last = m_chunks.back();
        if (last->rows.size() >= kChunkRows) {
            m_chunks.push_back(std::make_shared<Chunk>());
            // A new chunk starts empty, so its end equals the previous end.
            m_chunkStart.push_back(m_chunkStart.back());
            continue;
        }
        if (last.use_count() > 1)
            last = std::make_shared<Chunk>(*last);
        const std::size_t take =
            std::min<std::size_t>(std::size_t(n), kChunkRows - last->rows.size());
        last->rows.resize(last->rows.size() + take);
        m_chunkStart.back() += Index(take);
        m_rowCount += Index(take);
        n -= Index(take);
    }
    const std::size_t blocks =
        std::size_t((storedRows() + (Index(1) << kBlockShift) - 1) >> kBlockShift);
    // The scan resumes at the chunk of the last known block, because chunks before it cannot hold
    // later blocks.
    std::size_t c = m_block.empty() ? 0 : m_block.back();
    for (std::size_t b = m_block.size(); b < blocks; ++b) {
        const Index first = Index(b) << kBlockShift;
        while (first >= m_chunkStart[c + 1])
            ++c;
        m_block.push_back(std::uint32_t(c));
    }
}

void Table::setRowCount(Index n) {
    n = std::max<Index>(n, 2);
    if (n > m_rowCount)
        appendRows(n - m_rowCount);
    else if (n < m_rowCount)
        deleteRows(n, m_rowCount - n);
}

// m_chunkStart entries up to firstChunk must already be right. Only blocks starting at or after
// that chunk's first row are remapped. Example: a start of 1000 gives first block (1000 + 511) >>
// 9 = 2, which starts at row 1024. At least one block is kept so locate(0) works.
void Table::rebuildIndexFrom(std::size_t firstChunk) {
    m_chunkStart.resize(m_chunks.size() + 1);
    for (std::size_t c = firstChunk; c < m_chunks.size(); ++c)
        m_chunkStart[c + 1] = m_chunkStart[c] + Index(m_chunks[c]->rows.size());
    const Index stored = m_chunkStart.back();
    const Index blockRows = Index(1) << kBlockShift;
    const std::size_t blocks = std::size_t((stored + blockRows - 1) >> kBlockShift);
    m_block.resize(std::max<std::size_t>(blocks, 1));
    std::size_t c = firstChunk;
    for (std::size_t b = std::size_t((m_chunkStart[firstChunk] + blockRows - 1) >> kBlockShift);
         b < blocks; ++b) {
        const Index first = Index(b) << kBlockShift;
        while (first >= m_chunkStart[c + 1])
            ++c;
        m_block[b] = std::uint32_t(c);
    }
}

// Copies row handles for stored rows [pos, pos + n) chunk by chunk; no cell text is copied.
void Table::takeRows(Index pos, Index n, std::vector<RowRef> &out) const {
    out.reserve(out.size() + std::size_t(n));
    Index i = pos;
    while (i < pos + n) {
        const auto [c, k] = locate(i);
        const auto &rows = m_chunks[c]->rows;
        const std::size_t take = std::min<std::size_t>(rows.size() - k, std::size_t(pos + n - i));
        out.insert(out.end(), rows.begin() + std::ptrdiff_t(k),
                   rows.begin() + std::ptrdiff_t(k + take));
        i += Index(take);
    }
}

// ci is the chunk holding pos, or the last chunk when inserting at the end; cj holds the last
// removed row. Chunks ci..cj are replaced by fresh ones, while all other chunks stay shared with
// any snapshots.
void Table::spliceRows(Index pos, Index removeCount, std::vector<RowRef> &&insert) {
    const Index stored = storedRows();
    assert(pos >= 0 && removeCount >= 0 && pos + removeCount <= stored);
    std::size_t ci = pos < stored ? locate(pos).first : m_chunks.size() - 1;
    std::size_t cj = removeCount > 0 ? locate(pos + removeCount - 1).first : ci;

    // Gather the surviving head of chunk ci, the new rows and the surviving tail of chunk cj.
    std::vector<RowRef> rows;
    const auto &first = m_chunks[ci]->rows;
    const auto &last = m_chunks[cj]->rows;
    const std::size_t head = std::size_t(pos - m_chunkStart[ci]);
    const std::size_t tail = std::size_t(pos + removeCount - m_chunkStart[cj]);
    // The extra kChunkRows leaves room for merging one neighbour chunk below.
    rows.reserve(head + insert.size() + (last.size() - std::min(tail, last.size())) + kChunkRows);
    rows.insert(rows.end(), first.begin(), first.begin() + std::ptrdiff_t(head));
    std::move(insert.begin(), insert.end(), std::back_inserter(rows));
    if (tail < last.size())
        rows.insert(rows.end(), last.begin() + std::ptrdiff_t(tail), last.end());

    // Keep chunks at least half full so that a lookup block spans at most two chunks.
    while (rows.size() < kChunkRows / 2 && (ci > 0 || cj + 1 < m_chunks.size())) {
        if (cj + 1 < m_chunks.size()) {
            ++cj;
            const auto &next = m_chunks[cj]->rows;
            rows.insert(rows.end(), next.begin(), next.end());
        } else {
            --ci;
            const auto &prev = m_chunks[ci]->rows;
            rows.insert(rows.begin(), prev.begin(), prev.end());
        }
    }

    const std::size_t total = rows.size();
    // Rows are split evenly: 1500 rows make 2 chunks of 750. No rows still yields one empty chunk.
    const std::size_t pieces = std::max<std::size_t>(1, (total + kChunkRows - 1) / kChunkRows);
    std::vector<ChunkPtr> fresh;
    fresh.reserve(pieces);
    for (std::size_t p = 0; p < pieces; ++p) {
        auto chunk = std::make_shared<Chunk>();
        const std::size_t b = total * p / pieces, e = total * (p + 1) / pieces;
        chunk->rows.assign(std::make_move_iterator(rows.begin() + std::ptrdiff_t(b)),
                           std::make_move_iterator(rows.begin() + std::ptrdiff_t(e)));
        fresh.push_back(std::move(chunk));
    }
    m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(ci),
                   m_chunks.begin() + std::ptrdiff_t(cj + 1));
    m_chunks.insert(m_chunks.begin() + std::ptrdiff_t(ci), fresh.begin(), fresh.end());
    // The + 1 counts header row 0, which is not stored.
    m_rowCount = stored - removeCount + Index(insert.size()) + 1;
    rebuildIndexFrom(ci);
    assert(m_chunkStart.back() == storedRows());
}

// at equal to rowCount appends at the bottom; the inserted rows are null handles.
void Table::insertRows(Index at, Index n) {
    if (n <= 0)
        return;
    at = std::clamp<Index>(at, 1, m_rowCount);
    spliceRows(at - 1, 0, std::vector<RowRef>(std::size_t(n)));
}

// n is cut to the rows from at to the end. Deleting every stored row leaves one empty row, so
// rowCount stays at least 2.
void Table::deleteRows(Index at, Index n) {
    if (at < 1 || at >= m_rowCount)
        return;
    n = std::min(n, m_rowCount - at);
    if (n <= 0)
        return;
    // The table keeps at least one data row.
    std::vector<RowRef> keep;
    if (n == storedRows())
        keep.resize(1);
    spliceRows(at - 1, n, std::move(keep));
    if (m_fixedRows >= m_rowCount)
        m_fixedRows = m_rowCount - 1;
}

// `to` is counted after removal. Example with 6 data rows: from 2, n 2, to 5 leaves 1,4,5,6 and
// inserts at position 5, giving 1,4,5,6,2,3.
void Table::moveRows(Index from, Index n, Index to) {
    if (n <= 0 || from < 1 || from + n > m_rowCount || to < 1 || to + n > m_rowCount || from == to)
        return;
    std::vector<RowRef> moved;
    takeRows(from - 1, n, moved);
    spliceRows(from - 1, n, {});
    spliceRows(to - 1, 0, std::move(moved));
}

// order holds grid rows inside the range; first 3 with order {4, 3} swaps rows 3 and 4.
void Table::permuteRows(Index first, std::span<const Index> order) {
    const Index n = Index(order.size());
    if (n == 0 || first < 1 || first + n > m_rowCount)
        return;
    std::vector<RowRef> old;
    takeRows(first - 1, n, old);
    std::vector<RowRef> now(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < order.size(); ++i)
        now[i] = old[std::size_t(order[i] - first)];
    spliceRows(first - 1, n, std::move(now));
}

// New columns take never-used slots, so they read as empty without touching any row. Shrinking
// only drops map entries, and the texts stay in the rows until compaction.
void Table::setColCount(Index n) {
    n = std::max<Index>(n, 2);
    const std::size_t data = std::size_t(n - 1);
    if (data > m_colSlot.size()) {
        m_colSlot.reserve(data);
        while (m_colSlot.size() < data) {
            // A gap left by earlier deletions means column positions and slots no longer match.
            if (m_nextSlot != m_colSlot.size())
                m_slotsIdentity = false;
            m_colSlot.push_back(m_nextSlot++);
        }
    } else {
        m_colSlot.resize(data);
    }
    m_colWidths.resize(std::size_t(n), m_defaultColWidth);
    if (m_fixedCols >= n)
        m_fixedCols = n - 1;
    compactSlotsIfWasteful();
}

// The identity map survives only when appending at the end with no unused slots before the new
// ones.
void Table::insertCols(Index at, Index n) {
    if (n <= 0)
        return;
    at = std::clamp<Index>(at, 1, colCount());
    std::vector<std::uint32_t> newSlots(static_cast<std::size_t>(n));
    for (auto &s : newSlots)
        s = m_nextSlot++;
    if (at != colCount() || newSlots.front() != m_colSlot.size())
        m_slotsIdentity = false;
    m_colSlot.insert(m_colSlot.begin() + std::ptrdiff_t(at - 1), newSlots.begin(), newSlots.end());
    m_colWidths.insert(m_colWidths.begin() + std::ptrdiff_t(at), std::size_t(n), m_defaultColWidth);
}

// Only map entries and widths are removed. The identity map is lost when later columns shift down
// into the removed positions.
void Table::deleteCols(Index at, Index n) {
    if (at < 1 || at >= colCount())
        return;
    n = std::min(n, colCount() - at);
    if (n <= 0)
        return;
    m_colSlot.erase(m_colSlot.begin() + std::ptrdiff_t(at - 1),
                    m_colSlot.begin() + std::ptrdiff_t(at - 1 + n));
    m_colWidths.erase(m_colWidths.begin() + std::ptrdiff_t(at),
                      m_colWidths.begin() + std::ptrdiff_t(at + n));
    if (m_colSlot.empty()) {  // the table keeps at least one data column
        m_slotsIdentity = false;
        m_colSlot.push_back(m_nextSlot++);
        m_colWidths.push_back(m_defaultColWidth);
    }
    if (at - 1 < Index(m_colSlot.size()))
        m_slotsIdentity = false;
    if (m_fixedCols >= colCount())
        m_fixedCols = colCount() - 1;
    compactSlotsIfWasteful();
}

// The widths are rotated from offset 1 because index 0 is the header column. Example: from 1, n 1,
// to 3 turns columns c1,c2,c3 into c2,c3,c1.
void Table::moveCols(Index from, Index n, Index to) {
    if (n <= 0 || from < 1 || from + n > colCount() || to < 1 || to + n > colCount() || from == to)
        return;
    auto rotate = [&](auto &v, std::ptrdiff_t base) {
        auto b = v.begin() + base;
        if (to < from)
            std::rotate(b + (to - 1), b + (from - 1), b + (from - 1 + n));
        else
            std::rotate(b + (from - 1), b + (from - 1 + n), b + (to - 1 + n));
    };
    rotate(m_colSlot, 0);
    rotate(m_colWidths, 1);
    m_slotsIdentity = false;
}

// order holds grid column numbers, so slots are read at order - 1 and widths at order.
void Table::permuteCols(Index first, std::span<const Index> order) {
    const Index n = Index(order.size());
    if (n == 0 || first < 1 || first + n > colCount())
        return;
    std::vector<std::uint32_t> newSlots(static_cast<std::size_t>(n));
    std::vector<int> widths(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < order.size(); ++i) {
        newSlots[i] = m_colSlot[std::size_t(order[i] - 1)];
        widths[i] = m_colWidths[std::size_t(order[i])];
    }
    std::copy(newSlots.begin(), newSlots.end(), m_colSlot.begin() + std::ptrdiff_t(first - 1));
    std::copy(widths.begin(), widths.end(), m_colWidths.begin() + std::ptrdiff_t(first));
    m_slotsIdentity = false;
}

// Each row is rewritten so column c's text sits in slot c - 1. Shared chunks are cloned first,
// because a snapshot sharing them keeps its own slot map. Example: with 10 columns, compaction
// starts once m_nextSlot exceeds 36. Null rows stay null.
void Table::compactSlotsIfWasteful() {
    // Deleted columns leave their texts in the rows until the slots are rewritten; do that once
    // they outnumber the live columns, so the waste stays bounded.
    if (m_nextSlot <= 2 * m_colSlot.size() + 16)
        return;
    std::vector<std::u16string_view> cells(m_colSlot.size());
    for (auto &chunk : m_chunks) {
        if (chunk.use_count() > 1)
            chunk = std::make_shared<Chunk>(*chunk);
        for (RowRef &ref : chunk->rows) {
            if (!ref)
                continue;
            for (std::size_t c = 0; c < m_colSlot.size(); ++c)
                cells[c] = ref.slot(m_colSlot[c]);
            ref = RowRef::adopt(RowData::make(cells));
        }
    }
    std::iota(m_colSlot.begin(), m_colSlot.end(), 0u);
    m_nextSlot = std::uint32_t(m_colSlot.size());
    m_slotsIdentity = true;
}

// An out-of-range value returns false and keeps the old count.
bool Table::setFixedRows(Index n) {
    if (n < 1 || n >= m_rowCount)
        return false;
    m_fixedRows = n;
    return true;
}

bool Table::setFixedCols(Index n) {
    if (n < 1 || n >= colCount())
        return false;
    m_fixedCols = n;
    return true;
}

void Table::numberHeaders(int firstNum) {
    m_numbered = true;
    m_headerFirstNum = firstNum;
}

// Fixed overheads are added: 32 bytes per chunk, and kMallocOverhead for each row block.
std::size_t Table::memoryBytes() const {
    constexpr std::size_t kMallocOverhead = 16;
    std::size_t bytes = m_chunks.capacity() * sizeof(ChunkPtr) +
                        m_chunkStart.capacity() * sizeof(Index) + m_block.capacity() * 4 +
                        m_colSlot.capacity() * 4 + m_colWidths.capacity() * 4;
    for (const auto &chunk : m_chunks) {
        bytes += sizeof(Chunk) + 32 + chunk->rows.capacity() * sizeof(RowRef);
        for (const RowRef &r : chunk->rows)
            if (r)
                bytes += r.get()->byteSize() + kMallocOverhead;
    }
    return bytes;
}

}  // namespace tabrix
