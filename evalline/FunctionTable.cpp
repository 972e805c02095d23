/*
 * Looks up the names met in an expression and computes the constants, the variable and the
 * functions they stand for. Lookups compare four-byte keys that NameKey makes of both the asked
 * name and the table's name, so the tables can stay plain strings. A function call goes from the
 * search in ApplyFunction to Apply, which checks the argument before computing. The only shared
 * data are constant tables.
 */
#include "evalline/FunctionTable.h"

#include "evalline/evalline.h"

#include <cmath>
#include <cstring>

namespace evalline {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kDegree = 0.017453292519943295; // pi/180
constexpr double kLog10E = 0.4342944819032518;
constexpr double kExpLimit = 694;   // exp of 694 or more does not fit a double
constexpr double kTrigLimit = 1e15; // past this the argument has no fractional turn left
constexpr double kIntLimit = 2e9;

// 0xAF is the letter pi in code page 866, 0xFB its root sign.
const char* const kPiNames[] = {"pi", "PI", "\xAF"};
const char* const kXNames[] = {"x", "X"};

enum class Kind {
    Exp,
    Cos,
    Sin,
    Tan,
    Sqrt,
    Root,
    Int,
    Acos,
    Asin,
    Atan,
    Lg,
    Ln,
    Rad,
    Grad,
    Acd,
    Asd,
    Atd,
    Sind,
    Cosd,
    Tand,
    Abs
};

struct Function {
    const char* name;
    Kind kind;
    int degree; // of the roots r2 to r9
};

// Spellings of one function share a kind. The first entry with a matching key wins, and a key
// holds four bytes, so a longer new name would be reached by its first four: "asind" already reads
// as "asin".
const Function kFunctions[] = {
    {"e", Kind::Exp, 0},     {"exp", Kind::Exp, 0},  {"c", Kind::Cos, 0},     {"cos", Kind::Cos, 0},
    {"s", Kind::Sin, 0},     {"sin", Kind::Sin, 0},  {"t", Kind::Tan, 0},     {"tg", Kind::Tan, 0},
    {"tan", Kind::Tan, 0},   {"r", Kind::Sqrt, 0},   {"sqrt", Kind::Sqrt, 0}, {"\xFB", Kind::Sqrt, 0},
    {"r2", Kind::Root, 2},   {"r3", Kind::Root, 3},  {"r4", Kind::Root, 4},   {"r5", Kind::Root, 5},
    {"r6", Kind::Root, 6},   {"r7", Kind::Root, 7},  {"r8", Kind::Root, 8},   {"r9", Kind::Root, 9},
    {"i", Kind::Int, 0},     {"ac", Kind::Acos, 0},  {"acos", Kind::Acos, 0}, {"as", Kind::Asin, 0},
    {"asin", Kind::Asin, 0}, {"at", Kind::Atan, 0},  {"atg", Kind::Atan, 0},  {"lg", Kind::Lg, 0},
    {"ln", Kind::Ln, 0},     {"rad", Kind::Rad, 0},  {"grad", Kind::Grad, 0}, {"acd", Kind::Acd, 0},
    {"asd", Kind::Asd, 0},   {"atd", Kind::Atd, 0},  {"atgd", Kind::Atd, 0},  {"sind", Kind::Sind, 0},
    {"cosd", Kind::Cosd, 0}, {"tgd", Kind::Tand, 0}, {"tand", Kind::Tand, 0}, {"abs", Kind::Abs, 0},
};

template <size_t N> bool Named(const char* const (&names)[N], uint32_t name) {
    for (const char* n : names)
        if (NameKey(n, std::strlen(n)) == name) return true;
    return false;
}

// Refuses only a cosine of exactly zero. The double nearest to pi/2 has a cosine of about 6e-17,
// so its tangent comes out near 1.6e16 and not as an error.
int Tangent(double radians, double* value) {
    double c = std::cos(radians);
    if (c == 0) return EVALLINE_DOMAIN;
    *value = std::sin(radians) / c;
    return EVALLINE_OK;
}

// The first switch turns away arguments outside the domain, the second computes; *value stays
// unwritten on every error.
int Apply(const Function& f, double a, double* value) {
    switch (f.kind) {
    case Kind::Cos:
    case Kind::Sin:
    case Kind::Tan:
    case Kind::Sind:
    case Kind::Cosd:
    case Kind::Tand:
        // The limit applies to the argument as given, so for sind, cosd and tand it counts
        // degrees.
        if (std::fabs(a) >= kTrigLimit) return EVALLINE_TRIG_ARGUMENT;
        break;
    case Kind::Acos:
    case Kind::Asin:
    case Kind::Acd:
    case Kind::Asd:
        if (std::fabs(a) > 1) return EVALLINE_DOMAIN;
        break;
    case Kind::Sqrt:
        if (a < 0) return EVALLINE_DOMAIN;
        break;
    case Kind::Root:
        // Odd roots accept negative arguments, as the sign is put back afterwards.
        if (a < 0 && f.degree % 2 == 0) return EVALLINE_DOMAIN;
        break;
    case Kind::Lg:
    case Kind::Ln:
        if (a <= 0) return EVALLINE_DOMAIN;
        break;
    default:
        break;
    }
    switch (f.kind) {
    case Kind::Exp:
        if (a >= kExpLimit) return EVALLINE_OVERFLOW;
        if (a <= -kExpLimit) return EVALLINE_UNDERFLOW;
        *value = std::exp(a);
        break;
    case Kind::Cos:
        *value = std::cos(a);
        break;
    case Kind::Sin:
        *value = std::sin(a);
        break;
    case Kind::Tan:
        return Tangent(a, value);
    case Kind::Sqrt:
        *value = std::sqrt(a);
        break;
    // The root is taken of the magnitude through logarithms: r3(-8) is exp(ln 8 / 3) = 2, then
    // gets its sign back as -2. Zero is answered apart, since it has no finite logarithm.
    case Kind::Root:
        *value = a == 0 ? 0 : std::copysign(std::exp(std::log(std::fabs(a)) / f.degree), a);
        break;
    // Cuts towards zero, so -2.7 gives -2; past 2e9 in magnitude the argument passes through
    // unchanged.
    case Kind::Int:
        *value = std::fabs(a) <= kIntLimit ? std::trunc(a) : a;
        break;
    case Kind::Acos:
        *value = kHalfPi - std::asin(a);
        break;
    case Kind::Asin:
        *value = std::asin(a);
        break;
    // atan in place of asin(a / sqrt(a*a + 1)), whose square overflows to a wrong 0 past 1e154.
    case Kind::Atan:
        *value = std::atan(a);
        break;
    case Kind::Lg:
        *value = std::log(a) * kLog10E;
        break;
    case Kind::Ln:
        *value = std::log(a);
        break;
    case Kind::Rad:
        *value = a * kDegree;
        break;
    case Kind::Grad:
        *value = a / kDegree;
        break;
    // For 0.5 the arcsine is 30 degrees, so this gives 90 - 30 = 60.
    case Kind::Acd:
        *value = (kHalfPi - std::asin(a)) / kDegree;
        break;
    case Kind::Asd:
        *value = std::asin(a) / kDegree;
        break;
    case Kind::Atd:
        *value = std::atan(a) / kDegree;
        break;
    case Kind::Sind:
        *value = std::sin(a * kDegree);
        break;
    case Kind::Cosd:
        *value = std::cos(a * kDegree);
        break;
    case Kind::Tand:
        return Tangent(a * kDegree, value);
    case Kind::Abs:
        *value = std::fabs(a);
        break;
    }
    return EVALLINE_OK;
}

} // namespace

// The cast to unsigned char matters for bytes such as 0xFB: where char is signed they would widen
// with ones and spoil the higher bytes of the key. For "pi" the key is 0x6970.
uint32_t NameKey(const char* name, size_t length) {
    uint32_t key = 0;
    for (size_t i = 0; i < length && i < 4; ++i)
        key |= uint32_t(static_cast<unsigned char>(name[i])) << (8 * i);
    return key;
}

bool NamedValue(uint32_t name, double x, double* value) {
    if (Named(kPiNames, name))
        *value = kPi;
    else if (Named(kXNames, name))
        *value = x;
    else
        return false;
    return true;
}

int ApplyFunction(uint32_t name, double a, double* value) {
    for (const Function& f : kFunctions)
        if (NameKey(f.name, std::strlen(f.name)) == name) return Apply(f, a, value);
    return EVALLINE_UNKNOWN_FUNCTION;
}

} // namespace evalline
