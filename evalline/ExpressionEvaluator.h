#pragma once

#include <cstddef>
#include <cstdint>

namespace evalline {

// One evaluation of an expression text, read once from left to right. Operands wait in a fixed
// array of slots until their bracket level closes; nothing is allocated.
class ExpressionEvaluator {
public:
    static constexpr int kMaxSlots = 20;
    static constexpr int kMaxLevels = 40;
    // Every open level holds at least one slot, so the slot limit keeps the level in bounds.
    static_assert(kMaxLevels >= kMaxSlots);

    ExpressionEvaluator(char* text, double* result, double x) : text_(text), result_(result), x_(x) {}

    // Returns a code of CPP_evalline; *result is written each time a bracket level closes.
    int Evaluate();

private:
    struct Slot {
        double value;
        char mark; // operator written before the operand; '+' or '-' for a level's first one
    };
    struct Level {
        int first;     // the level's first slot; the one before holds the bracket's value
        char function; // the opening bracket when a name stood before it, else 0
        uint32_t name; // key of that name
    };

    int ReadNumber();
    size_t NameEnd() const;
    int NewSlot(char mark);
    int OpenLevel(size_t bracket);
    int CloseLevel();
    int RaisePowers(int first);
    int CombineProducts(int first);

    char* text_;
    double* result_;
    double x_;
    size_t p_ = 0;
    int n_ = 0;
    int level_ = 0;
    Slot slots_[kMaxSlots] = {{0, '+'}};
    Level levels_[kMaxLevels] = {{0, 0, 0}};
};

} // namespace evalline
