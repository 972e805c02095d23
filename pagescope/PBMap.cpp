/*
 * Packs the on and off states of a sheet grid into bytes, with every access checked against the
 * size that reset stored.
 */
#include "pagescope/PBMap.h"

#include <algorithm>
#include <cstring>

PBMap::PBMap(const PBMap& other) {
    reset(other.cols, other.rows);
    std::memcpy(bits, other.bits, std::min(bytes, other.bytes));
}

PBMap::~PBMap() {
    delete[] bits;
}

void PBMap::reset(unsigned c, unsigned r) {
    // The extra byte takes the bits left over by the division and keeps the buffer from being
    // empty: 3 x 2 sheets need 6 / 8 + 1 = 1 byte, 4 x 2 sheets get 2.
    const unsigned need = c * r / 8 + 1;
    if (need > bytes) {
        delete[] bits;
        bits = new unsigned char[need];
        bytes = need;
    }
    std::memset(bits, 0, bytes);
    cols = c, rows = r;
}

bool PBMap::set(unsigned col, unsigned row, int off) {
    if (col >= cols || row >= rows) return false;
    const unsigned bit = col + row * cols;
    if (off) bits[bit / 8] = static_cast<unsigned char>(bits[bit / 8] | (1u << (bit % 8)));
    else bits[bit / 8] = static_cast<unsigned char>(bits[bit / 8] & ~(1u << (bit % 8)));
    return true;
}

bool PBMap::toggle(unsigned col, unsigned row) {
    return set(col, row, !isOff(col, row));
}

bool PBMap::isOff(unsigned col, unsigned row) const {
    if (col >= cols || row >= rows) return false;
    const unsigned bit = col + row * cols;
    return (bits[bit / 8] >> (bit % 8)) & 1u;
}

PBMap& PBMap::operator=(const PBMap& source) {
    if (this == &source) return *this;
    // Sheets are copied one by one because a bit's place depends on the column count: sheet (0, 1)
    // is bit 3 with three columns but bit 4 with four.
    std::memset(bits, 0, bytes);
    for (unsigned c = 0; c < std::min(cols, source.cols); ++c)
        for (unsigned r = 0; r < std::min(rows, source.rows); ++r) set(c, r, source.isOff(c, r));
    return *this;
}
