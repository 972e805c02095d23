#pragma once

#include <cstdint>
#include <string_view>

// The significant digits of a real as a file writes it: from its first digit not zero to its last
// one before any exponent. A writer that prints fewer digits shows it in its reals, whatever
// precision it states.
std::int32_t SignificantDigits(std::string_view real);
