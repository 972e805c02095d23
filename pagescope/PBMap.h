#pragma once

#include "shared/export.h"

// The sheet map of a layout: one bit per sheet of a cols x rows grid, sheet (col, row) at bit
// col + row * cols (byte bit / 8, bit bit % 8 from the least significant); a set bit switches
// the sheet off. The buffer only grows.
class VELMAR_EXPORT PBMap {
public:
    unsigned bytes = 0;
    unsigned cols = 0;
    unsigned rows = 0;
    unsigned char* bits = nullptr;

    PBMap(unsigned c, unsigned r) { reset(c, r); }
    // A copy of the same size and bits (the layout copies keep their sheets' states).
    PBMap(const PBMap& other);
    ~PBMap();

    // Every sheet on, the size (c, r); the buffer grows to c * r / 8 + 1 bytes when smaller.
    void reset(unsigned c, unsigned r);
    // Sheets outside the grid are refused (false), not written.
    bool set(unsigned col, unsigned row, int off);
    bool toggle(unsigned col, unsigned row);
    bool isOff(unsigned col, unsigned row) const;
    // Keeps its own size: the sheets of the common part take the source's states, all others on.
    PBMap& operator=(const PBMap& source);
};
