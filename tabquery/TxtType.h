#pragma once

// Columns, conditions and relations of text tables.

#include "tabquery/LtDB.h"

#include <memory>
#include <string>
#include <string_view>

namespace tabquery {

// Value types of text-table columns.
enum TextType : int {
    kText = 1,
    kShort2 = 2,
    kShort3 = 3,
    kLong4 = 4,
    kLong5 = 5,
    kLong6 = 6,
    kFloat = 7,
    kDouble = 8,
    kShort9 = 9,
};
constexpr int kDefaultTextSize = 128;

// A named column of a text table, or the value of a condition (without a name).
class TxtType : public ColType {
public:
    TxtType(const char* name, int valueType, int size);

    void SetIndex(int column) override { tableColumn = column; }
    int IsItMyName(const char* name) const override;
    int GetIndex() const override { return tableColumn; }

    // The sign of other minus this value: 0 equal (reals within 0.001), 1 other greater,
    // -1 other smaller. Text compares other with this value as strings.
    int EqualValue(const void* other) const;
    double GetDouble() const;
    int IsNameEmpty() const { return !hasName || name.empty(); }
    bool IsText() const { return valueType == kText; }
    // Reads a value of this column's type at pos of text; false when no number could be read.
    bool ReadValue(std::string_view text, size_t& pos);

    bool hasName;
    std::string name;
    int tableColumn = 0;
};

enum ConditionOperator : unsigned char {
    kEqual = 1,
    kGreater = 2,
    kLess = 3,
    kAnd = 4,
    kOr = 5,
    kGreaterEqual = 6,
    kLessEqual = 7,
};

struct ItemCondition {
    std::unique_ptr<TxtType> value; // null for a connective
    unsigned char op;
};

class TxtStmtRelation : public ColRelation {
public:
    // Position of the column named name, or -1.
    int GetIndexType(const char* name) const;
    TxtType* Column(uint32_t i) const { return static_cast<TxtType*>(columns[i]); }
    void Unselect();

    int selected = 0;
    int active = 0;
    int recordNumber = 0; // 0, or the one data line an "Index1000" condition selects
    PArray<ItemCondition> conditions{0, 1};
};

} // namespace tabquery
