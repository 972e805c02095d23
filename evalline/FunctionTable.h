#pragma once

#include <cstddef>
#include <cstdint>

namespace evalline {

// Names count by their first four bytes only, read as one little-endian 32-bit value with shorter
// names padded by zero bytes, so "sqrtx" is "sqrt".
uint32_t NameKey(const char* name, size_t length);

// Value of a name standing as an operand (pi or x); false for any other name.
bool NamedValue(uint32_t name, double x, double* value);

// Applies the function with that name to a: 0 with *value set, or an error code of CPP_evalline
// (EVALLINE_UNKNOWN_FUNCTION for a name that is not a function).
int ApplyFunction(uint32_t name, double a, double* value);

} // namespace evalline
