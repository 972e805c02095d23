#include "host/EvalCommand.h"

#include "evalline/evalline.h"
#include "host/ModuleLoader.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using EvallineFunction = int (*)(char* text, double* result, double x);

bool ParseDouble(const char* text, double* value) {
    const char* end = text + std::strlen(text);
    std::from_chars_result r = std::from_chars(text, end, *value);
    return r.ec == std::errc() && r.ptr == end;
}

} // namespace

int RunEval(int argc, char** argv) {
    double x = 0;
    if (argc < 1 || argc > 2 || (argc == 2 && !ParseDouble(argv[1], &x))) {
        std::fprintf(stderr, "usage: velmar eval EXPR [X]   (X is a plain number, 0 when absent)\n");
        return 2;
    }
    void* module = LoadModule("evalline");
    if (!module) return 1;
    auto evalline = FindFunction<EvallineFunction>(module, "CPP_evalline");
    if (!evalline) return 1;

    // The calculator may cut the text, so it gets a copy of its own.
    std::vector<char> text(argv[0], argv[0] + std::strlen(argv[0]) + 1);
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
    return 0;
}
