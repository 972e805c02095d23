#pragma once

// Validators of edit controls: what may be typed, and whether the text is acceptable when the
// dialog closes. An invalid text shows the validator's message and keeps the dialog open.
#include <string>

class TWindow;

class TValidator {
public:
    virtual ~TValidator() = default;
    // Whether the whole text is acceptable.
    virtual bool IsValid(const char* text) { return text != nullptr; }
    // Whether the text may stand while being typed.
    virtual bool IsValidInput(const char* text) { return text != nullptr; }
    // Tells the user that the text is not acceptable.
    virtual void Error(TWindow* owner);
};

// Only characters of a set may be typed.
class TFilterValidator : public TValidator {
public:
    explicit TFilterValidator(std::string chars) : chars_(std::move(chars)) {}
    bool IsValid(const char* text) override { return IsValidInput(text); }
    bool IsValidInput(const char* text) override;
    void Error(TWindow* owner) override;

protected:
    std::string chars_;
};

// Integers within a range.
class TRangeValidator : public TFilterValidator {
public:
    TRangeValidator(long min, long max);
    bool IsValid(const char* text) override;
    void Error(TWindow* owner) override;
    void SetRange(long min, long max) { min_ = min, max_ = max; }

private:
    long min_, max_;
};

// The host's validator of real numbers from a lower to an upper bound; the decimal separator may be
// a point or a comma.
class ItLowRangeValidator : public TFilterValidator {
public:
    ItLowRangeValidator(double low, double high);
    bool IsValid(const char* text) override;
    void Error(TWindow* owner) override;
    void SetRange(double low, double high) { low_ = low, high_ = high; }
    double Low() const { return low_; }
    double High() const { return high_; }

    // The number of a text, false when it is none.
    static bool ParseNumber(const char* text, double& value);

private:
    double low_, high_;
};
