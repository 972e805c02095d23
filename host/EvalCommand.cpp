#include "host/EvalCommand.h"

#include "evalline/evalline.h"
#include "host/CommandLine.h"
#include "host/ModuleLoader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using EvallineFunction = int (*)(char* text, double* result, double x);

} // namespace

int RunEval(int argc, char** argv) {
    CLI::App app("Evaluate an expression with libevalline and print its value.", "velmar eval");
    std::string expression;
    double x = 0;
    app.add_option("EXPR", expression, "the expression, in the calculator's syntax")->required();
    app.add_option("X", x, "the value of the variable x (default: 0)");
    DescribeCommand(app, "velmar eval \"2*x+1\" 3");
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
        std::fprintf(stderr, "velmar eval: error %d: %s", code, EvallineErrorMeaning(code));
        if (code == EVALLINE_BAD_NUMBER) std::fprintf(stderr, "; the text is now \"%s\"", text.data());
        std::fprintf(stderr, "\n");
        return 1;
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
