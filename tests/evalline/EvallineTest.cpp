#include "evalline/evalline.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kAny = std::numeric_limits<double>::quiet_NaN(); // value not checked

struct Case {
    const char* text;
    int code;
    double value;
    double x = 0;
    const char* textAfter = nullptr; // the caller's text after the call, when it changes
};

std::string Repeat(const std::string& piece, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += piece;
    return s;
}

int Evaluate(const std::string& text, double* result, double x = 0, std::string* textAfter = nullptr) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    int code = CPP_evalline(buffer.data(), result, x);
    if (textAfter) *textAfter = buffer.data();
    return code;
}

void Check(const Case& c) {
    SCOPED_TRACE(std::string("text: ") + c.text);
    double result = 0;
    std::string after;
    EXPECT_EQ(Evaluate(c.text, &result, c.x, &after), c.code);
    EXPECT_EQ(after, c.textAfter ? c.textAfter : c.text);
    if (std::isinf(c.value)) {
        EXPECT_EQ(result, c.value);
    } else if (!std::isnan(c.value)) {
        EXPECT_NEAR(result, c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
    }
}

TEST(Evalline, GrammarAndTraps) {
    const Case cases[] = {
        {"2+3*4", 0, 14},
        {"7%3", 0, 1},
        {"-7%3", 0, -1},
        {"7.5%2", 0, 1.5},
        {"0/1", 0, 0},
        {"2*(-3)", 0, -6},
        {"2^(-1)", 0, 0.5},
        // Powers group from the left and come before products and the leading sign.
        {"2^3^2", 0, 64},
        {"2^2*3", 0, 12},
        {"2*3^2", 0, 18},
        {"-2^2", 0, -4},
        {"(-2)^2", 0, 4},
        {"(-8)^3", 0, -512},
        {"4^0.5", 0, 2},
        {"0^0.5", 0, 0},
        {"0^0", 0, 1},
        // Exponents and quotients past 32 bits are not wrapped.
        {"(-1)^4e9", 0, 1},
        {"1e10%3", 0, 1},
        // Implicit multiplication after a bracket, and before one that follows a number or name.
        {"2(3+4)", 0, 14},
        {"(2)(3)", 0, 6},
        {"(1+1)x", 0, 10, 5},
        {"pi{2}", 0, 2 * kPi},
        {"x{2}", 0, 6, 3},
        {"(2)x(3)", 11, kAny},
        // Numbers: exponents, a lone point, out of range as C's formatted input reads them.
        {"1e-5*1E+5", 0, 1},
        {"2.5E+3", 0, 2500},
        {".5", 0, 0.5},
        {"1e", 0, 1},
        {".", 0, 0},
        {"1e400", 0, HUGE_VAL},
        {"0.0001e-400", 0, 0},
        // Names count by their first four bytes; case matters; a blank is part of a name.
        {"sqrtx(16)", 0, 4},
        {"cosdx(60)", 0, 0.5},
        {"absolute(-2)", 11, kAny},
        {"pixel", 12, kAny},
        {"Pi", 12, kAny},
        {"sin (0)", 11, kAny},
        {" 1", 12, kAny},
        {"x(2)", 11, kAny},
        {"x[2]", 11, kAny},
        {"sin{0}", 12, kAny},
        // ',' ':' ';' end the text at level 0 and the innermost bracket above it.
        {"1+2,5", 0, 3},
        {"1,5", 0, 1},
        {"1+2;zzz", 0, 3},
        {"3:+", 0, 3},
        {"2*(3:4", 0, 24},
        {"(2;3", 0, 6},
        {"(1,2)", 4, kAny},
        // Bracket kinds close each other.
        {"(1+2]", 0, 3},
        {"[1+2}", 0, 3},
        {"{2)*sin[pi/2}", 0, 2},
        {"(1+2", 4, kAny},
        {"1+2)", 4, kAny},
        {"()", 2, kAny},
        {"(", 2, kAny},
        {"1+", 2, kAny},
        {"", 2, kAny},
        // A sign only at the start and right after an opening bracket.
        {"2**3", 3, kAny},
        {"2*-3", 3, kAny},
        {"--2", 3, kAny},
        {"2^-1", 3, kAny},
        {"+2", 0, 2},
        // A malformed number cuts the caller's text right after it.
        {"1.2.3+1", 1, kAny, 0, "1.2.3"},
        {"12a+3", 1, kAny, 0, "12a"},
        {"1 + 2", 1, kAny, 0, "1 "},
        {"2pi", 1, kAny},
        {"1e5.2*2", 1, kAny, 0, "1e5.2"},
        {"1e5e2)", 1, kAny, 0, "1e5e2"},
        {"2e(3)", 1, kAny, 0, "2e(3"},
        // Errors of the passes.
        {"10^400", 5, kAny},
        {"0.5^2000", 6, kAny},
        {"0^(-1)", 7, kAny},
        {"0^(-0.5)", 7, kAny},
        {"(-8)^(1/3)", 7, kAny},
        {"1/0", 8, kAny},
        {"1%0", 8, kAny},
    };
    for (const Case& c : cases) Check(c);
}

// One value and every error of each name in the function and constant tables.
TEST(Evalline, Functions) {
    const Case cases[] = {
        {"pi", 0, kPi},
        {"PI", 0, kPi},
        {"\xAF", 0, kPi},
        {"x", 0, 7, 7},
        {"X", 0, -7, -7},
        {"e(1)", 0, std::exp(1.0)},
        {"exp(693.5)", 0, std::exp(693.5)},
        {"exp(694)", 5, kAny},
        {"e(-694)", 6, kAny},
        {"exp(-693.5)", 0, std::exp(-693.5)},
        {"c(pi)", 0, -1},
        {"cos(0)", 0, 1},
        {"c(1e15)", 10, kAny},
        {"cos(-1e15)", 10, kAny},
        {"s(pi/2)", 0, 1},
        {"sin(0)", 0, 0},
        {"s(-1e15)", 10, kAny},
        {"sin(1e15)", 10, kAny},
        {"t(pi/4)", 0, 1},
        {"tg(0)", 0, 0},
        {"tan(-pi/4)", 0, -1},
        {"t(1e15)", 10, kAny},
        {"tg(2e15)", 10, kAny},
        {"tan(-1e16)", 10, kAny},
        {"r(9)", 0, 3},
        {"sqrt(2.25)", 0, 1.5},
        {"\xFB(16)", 0, 4},
        {"r(-1)", 9, kAny},
        {"sqrt(-1)", 9, kAny},
        {"\xFB(-4)", 9, kAny},
        {"r2(9)", 0, 3},
        {"r3(-8)", 0, -2},
        {"r4(16)", 0, 2},
        {"r5(-32)", 0, -2},
        {"r6(64)", 0, 2},
        {"r7(-128)", 0, -2},
        {"r8(256)", 0, 2},
        {"r9(0)", 0, 0},
        {"r2(-4)", 9, kAny},
        {"r4(-1)", 9, kAny},
        {"r6(-1)", 9, kAny},
        {"r8(-1)", 9, kAny},
        {"r1(4)", 11, kAny},
        {"i(2.7)", 0, 2},
        {"i(-2.7)", 0, -2},
        {"i(3e9)", 0, 3e9},
        {"i(-2e9)", 0, -2e9},
        {"ac(1)", 0, 0},
        {"acos(0)", 0, kPi / 2},
        {"ac(1.5)", 9, kAny},
        {"acos(-2)", 9, kAny},
        {"as(1)", 0, kPi / 2},
        {"asin(0.5)", 0, kPi / 6},
        {"as(-1.5)", 9, kAny},
        {"asin(2)", 9, kAny},
        {"at(1)", 0, kPi / 4},
        {"atg(-1)", 0, -kPi / 4},
        {"at(1e200)", 0, kPi / 2},
        {"lg(1000)", 0, 3},
        {"lg(0)", 9, kAny},
        {"ln(1)", 0, 0},
        {"ln(-1)", 9, kAny},
        {"rad(180)", 0, kPi},
        {"grad(pi)", 0, 180},
        {"acd(0)", 0, 90},
        {"acd(2)", 9, kAny},
        {"asd(1)", 0, 90},
        {"asd(-2)", 9, kAny},
        {"atd(1)", 0, 45},
        {"atgd(-1)", 0, -45},
        {"sind(30)", 0, 0.5},
        {"sind(1e15)", 10, kAny},
        {"cosd(60)", 0, 0.5},
        {"cosd(-1e15)", 10, kAny},
        {"tgd(45)", 0, 1},
        {"tand(-45)", 0, -1},
        {"tgd(1e15)", 10, kAny},
        {"tand(-1e15)", 10, kAny},
        {"abs(-3)", 0, 3},
        {"abs{-3}", 12, kAny},
    };
    for (const Case& c : cases) Check(c);
}

TEST(Evalline, TangentOfNinetyDegreesIsLargeNotAnError) {
    double result = 0;
    EXPECT_EQ(Evaluate("tand(90)", &result), 0);
    EXPECT_GT(std::fabs(result), 1e15);
}

// The working arrays hold 20 operands; one more, or one more open bracket, is an error and never
// a write past them.
TEST(Evalline, TooComplexExpressions) {
    double result = 0;
    EXPECT_EQ(Evaluate("1" + Repeat("+1", 19), &result), 0);
    EXPECT_EQ(result, 20);
    EXPECT_EQ(Evaluate("1" + Repeat("+1", 20), &result), EVALLINE_TOO_COMPLEX);
    EXPECT_EQ(Evaluate(Repeat("(", 19) + "7" + Repeat(")", 19), &result), 0);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(Evaluate(Repeat("(", 20) + "7" + Repeat(")", 20), &result), EVALLINE_TOO_COMPLEX);
    EXPECT_EQ(Evaluate(Repeat("1+(", 10) + "1" + Repeat(")", 10), &result), EVALLINE_TOO_COMPLEX);
    EXPECT_EQ(Evaluate(Repeat("2(", 9) + "2" + Repeat(")", 9), &result), 0);
    EXPECT_EQ(result, 1024);
    EXPECT_EQ(Evaluate(Repeat("(1)", 25), &result), EVALLINE_TOO_COMPLEX);
    // Closed brackets give their slots back.
    EXPECT_EQ(Evaluate(Repeat("(1+1)+", 18) + "1", &result), 0);
    EXPECT_EQ(result, 37);
}

// The result holds what the last closed level left: a failing function's argument, or the caller's
// value when nothing closed.
TEST(Evalline, ResultAfterAnError) {
    double result = 42;
    EXPECT_EQ(Evaluate("1/0", &result), 8);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(Evaluate("sqrt(-4)", &result), 9);
    EXPECT_EQ(result, -4);
    EXPECT_EQ(Evaluate("(2)+1/0", &result), 8);
    EXPECT_EQ(result, 2);
    char text[] = "1";
    EXPECT_EQ(CPP_evalline(nullptr, &result, 0), EVALLINE_NO_OPERAND);
    EXPECT_EQ(CPP_evalline(text, nullptr, 0), EVALLINE_NO_OPERAND);
}

TEST(Evalline, IgnoresTheProcessLocale) {
    const char* locales[] = {"de_DE.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8", "C.UTF-8"};
    std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* used = nullptr;
    for (const char* l : locales)
        if (std::setlocale(LC_ALL, l) && *std::localeconv()->decimal_point == ',') {
            used = l;
            break;
        }
    double result = 0;
    int code = Evaluate("1.5e1+0.25", &result);
    std::setlocale(LC_ALL, saved.c_str());
    if (!used) GTEST_SKIP() << "no installed locale writes a decimal comma";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(result, 15.25);
}

} // namespace
