#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace tabrix {

/// One table row as a single immutable heap block: a reference count, the number of cell slots,
/// the end offset of every slot and then all cell texts back to back (UTF-16).
///
/// A row is never changed once built; writing a cell builds a new row. That is what lets the
/// table, its undo snapshots and work copies share rows freely. The count is not atomic: the
/// engine runs on one thread.
class RowData {
public:
    RowData(const RowData &) = delete;
    RowData &operator=(const RowData &) = delete;

    std::uint32_t slotCount() const { return m_slots; }

    /// Text of slot `s`; empty for a slot the row does not have.
    std::u16string_view slot(std::uint32_t s) const {
        if (s >= m_slots)
            return {};
        const std::uint32_t *ends = endsPtr();
        const std::uint32_t begin = s == 0 ? 0 : ends[s - 1];
        return {textPtr() + begin, ends[s] - begin};
    }

    /// Total number of UTF-16 code units over all slots.
    std::uint32_t textLength() const { return m_slots == 0 ? 0 : endsPtr()[m_slots - 1]; }

    /// Bytes this row occupies on the heap (for memory accounting).
    std::size_t byteSize() const { return blockSize(m_slots, textLength()); }

    /// Builds a row from the given cell texts (slot i = cells[i]). Returns nullptr for a row
    /// without any text, which the table treats as an empty row.
    static RowData *make(std::span<const std::u16string_view> cells);

    /// Builds a row from one text buffer and the end offset of every slot in it.
    static RowData *make(std::u16string_view text, std::span<const std::uint32_t> ends);

    void retain() { ++m_refs; }
    void release() {
        if (--m_refs == 0)
            destroy(this);
    }
    std::uint32_t refCount() const { return m_refs; }

private:
    RowData(std::uint32_t slots) : m_slots(slots) {}
    static std::size_t blockSize(std::uint32_t slots, std::size_t textLen);
    static RowData *allocate(std::uint32_t slots, std::size_t textLen);
    static void destroy(RowData *row);

    std::uint32_t *endsPtr() { return reinterpret_cast<std::uint32_t *>(this + 1); }
    const std::uint32_t *endsPtr() const {
        return reinterpret_cast<const std::uint32_t *>(this + 1);
    }
    char16_t *textPtr() { return reinterpret_cast<char16_t *>(endsPtr() + m_slots); }
    const char16_t *textPtr() const {
        return reinterpret_cast<const char16_t *>(endsPtr() + m_slots);
    }

    std::uint32_t m_refs = 1;
    std::uint32_t m_slots;
};

/// Intrusive counted handle to a RowData; a null handle is an empty row.
class RowRef {
public:
    RowRef() = default;
    /// Takes over the reference that RowData::make returned.
    static RowRef adopt(RowData *row) {
        RowRef r;
        r.m_row = row;
        return r;
    }
    RowRef(const RowRef &o) : m_row(o.m_row) {
        if (m_row)
            m_row->retain();
    }
    RowRef(RowRef &&o) noexcept : m_row(std::exchange(o.m_row, nullptr)) {}
    RowRef &operator=(const RowRef &o) {
        RowRef tmp(o);
        std::swap(m_row, tmp.m_row);
        return *this;
    }
    RowRef &operator=(RowRef &&o) noexcept {
        std::swap(m_row, o.m_row);
        return *this;
    }
    ~RowRef() {
        if (m_row)
            m_row->release();
    }

    const RowData *get() const { return m_row; }
    explicit operator bool() const { return m_row != nullptr; }
    std::u16string_view slot(std::uint32_t s) const {
        return m_row ? m_row->slot(s) : std::u16string_view{};
    }
    std::uint32_t slotCount() const { return m_row ? m_row->slotCount() : 0; }
    bool operator==(const RowRef &o) const { return m_row == o.m_row; }

private:
    RowData *m_row = nullptr;
};

}  // namespace tabrix
