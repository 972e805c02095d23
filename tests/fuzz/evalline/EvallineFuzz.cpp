// Feeds the calculator raw bytes (first byte even) or expression-like text built from tokens
// (first byte odd), in a buffer of exactly the text's size so that any read past the NUL shows.
#include "evalline/evalline.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const char* const kTokens[] = {
    "0",   "1",    "2",    "7",    "9",    ".",    "e",     "E",    "+",   "-",   "*",    "/",
    "%",   "^",    "(",    ")",    "[",    "]",    "{",     "}",    ",",   ":",   ";",    " ",
    "x",   "X",    "pi",   "PI",   "\xAF", "\xFB", "sin",   "cos",  "tan", "tg",  "exp",  "sqrt",
    "r2",  "r3",   "r9",   "i",    "ac",   "as",   "atg",   "lg",   "ln",  "rad", "grad", "acd",
    "asd", "atgd", "sind", "cosd", "tand", "abs",  "1e308", "1e-5", "0.5", "694", "1e15", "2e9",
};
constexpr size_t kTokenCount = sizeof kTokens / sizeof *kTokens;

std::vector<char> Text(const uint8_t* data, size_t size) {
    std::vector<char> text;
    if (size > 0 && data[0] % 2) {
        for (size_t i = 1; i < size; ++i) {
            const char* token = kTokens[data[i] % kTokenCount];
            text.insert(text.end(), token, token + std::strlen(token));
        }
    } else if (size > 0) {
        text.assign(data + 1, data + size);
    }
    text.push_back('\0');
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<char> text = Text(data, size);
    const std::vector<char> before = text;
    double result = 0;
    double x = size > 1 ? data[size - 1] - 128.0 : 0;
    int code = CPP_evalline(text.data(), &result, x);
    if (code < EVALLINE_OK || code > EVALLINE_TOO_COMPLEX) __builtin_trap();
    // Only a malformed number changes the text, by one NUL right after it.
    size_t changed = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != before[i]) {
            if (code != EVALLINE_BAD_NUMBER || text[i] != '\0') __builtin_trap();
            ++changed;
        }
    if (changed > 1) __builtin_trap();
    return 0;
}
