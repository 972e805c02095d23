/*
 * Checks a two-dimensional table through its resizing, inserting, removing and copying operations.
 * Numbered builds a table whose cells tell their row and column, an operation changes it, and
 * Cells reads it back as nested vectors to compare with a literal. Where a table has no rows or no
 * columns there are no cells to compare, so those tests look at the row pointers and the two
 * counts directly.
 */
#include "shared/containers/Array2.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Table = std::vector<std::vector<int>>;

Table Cells(const Array2<int>& a) {
    Table t(a.rowCount);
    for (uint32_t r = 0; r < a.rowCount; ++r)
        for (uint32_t c = 0; c < a.columnCount; ++c) t[r].push_back(a(r, c));
    return t;
}

// A table with cells r * 10 + c + 1, so that no cell is 0.
Array2<int> Numbered(uint32_t rows, uint32_t columns) {
    Array2<int> a;
    a.SetSize(rows, columns);
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c) a(r, c) = int(r * 10 + c + 1);
    return a;
}

TEST(Array2, LayoutHasNoTable) {
    EXPECT_FALSE(std::is_polymorphic_v<Array2<double>>);
    const Array2<double> a;
    auto at = [&a](const void* field) {
        return static_cast<const char*>(field) - reinterpret_cast<const char*>(&a);
    };
    // The row pointer sits at offset 0, which leaves no room for a virtual table pointer before
    // it.
    EXPECT_EQ(at(&a.rows), 0);
    EXPECT_EQ(at(&a.rowCount), ptrdiff_t(sizeof(void*)));
    EXPECT_EQ(at(&a.columnCount), ptrdiff_t(sizeof(void*) + 4));
}

TEST(Array2, SetSizeKeepsCells) {
    Array2<int> a = Numbered(3, 4);
    a.SetSize(5, 4);
    EXPECT_EQ(a.rowCount, 5u);
    Table cells = Cells(a);
    // The two added rows are cut off before the comparison, so nothing is asserted about their
    // contents.
    cells.resize(3);
    EXPECT_EQ(cells, Cells(Numbered(3, 4)));

    a.SetSize(2, 2);
    EXPECT_EQ(Cells(a), (Table{{1, 2}, {11, 12}}));

    // Without rows the block of row pointers is gone, but the column count survives, so the
    // InsertRow below yields a row of four zeros.
    a.SetSize(0, 4);
    EXPECT_EQ(a.rows, nullptr);
    EXPECT_EQ(a.rowCount, 0u);
    EXPECT_EQ(a.columnCount, 4u);
    a.InsertRow(0);
    EXPECT_EQ(Cells(a), (Table{{0, 0, 0, 0}}));
}

TEST(Array2, InsertRow) {
    const struct {
        uint32_t index;
        Table cells;
    } cases[] = {
        {0, {{0, 0}, {1, 2}, {11, 12}, {21, 22}}},
        {1, {{1, 2}, {0, 0}, {11, 12}, {21, 22}}},
        {3, {{1, 2}, {11, 12}, {21, 22}, {0, 0}}},
        {10, {{1, 2}, {11, 12}, {21, 22}, {0, 0}}},
    };
    for (const auto& c : cases) {
        Array2<int> a = Numbered(3, 2);
        // An index past the end appends: with three rows, index 10 gives the same table as index
        // 3.
        a.InsertRow(c.index);
        EXPECT_EQ(Cells(a), c.cells) << "index " << c.index;
    }
    Array2<int> narrow;
    narrow.InsertRow(0);
    EXPECT_EQ(narrow.rowCount, 1u);
    EXPECT_EQ(narrow.rows[0], nullptr);
}

// New columns are zero even where the row blocks reuse memory that held other cells.
TEST(Array2, InsertColumnZeroFills) {
    const struct {
        uint32_t index;
        Table cells;
    } cases[] = {
        {0, {{0, 1, 2, 3}, {0, 11, 12, 13}}},
        {2, {{1, 2, 0, 3}, {11, 12, 0, 13}}},
        {3, {{1, 2, 3, 0}, {11, 12, 13, 0}}},
        {9, {{1, 2, 3, 0}, {11, 12, 13, 0}}},
    };
    for (const auto& c : cases) {
        Array2<int> a = Numbered(2, 4);
        // Dropping column 3 leaves 4 and 14 behind as possible leftovers, which would show in the
        // new column if it were not cleared.
        a.RemoveColumn(3);
        a.InsertColumn(c.index);
        EXPECT_EQ(Cells(a), c.cells) << "index " << c.index;
    }
    Array2<int> a = Numbered(2, 4);
    a.RemoveColumn(3);
    a.AddColumn();
    EXPECT_EQ(Cells(a), (Table{{1, 2, 3, 0}, {11, 12, 13, 0}}));
}

TEST(Array2, ColumnsOfATableWithoutRows) {
    Array2<int> a;
    a.SetSize(0, 3);
    // Columns cannot be added while there are no rows: the count stays at the 3 that SetSize gave
    // it.
    a.AddColumn();
    a.InsertColumn(0);
    EXPECT_EQ(a.columnCount, 3u);
    EXPECT_EQ(a.rowCount, 0u);
}

TEST(Array2, RemoveRowsAndColumns) {
    Array2<int> a = Numbered(3, 3);
    a.RemoveRow(1);
    // Indexes outside the table, 7 here and 5 below, change nothing.
    a.RemoveRow(7);
    a.RemoveColumn(0);
    a.RemoveColumn(5);
    EXPECT_EQ(Cells(a), (Table{{2, 3}, {22, 23}}));

    Array2<int> one = Numbered(2, 1);
    // Removing the last column keeps both rows in the count but leaves their row pointers null.
    one.RemoveColumn(0);
    EXPECT_EQ(one.columnCount, 0u);
    EXPECT_EQ(one.rowCount, 2u);
    EXPECT_EQ(one.rows[0], nullptr);
    EXPECT_EQ(one.rows[1], nullptr);
    one.RemoveRow(0);
    one.RemoveRow(0);
    EXPECT_EQ(one.rows, nullptr);
    EXPECT_EQ(one.rowCount, 0u);
}

TEST(Array2, CopyAndAssign) {
    Array2<int> a = Numbered(2, 3);
    Array2<int> copy(a);
    // Changing the source after copying shows that the copy has cells of its own.
    a(0, 0) = 99;
    EXPECT_EQ(Cells(copy), Cells(Numbered(2, 3)));

    Array2<int> empty;
    empty.SetSize(0, 5);
    copy.Assign(empty);
    EXPECT_EQ(copy.rowCount, 0u);
    EXPECT_EQ(copy.columnCount, 5u);

    copy = a;
    EXPECT_EQ(Cells(copy), Cells(a));
    copy.Assign(copy);
    EXPECT_EQ(Cells(copy), Cells(a));
}

} // namespace
