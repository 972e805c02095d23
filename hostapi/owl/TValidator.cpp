/*
 * Checks the text of an edit control by character set, whole-number range or real-number range,
 * and shows a message box when asked to report a bad value. In the filter and range validators
 * typing is checked against the character set alone, so half-typed text such as "-" may stand; the
 * range validators then parse the whole text and test its bounds.
 */
#include "hostapi/owl/TValidator.h"

#include "hostapi/owl/TWindow.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/TextFormat.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

using velmar::platform::FormatText;

namespace {

void Tell(TWindow* owner, const std::string& text) {
    MessageBoxA(owner ? owner->GetHandle() : nullptr, text.c_str(), "", MB_ICONEXCLAMATION | MB_OK);
}

} // namespace

void TValidator::Error(TWindow* owner) {
    Tell(owner, "Недопустимое значение");
}

// Empty text passes, since it has no character outside the set.
bool TFilterValidator::IsValidInput(const char* text) {
    if (!text) return false;
    for (const char* p = text; *p; ++p)
        if (chars_.find(*p) == std::string::npos) return false;
    return true;
}

void TFilterValidator::Error(TWindow* owner) {
    Tell(owner, "Недопустимый символ");
}

TRangeValidator::TRangeValidator(long min, long max) : TFilterValidator("-+0123456789"), min_(min), max_(max) {}

bool TRangeValidator::IsValid(const char* text) {
    if (!TFilterValidator::IsValid(text) || !*text) return false;
    char* end = nullptr;
    // strtol reports overflow through errno, so it is cleared first. A text like "5-3" stops at
    // the "-" and fails on *end.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    return !*end && !errno && value >= min_ && value <= max_;
}

void TRangeValidator::Error(TWindow* owner) {
    Tell(owner, FormatText("Значение должно быть в диапазоне от %ld до %ld", {min_, max_}));
}

ItLowRangeValidator::ItLowRangeValidator(double low, double high)
    : TFilterValidator("-+0123456789.,eE"), low_(low), high_(high) {}

// The value is written only on success. "1,5" is read as 1.5; "1e" leaves the "e" unread and is
// refused.
bool ItLowRangeValidator::ParseNumber(const char* text, double& value) {
    if (!text || !*text) return false;
    std::string copy(text);
    for (char& c : copy)
        if (c == ',') c = '.';
    // The C library reads the point whatever the locale says, as only the "C" locale is used here.
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(copy.c_str(), &end);
    if (*end || errno || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool ItLowRangeValidator::IsValid(const char* text) {
    double value = 0.0;
    return TFilterValidator::IsValid(text) && ParseNumber(text, value) && value >= low_ && value <= high_;
}

void ItLowRangeValidator::Error(TWindow* owner) {
    Tell(owner, FormatText("Значение должно быть в диапазоне от %g до %g", {low_, high_}));
}
