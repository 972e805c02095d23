#pragma once

#include <initializer_list>
#include <string>

namespace velmar::platform {

// One argument of a resource text with printf conversions.
class FormatArg {
public:
    FormatArg(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
    FormatArg(const std::string& text) : kind_(Kind::Text), text_(text) {}
    FormatArg(int value) : kind_(Kind::Integer), integer_(value) {}
    FormatArg(unsigned value) : kind_(Kind::Integer), integer_(value) {}
    FormatArg(long value) : kind_(Kind::Integer), integer_(value) {}
    FormatArg(double value) : kind_(Kind::Real), real_(value) {}

    enum class Kind { Text, Integer, Real };
    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    long long integer() const { return integer_; }
    double real() const { return real_; }

private:
    Kind kind_;
    std::string text_;
    long long integer_ = 0;
    double real_ = 0.0;
};

// Formats a text of the module's string table with its arguments. Each conversion takes the next
// argument only when the kinds agree (%s a text; %d %i %u %x %X %c an integer; %f %e %g a real);
// a conversion without a fitting argument becomes empty, so a table text with more or other
// conversions than the caller passes can never read beyond the arguments.
std::string FormatText(const char* format, std::initializer_list<FormatArg> args);

} // namespace velmar::platform
