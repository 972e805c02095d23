#pragma once

// evalline: a one-call calculator of arithmetic expressions written as text, for add-on programs.

#include "shared/export.h"

// Return codes of CPP_evalline.
enum EvallineError {
    EVALLINE_OK = 0,         // success; *result holds the value
    EVALLINE_BAD_NUMBER = 1, // malformed number; the text is cut right after it
    EVALLINE_NO_OPERAND = 2, // a closer or the end of the text where an operand must begin
    EVALLINE_OPERATOR = 3,   // an operator where an operand must begin
    EVALLINE_BRACKETS = 4,   // bracket mismatch
    EVALLINE_OVERFLOW = 5,   // power or exponent too large
    EVALLINE_UNDERFLOW = 6,  // power or exponent too small
    EVALLINE_BAD_POWER = 7,  // zero to a negative power, negative base with a fractional exponent
    EVALLINE_DIVISION_BY_ZERO = 8,
    EVALLINE_DOMAIN = 9,         // argument outside the function's domain
    EVALLINE_TRIG_ARGUMENT = 10, // trigonometric argument of 1e15 or more in magnitude
    EVALLINE_UNKNOWN_FUNCTION = 11,
    EVALLINE_UNKNOWN_NAME = 12, // a name other than pi and x
    // More than 20 operands pending at once, counting one for each open bracket (so at most 19
    // nested brackets). Nothing is written outside the calculator's fixed working arrays.
    EVALLINE_TOO_COMPLEX = 13,
};

// Evaluates the NUL-terminated text, with x as the value of the names x and X, and returns one of
// the codes above. The value goes to *result; after an error *result holds the last value that a
// closed bracket left there. Error 1 writes a NUL byte into the text right after the bad number.
// A null text or result returns EVALLINE_NO_OPERAND without touching anything.
extern "C" VELMAR_EXPORT int CPP_evalline(char* text, double* result, double x);

// English meaning of a return code, for people reading a terminal or a log.
inline const char* EvallineErrorMeaning(int code) {
    static const char* const meanings[] = {
        "success",
        "malformed number (the text is cut after it)",
        "an operand is missing",
        "an operator stands where an operand must begin",
        "bracket mismatch",
        "overflow (power or exponent too large)",
        "underflow (power or exponent too small)",
        "invalid power",
        "division or remainder by zero",
        "argument outside the function's domain",
        "trigonometric argument too large",
        "unknown function",
        "unknown name (only pi and x are known)",
        "expression too complex (too many pending operands or brackets)",
    };
    return code >= 0 && code < int(sizeof meanings / sizeof *meanings) ? meanings[code]
                                                                       : "unknown error code";
}
