#include "host/EvalCommand.h"

#include "evalline/evalline.h"
#include "host/CommandLine.h"
#include "host/ModuleLoader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using EvallineFunction = int (*)(char* text, double* result, double x);

const char* const kSyntax =
    "The calculator takes:\n"
    "  numbers   12, 2.5, .5, 1e-3, 2.5E+3 (the decimal point is '.'; no blanks inside an expression)\n"
    "  names     x and X (the value X given), pi and PI\n"
    "  operators + - * / % (remainder) ^ (power, grouped from the left: 2^3^2 is 64); a sign only\n"
    "            at the start and after an opening bracket: 2*(-3), not 2*-3\n"
    "  brackets  ( ) [ ] { }, of any kind; 2(3+4) and (1+1)x multiply\n"
    "  functions, angles in radians: sin s, cos c, tan tg t, asin as, acos ac, atg at,\n"
    "            in degrees: sind, cosd, tand tgd, asd, acd, atd atgd;\n"
    "            exp e, ln, lg (base 10), sqrt r, r2 to r9 (roots of that degree), abs,\n"
    "            i (integer part), rad (degrees to radians), grad (radians to degrees)\n"
    "  A function's argument is in brackets: sin(pi/2). The expression ends at its end; ',', ':' or\n"
    "  ';' outside brackets would end it early and are refused with the rest they would leave.";

// Where the calculator stops reading a text it accepts: at a ',', ':' or ';' outside brackets (':'
// and ';' inside close the innermost bracket). npos when it reads to the end or to such a stop
// that ends the text.
std::size_t UnreadFrom(const std::string& text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (std::strchr("([{", c)) {
            ++depth;
        } else if (std::strchr(")]}:;", c) && depth > 0) {
            --depth;
        } else if (std::strchr(",:;", c) && depth == 0) {
            return i + 1 < text.size() ? i : std::string::npos;
        }
    }
    return std::string::npos;
}

} // namespace

int RunEval(int argc, char** argv) {
    CLI::App app("Evaluate an expression with libevalline and print its value.", "velmar eval");
    std::string expression;
    double x = 0;
    app.add_option("EXPR", expression, "the expression, in the calculator's syntax (below)")->required();
    app.add_option("X", x, "the value of the variable x (default: 0)");
    DescribeCommand(app, "velmar eval \"2*x+1\" 3");
    app.footer(std::string(kSyntax) + "\n\n" + app.get_footer());
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;
    void* module = LoadModule("evalline");
    if (!module) return 1;
    auto evalline = FindFunction<EvallineFunction>(module, "CPP_evalline");
    if (!evalline) return 1;

    // The calculator may cut the text, so it gets a copy of its own.
    std::vector<char> text(expression.begin(), expression.end());
    text.push_back('\0');
    double result = 0;
    int code = evalline(text.data(), &result, x);
    if (code != EVALLINE_OK) {
        // A malformed number is cut where the character that ended it stood.
        if (code == EVALLINE_BAD_NUMBER)
            std::fprintf(stderr,
                         "velmar eval: error 1 at column %zu: malformed number; the text up to it: \"%s\"\n",
                         std::strlen(text.data()) + 1, Shown(text.data(), stderr).c_str());
        else
            std::fprintf(stderr, "velmar eval: error %d: %s\n", code, EvallineErrorMeaning(code));
        return exitFailed;
    }
    // The calculator ends an expression at a ',', ':' or ';' outside brackets and never reads what
    // follows: "1,5" would be 1.
    if (const std::size_t stop = UnreadFrom(expression); stop != std::string::npos) {
        std::fprintf(
            stderr,
            "velmar eval: error at column %zu: '%c' ends the expression and \"%s\" after it is not read%s\n",
            stop + 1, expression[stop], Shown(expression.substr(stop + 1), stderr).c_str(),
            expression[stop] == ',' ? " (the decimal point is '.')" : "");
        return exitFailed;
    }
    char value[32];
    std::to_chars_result r = std::to_chars(value, value + sizeof value, result);
    std::printf("%.*s\n", int(r.ptr - value), value);
    // The calculator checks powers and functions but not sums and products, which may leave the
    // range of a double: such a value is no result.
    if (!std::isfinite(result)) {
        std::fflush(stdout);
        std::fprintf(stderr, "velmar eval: the value is out of the range of numbers\n");
        return exitFailed;
    }
    return exitSuccess;
}
