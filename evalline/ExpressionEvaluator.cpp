#include "evalline/ExpressionEvaluator.h"

#include "evalline/FunctionTable.h"
#include "evalline/evalline.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace evalline {
namespace {

constexpr double kPowerLimit = 709; // ln of the largest double

// Operators (0-5), closers with the terminating NUL (6-12), openers (13-15).
constexpr char kTable[] = "+-*/%^:)]},;\0{[(";

bool InTable(char c, size_t first, size_t count) {
    return std::memchr(kTable + first, c, count) != nullptr;
}
bool IsOperator(char c) {
    return InTable(c, 0, 6);
}
bool IsCloser(char c) {
    return InTable(c, 6, 7);
}
bool EndsNumber(char c) {
    return InTable(c, 0, 16);
}
// A name ends at '{' too, but runs on to a '[' or '(' after its first character.
bool EndsName(char c) {
    return InTable(c, 0, 14);
}
bool IsClosingBracket(char c) {
    return c == ')' || c == ']' || c == '}';
}
bool IsProduct(char c) {
    return c == '*' || c == '/' || c == '%';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsExponentMark(char c) {
    return c == 'e' || c == 'E';
}

// Digits, signs, at most one '.' and at most one exponent mark, the '.' before it.
bool WellFormedNumber(const char* first, const char* last) {
    bool dot = false, exponent = false;
    for (const char* s = first; s != last; ++s) {
        if (IsDigit(*s) || *s == '+' || *s == '-') continue;
        if (*s == '.' && !dot && !exponent)
            dot = true;
        else if (IsExponentMark(*s) && !exponent)
            exponent = true;
        else
            return false;
    }
    return true;
}

// A number past the range of a double reads as infinity or zero, as C's formatted input gives it;
// the decimal position of its first significant digit tells which.
double OutOfRange(const char* first, const char* last) {
    long long position = 0;
    bool significant = false, fraction = false;
    const char* s = first;
    for (; s != last && !IsExponentMark(*s); ++s) {
        if (*s == '.')
            fraction = true;
        else if (*s != '0')
            significant = true;
        if (IsDigit(*s) && significant && !fraction) ++position;
        if (*s == '0' && !significant && fraction) --position;
    }
    long long exponent = 0;
    bool negative = false;
    if (s != last) ++s;
    if (s != last && (*s == '+' || *s == '-')) negative = *s++ == '-';
    for (; s != last && IsDigit(*s) && exponent < 1000000000; ++s) exponent = exponent * 10 + (*s - '0');
    return position + (negative ? -exponent : exponent) > 0 ? HUGE_VAL : 0.0;
}

// Reads the longest leading part that is a number; a text with none ("." alone) reads as 0.
double ReadValue(const char* first, const char* last) {
    double value = 0;
    std::from_chars_result r = std::from_chars(first, last, value);
    if (r.ec == std::errc::result_out_of_range) return OutOfRange(first, r.ptr);
    return r.ec == std::errc() ? value : 0.0;
}

} // namespace

int ExpressionEvaluator::Evaluate() {
    bool signAllowed = true;
    for (;;) {
        if (signAllowed) {
            char c = text_[p_];
            slots_[n_].mark = c == '-' ? '-' : '+';
            if (c == '+' || c == '-') ++p_;
        }
        char c = text_[p_];
        if (IsDigit(c) || c == '.') {
            if (int code = ReadNumber()) return code;
        } else {
            size_t end = NameEnd();
            char e = text_[end];
            if (e == '(' || e == '[' || (e == '{' && end == p_)) {
                if (int code = OpenLevel(end)) return code;
                signAllowed = true;
                continue;
            }
            if (end == p_) return IsOperator(e) ? EVALLINE_OPERATOR : EVALLINE_NO_OPERAND;
            if (!NamedValue(NameKey(text_ + p_, end - p_), x_, &slots_[n_].value))
                return EVALLINE_UNKNOWN_NAME;
            p_ = end;
        }
        // After an operand: closers may end several levels in a row.
        for (;;) {
            c = text_[p_];
            if (level_ == 0 && IsClosingBracket(c)) return EVALLINE_BRACKETS;
            if (level_ > 0 && (c == '\0' || c == ',')) return EVALLINE_BRACKETS;
            if (!IsCloser(c)) break;
            if (level_ == 0) return CloseLevel();
            if (int code = CloseLevel()) return code;
            ++p_;
        }
        signAllowed = false;
        if (IsOperator(c)) {
            if (int code = NewSlot(c)) return code;
            ++p_;
        } else if (int code = NewSlot('*')) {
            return code;
        }
    }
}

int ExpressionEvaluator::ReadNumber() {
    size_t end = p_ + 1;
    while (text_[end] != '\0' && !(EndsNumber(text_[end]) && !IsExponentMark(text_[end - 1]))) ++end;
    if (!WellFormedNumber(text_ + p_, text_ + end)) {
        text_[end] = '\0';
        return EVALLINE_BAD_NUMBER;
    }
    slots_[n_].value = ReadValue(text_ + p_, text_ + end);
    p_ = end;
    return EVALLINE_OK;
}

size_t ExpressionEvaluator::NameEnd() const {
    size_t end = p_;
    while (text_[end] != '(' && text_[end] != '[' && !EndsName(text_[end])) ++end;
    return end;
}

int ExpressionEvaluator::NewSlot(char mark) {
    if (n_ + 1 >= kMaxSlots) return EVALLINE_TOO_COMPLEX;
    slots_[++n_] = {0, mark};
    return EVALLINE_OK;
}

int ExpressionEvaluator::OpenLevel(size_t bracket) {
    int placeholder = n_;
    if (int code = NewSlot('+')) return code;
    bool named = bracket > p_;
    levels_[++level_] = {placeholder + 1, named ? text_[bracket] : '\0', NameKey(text_ + p_, bracket - p_)};
    p_ = bracket + 1;
    return EVALLINE_OK;
}

int ExpressionEvaluator::CloseLevel() {
    const Level& level = levels_[level_];
    if (int code = RaisePowers(level.first)) return code;
    if (int code = CombineProducts(level.first)) return code;
    double sum = 0;
    for (int i = level.first; i <= n_; ++i) sum += slots_[i].mark == '+' ? slots_[i].value : -slots_[i].value;
    *result_ = sum;
    if (level.function) {
        double value;
        if (int code = ApplyFunction(level.name, *result_, &value)) return code;
        *result_ = value;
    }
    if (level_ > 0) {
        n_ = level.first - 1;
        slots_[n_].value = *result_;
        --level_;
    }
    return EVALLINE_OK;
}

// Each '^' raises the nearest operand before it that was not itself an exponent, so chains group
// from the left: 2^3^2 is 64.
int ExpressionEvaluator::RaisePowers(int first) {
    int base = first;
    for (int i = first; i <= n_; ++i) {
        if (slots_[i].mark != '^') {
            base = i;
            continue;
        }
        double& b = slots_[base].value;
        double e = slots_[i].value;
        double logarithm = 0;
        if (b != 0) {
            logarithm = std::log(std::fabs(b)) * e;
            if (logarithm > kPowerLimit) return EVALLINE_OVERFLOW;
            if (logarithm < -kPowerLimit) return EVALLINE_UNDERFLOW;
        }
        if (b == 0 && e < 0) return EVALLINE_BAD_POWER;
        // An integral exponent of any size keeps a negative base's sign right, as (-1)^4e9 is 1.
        if (std::trunc(e) == e)
            b = std::pow(b, e);
        else if (b < 0)
            return EVALLINE_BAD_POWER;
        else if (b != 0)
            b = std::exp(logarithm);
        slots_[i] = {1, '*'};
    }
    return EVALLINE_OK;
}

int ExpressionEvaluator::CombineProducts(int first) {
    int left = first;
    for (int i = first; i <= n_; ++i) {
        Slot& right = slots_[i];
        if (!IsProduct(right.mark)) {
            left = i;
            continue;
        }
        double& l = slots_[left].value;
        if (right.mark == '*') {
            l *= right.value;
        } else {
            if (right.value == 0) return EVALLINE_DIVISION_BY_ZERO;
            // The quotient of '%' is truncated without wrapping, so huge quotients stay sound.
            l = right.mark == '/' ? l / right.value : l - std::trunc(l / right.value) * right.value;
        }
        right = {0, '+'};
    }
    return EVALLINE_OK;
}

} // namespace evalline
