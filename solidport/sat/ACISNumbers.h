#pragma once

#include <cstddef>
#include <cstdint>

// Numbers in SAT files are read and written without regard to the process locale: a file written
// under any locale reads back the same, and the decimal point is always ".".

// Largest text FormatReal and FormatInteger produce, terminator excluded.
inline constexpr std::size_t kNumberTextSize = 32;

// Base-10 integer in the C strtol syntax (optional sign, digits), saturated to 32 bits. Returns
// true when the whole text was taken by the number; value is 0 when no digit was found.
bool ParseInteger(const char* text, std::size_t length, std::int32_t& value);

// Real in the C strtod syntax. text is zero-terminated after length characters. Returns true when
// the whole text was taken by the number; value is 0 when no number was found.
bool ParseReal(const char* text, std::size_t length, double& value);

// General floating-point form with 15 significant digits ("1", "0.5", "1e-07", "-2.5e+20").
std::size_t FormatReal(double value, char (&out)[kNumberTextSize]);

std::size_t FormatInteger(std::int64_t value, char (&out)[kNumberTextSize]);
