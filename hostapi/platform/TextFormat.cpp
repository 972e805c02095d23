/*
 * Turns a printf-style text and a list of typed arguments into a string in one pass from left to
 * right. FormatText copies plain characters, gathers the flags, width and precision of each
 * conversion into a directive, and hands it to Convert with the next argument. Convert checks the
 * argument's kind before snprintf sees it, so the format text alone never decides how an argument
 * is read.
 */
#include "hostapi/platform/TextFormat.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace velmar::platform {

namespace {

bool IsFlag(char c) {
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

// One conversion with the argument of its kind, formatted by the C library.
std::string Convert(const std::string& directive, char conversion, const FormatArg* arg) {
    using Kind = FormatArg::Kind;
    if (!arg) return {};
    // Most results fit in 64 bytes; a longer one takes a second pass. With a text of 64 characters
    // n is 64, which leaves no room for the terminator, so the buffer grows to 65 and the loop
    // formats again.
    std::vector<char> out(64);
    for (;;) {
        int n = -1;
        switch (conversion) {
        case 's':
            if (arg->kind() != Kind::Text) return {};
            n = std::snprintf(out.data(), out.size(), (directive + 's').c_str(), arg->text().c_str());
            break;
        case 'c':
            if (arg->kind() != Kind::Integer) return {};
            // The character is returned directly, so flags and width have no effect on %c.
            return std::string(1, static_cast<char>(arg->integer()));
        case 'd': case 'i':
            if (arg->kind() != Kind::Integer) return {};
            // The argument is held as a long long, so "ll" is put in here whatever length the text
            // gave; FormatText has already dropped any h, l or L.
            n = std::snprintf(out.data(), out.size(), (directive + "ll" + conversion).c_str(), arg->integer());
            break;
        case 'u': case 'x': case 'X':
            if (arg->kind() != Kind::Integer) return {};
            n = std::snprintf(out.data(), out.size(), (directive + "ll" + conversion).c_str(),
                              static_cast<unsigned long long>(arg->integer()));
            break;
        case 'f': case 'e': case 'g': case 'E': case 'G':
            if (arg->kind() != Kind::Real) return {};
            n = std::snprintf(out.data(), out.size(), (directive + conversion).c_str(), arg->real());
            break;
        default:
            return {};
        }
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < out.size()) return std::string(out.data(), n);
        out.resize(static_cast<std::size_t>(n) + 1);
    }
}

} // namespace

std::string FormatText(const char* format, std::initializer_list<FormatArg> args) {
    std::string result;
    if (!format) return result;
    const FormatArg* next = args.begin();
    for (const char* p = format; *p;) {
        if (*p != '%') {
            result += *p++;
            continue;
        }
        if (p[1] == '%') {
            result += '%';
            p += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion; widths from arguments (*) are not taken.
        std::string directive = "%";
        const char* q = p + 1;
        while (IsFlag(*q)) directive += *q++;
        // Three digits at most keep the width to 999. In "%1234d" the scan stops at the 4, which
        // is no conversion, so the whole comes out as written.
        for (int digits = 0; *q >= '0' && *q <= '9' && digits < 3; ++digits) directive += *q++;
        if (*q == '.') {
            directive += *q++;
            for (int digits = 0; *q >= '0' && *q <= '9' && digits < 3; ++digits) directive += *q++;
        }
        while (*q == 'h' || *q == 'l' || *q == 'L') ++q;
        // The end of the text is tested first because strchr also finds the terminating zero.
        if (!*q || !std::strchr("sdicuxXfeEgG", *q)) {
            // Not a conversion we know: kept as it stands.
            result.append(p, q);
            p = q;
            continue;
        }
        // The argument is used up even when its kind does not fit, so the later conversions keep
        // their own arguments.
        const FormatArg* arg = next != args.end() ? next++ : nullptr;
        result += Convert(directive, *q, arg);
        p = q + 1;
    }
    return result;
}

} // namespace velmar::platform
