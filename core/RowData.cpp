/*
 * Each row lives in one raw heap block sized by blockSize: the RowData header, then one uint32 end
 * offset per slot, then the UTF-16 text. allocate builds the header in place in that block, and
 * destroy runs the destructor before freeing the raw memory. Both make overloads drop trailing
 * empty slots and return nullptr when none remain.
 */
#include "RowData.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace tabrix {

std::size_t RowData::blockSize(std::uint32_t slots, std::size_t textLen) {
    return sizeof(RowData) + sizeof(std::uint32_t) * slots + sizeof(char16_t) * textLen;
}

RowData *RowData::allocate(std::uint32_t slots, std::size_t textLen) {
    // Slot ends are stored as uint32, so the total text must fit in that range.
    if (textLen > UINT32_MAX)
        throw std::length_error("row text longer than 4 Gi code units");
    void *mem = ::operator new(blockSize(slots, textLen));
    return new (mem) RowData(slots);
}

void RowData::destroy(RowData *row) {
    row->~RowData();
    ::operator delete(row);
}

RowData *RowData::make(std::span<const std::u16string_view> cells) {
    // Trailing empty cells need no slot: a missing slot reads as empty.
    std::size_t n = cells.size();
    // Example: cells {"ab", "", ""} leave n = 1, so there is one slot and ends = [2].
    while (n > 0 && cells[n - 1].empty())
        --n;
    if (n == 0)
        return nullptr;
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i)
        total += cells[i].size();
    RowData *row = allocate(static_cast<std::uint32_t>(n), total);
    std::uint32_t *ends = row->endsPtr();
    char16_t *out = row->textPtr();
    std::uint32_t pos = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!cells[i].empty())
            std::memcpy(out + pos, cells[i].data(), cells[i].size() * 2);
        pos += static_cast<std::uint32_t>(cells[i].size());
        ends[i] = pos;
    }
    return row;
}

RowData *RowData::make(std::u16string_view text, std::span<const std::uint32_t> ends) {
    std::size_t n = ends.size();
    // A slot is empty when its end equals the one before (0 for the first). For example, ends {3,
    // 3, 5, 5} trims to n = 3.
    while (n > 0 && ends[n - 1] == (n >= 2 ? ends[n - 2] : 0))
        --n;
    if (n == 0)
        return nullptr;
    const std::uint32_t used = ends[n - 1];
    RowData *row = allocate(static_cast<std::uint32_t>(n), used);
    std::memcpy(row->endsPtr(), ends.data(), n * sizeof(std::uint32_t));
    if (used)
        std::memcpy(row->textPtr(), text.data(), std::size_t(used) * 2);
    return row;
}

}  // namespace tabrix
