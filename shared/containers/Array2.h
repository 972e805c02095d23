#pragma once

// A rectangular table of plain values, one block per row under a table of row pointers, so that rows
// and columns are inserted and removed independently. The host's kernel takes it by reference, so
// the field order below is part of that interface.

#include "shared/containers/SArray.h"

template <class T> class Array2 {
public:
    T** rows = nullptr;
    uint32_t rowCount = 0;
    uint32_t columnCount = 0;

    Array2() { static_assert(std::is_trivially_copyable_v<T>, "Array2 copies its elements bytewise"); }
    Array2(const Array2& other) : Array2() { Assign(other); }
    Array2& operator=(const Array2& other) {
        Assign(other);
        return *this;
    }
    ~Array2() { SetSize(0, 0); }

    T& operator()(uint32_t row, uint32_t column) { return rows[row][column]; }
    const T& operator()(uint32_t row, uint32_t column) const { return rows[row][column]; }

    // New cells are left as the allocator gives them.
    void SetSize(uint32_t newRows, uint32_t newColumns) {
        if (newRows != rowCount) {
            for (uint32_t r = rowCount; r > newRows; --r) ReleaseRow(r - 1);
            rows = containers::ReallocateBlock(rows, newRows);
            for (uint32_t r = rowCount; r < newRows; ++r)
                rows[r] = columnCount ? containers::ReallocateBlock<T>(nullptr, columnCount) : nullptr;
            rowCount = newRows;
        }
        if (newColumns != columnCount) {
            for (uint32_t r = 0; r < rowCount; ++r)
                rows[r] = containers::ReallocateBlock(rows[r], newColumns);
            columnCount = newColumns;
        }
    }

    // Assigning a table to itself keeps it as it is.
    void Assign(const Array2& other) {
        if (&other == this) return;
        SetSize(other.rowCount, other.columnCount);
        for (uint32_t r = 0; columnCount && r < rowCount; ++r)
            std::memcpy(static_cast<void*>(rows[r]), other.rows[r], RowBytes());
    }

    // A row of zeros at index, or last when index is beyond the rows.
    void InsertRow(uint32_t index) {
        rows = containers::ReallocateBlock(rows, containers::CapacityFor(rowCount, 1));
        T* row = nullptr;
        if (columnCount) {
            row = containers::ReallocateBlock<T>(nullptr, columnCount);
            std::memset(static_cast<void*>(row), 0, RowBytes());
        }
        index = std::min(index, rowCount);
        std::memmove(rows + index + 1, rows + index, size_t(rowCount - index) * sizeof(T*));
        rows[index] = row;
        ++rowCount;
    }
    void RemoveRow(uint32_t index) {
        if (index >= rowCount) return;
        ReleaseRow(index);
        std::memmove(rows + index, rows + index + 1, size_t(rowCount - index - 1) * sizeof(T*));
        --rowCount;
        rows = containers::ReallocateBlock(rows, rowCount);
    }

    // A column of zeros last; a table without rows keeps its column count.
    void AddColumn() { InsertColumn(columnCount); }
    // A column of zeros at index, or last when index is beyond the columns.
    void InsertColumn(uint32_t index) {
        if (rowCount == 0) return;
        const uint32_t columns = containers::CapacityFor(columnCount, 1);
        index = std::min(index, columnCount);
        for (uint32_t r = 0; r < rowCount; ++r) {
            T* row = rows[r] = containers::ReallocateBlock(rows[r], columns);
            std::memmove(row + index + 1, row + index, size_t(columnCount - index) * sizeof(T));
            std::memset(static_cast<void*>(row + index), 0, sizeof(T));
        }
        columnCount = columns;
    }
    void RemoveColumn(uint32_t index) {
        if (index >= columnCount) return;
        for (uint32_t r = 0; r < rowCount; ++r) {
            T* row = rows[r];
            std::memmove(row + index, row + index + 1, size_t(columnCount - index - 1) * sizeof(T));
            rows[r] = containers::ReallocateBlock(row, columnCount - 1);
        }
        --columnCount;
    }

private:
    size_t RowBytes() const { return size_t(columnCount) * sizeof(T); }
    void ReleaseRow(uint32_t r) {
        std::free(rows[r]);
        rows[r] = nullptr;
    }
};
