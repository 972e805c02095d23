// velmar legacy SCRIPT: one call of the older drawing interface a line, "NAME arg arg ...", run
// through liblegacyapi in order. A script starts its sheet with CREATE_LEAF and saves it with
// CLOSE_LEAF; `velmar render` then draws it.
#include "host/LegacyCommand.h"

#include "host/CommandLine.h"
#include "host/ModuleLoader.h"
#include "hostapi/docs/LineWords.h"
#include "hostapi/platform/Text.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ffi.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Argument kinds: i int, u unsigned char, f real (32-bit), d double, s text (or null), b text in a
// buffer the call may change, p a result array, n a result count. The result: i int or v none.
struct Signature {
    // Serves twice: as the word a script line starts with, matched exactly and with case, and as
    // the name looked up in the loaded module.
    const char* name;
    char result;
    // One letter for each parameter of the C function, in its order. The letters p and n stand
    // here too, though a script line gives no word for them.
    const char* args;
};

// The letters are all that libffi knows of a function, so each row must agree with the real
// parameter list in count, order and width. An f written where the function takes a double would
// pass the wrong bits without any message.
const Signature signatures[] = {
    {"CREATE_LEAF", 'i', "biiiis"},
    {"CREATE_VIEW", 'i', "iffffs"},
    {"CLOSE_LEAF", 'i', ""},
    {"SETATTRLAYER", 'i', "iis"},
    {"LINEOLD", 'i', "ddddi"},
    {"TEXTOLD", 'i', "ffffffs"},
    {"SPLINE", 'i', "iii"},
    {"TABLEOLD", 'i', ""},
    {"SETTEXTSTYLE", 'i', "uifff"},
    {"CUTLL", 'i', "ddddddddppp"},
    {"CUTARCARC", 'i', "dddddddidddddddippp"},
    {"CUTLINARC", 'i', "dddddddddddippp"},
    {"CUTCIRL", 'i', "dddddddppp"},
    {"CUTCIRARC", 'i', "ddddddddddippp"},
    {"CONLINLIN", 'i', "dddddddddpp"},
    {"TANCIRCIR", 'i', "ddddddnp"},
    {"CONLINCIR", 'i', "ddddddddpp"},
    {"DISPNTARC", 'i', "dddddddddi"},
    {"DISPNTL", 'i', "dddddd"},
    {"ROUGHOLD", 'i', "fffisss"},
    {"SROUGH", 'i', "iis"},
    {"WPOINTER", 'i', "ffffffiiis"},
    {"STRPOS", 'i', "ss"},
    {"STRINS", 'v', "bis"},
    {"STRDEL", 'v', "bii"},
    {"DIML", 'i', "fsffiiffffiiffiis"},
    {"DIMA", 'i', "fiffiiffffiiffiis"},
    {"DIMD", 'i', "fsfiiffis"},
    {"DIMR", 'i', "fsffiiffiis"},
    {"SHELF", 'v', "iffiifffsfffsfffsfffs"},
    {"POINTOLD", 'i', "dd"},
    {"BASEOLD", 'i', "ffs"},
    {"CUT", 'i', "iiisffiffi"},
    {"FORM", 'v', "ffisss"},
    {"SUPPORT_FORM", 'i', "ffii"},
    {"LINK_FORM", 'i', "ff"},
    {"END_OBJ", 'i', ""},
    {"OPEN_STAMP", 'i', ""},
    {"COLUMN_STAMP", 'i', "i"},
    {"STRING_OBJ", 'i', "s"},
    {"CLOSE_STAMP", 'i', ""},
    {"CREATE_TDEM", 'i', "iiiiiiiiiiii"},
    {"CLOSE_TDEM", 'i', ""},
};

// Room for what the calls write: a changed text and up to eight result points.
constexpr size_t TextRoom = 4096;
// Counted in doubles: eight points of two coordinates each. A new signature whose call writes more
// into one array needs this raised first.
constexpr size_t ResultRoom = 16;

// One argument's value, kept where libffi can point at it.
struct Value {
    int i = 0;
    unsigned char u = 0;
    float f = 0;
    double d = 0;
    // Owns the bytes that s and b point into, so it must not be resized once they are set.
    std::vector<char> text;
    const char* s = nullptr;
    char* b = nullptr;
    // libffi wants the address of each argument's value. For an argument that is itself a pointer,
    // that is the address of a variable holding it, hence p and n beside the storage they point
    // to.
    void* p = nullptr;
    int* n = nullptr;
    double results[ResultRoom] = {};
    int count = 0;
};

// The whole word must be used up: "12x" is refused, and so is "1.5" for an int, where parsing
// stops at the point. A number out of the type's range fails too.
template <class T>
bool ParseNumber(const std::string& word, T& value) {
    const char* end = word.data() + word.size();
    const std::from_chars_result r = std::from_chars(word.data(), end, value);
    return r.ec == std::errc() && r.ptr == end;
}

// Turns one script word into a value inside v, and sets type and at to what libffi needs to pass
// it. Both may already be set when the result is false, so the caller must drop them then.
bool ParseArgument(char kind, const std::string& word, bool quoted, Value& v, ffi_type*& type, void*& at) {
    switch (kind) {
    case 'i': type = &ffi_type_sint, at = &v.i; return !quoted && ParseNumber(word, v.i);
    case 'u': {
        int n = 0;
        type = &ffi_type_uchar, at = &v.u;
        // Read as an int and checked before narrowing, so that 300 is refused rather than wrapped
        // to 44.
        if (quoted || !ParseNumber(word, n) || n < 0 || n > 255) return false;
        v.u = static_cast<unsigned char>(n);
        return true;
    }
    case 'f': type = &ffi_type_float, at = &v.f; return !quoted && ParseNumber(word, v.f);
    case 'd': type = &ffi_type_double, at = &v.d; return !quoted && ParseNumber(word, v.d);
    case 's':
    case 'b': {
        type = &ffi_type_pointer;
        at = kind == 's' ? static_cast<void*>(&v.s) : static_cast<void*>(&v.b);
        // Only the bare word null gives a null pointer, v.s keeping its initial value; "null" in
        // quotes is an ordinary text. A b argument must have a buffer, so null is refused there.
        if (!quoted) return word == "null" && kind == 's';
        const std::string text = velmar::platform::Utf8ToCp1251(word);
        v.text.assign(text.begin(), text.end());
        // The zero fill also ends the text. "abc" takes 4 bytes as an s argument and 4096 as a b
        // argument, which leaves the call room to lengthen it.
        v.text.resize(std::max(text.size() + 1, kind == 'b' ? TextRoom : 0), '\0');
        // Taken only after the resize, which may move the bytes.
        v.s = v.b = v.text.data();
        return true;
    }
    default: return false;
    }
}

void* ResultArgument(char kind, Value& v, ffi_type*& type) {
    type = &ffi_type_pointer;
    v.p = v.results;
    v.n = &v.count;
    return kind == 'p' ? static_cast<void*>(&v.p) : static_cast<void*>(&v.n);
}

// Runs one line; false after a message.
// What a script did: its calls, the drawing it has open and the drawings it saved.
struct ScriptRun {
    int calls = 0;
    // In UTF-8; empty while no drawing is open.
    std::string open;
    std::vector<std::string> written;
};

// Finds the signature, checks the word count, builds the argument list and makes the call. The
// words must not be empty. True means that the call was made, whatever it answered.
bool RunLine(void* module, const std::vector<LineWord>& words, const std::string& where, bool verbose,
             ScriptRun& run) {
    const Signature* sig = nullptr;
    for (const Signature& s : signatures)
        if (words[0].text == s.name) sig = &s;
    if (!sig) {
        std::fprintf(stderr, "velmar legacy: %s: %s is no call of the older drawing interface\n", where.c_str(),
                     words[0].text.c_str());
        return false;
    }
    const size_t argc = std::strlen(sig->args);
    size_t given = 0;
    // Result arguments are not counted: TANCIRCIR has eight letters, "ddddddnp", but takes six
    // words.
    for (size_t k = 0; k < argc; ++k) given += sig->args[k] != 'p' && sig->args[k] != 'n';
    if (words.size() - 1 != given) {
        std::fprintf(stderr, "velmar legacy: %s: %s takes %zu arguments, %zu given\n", where.c_str(), sig->name, given,
                     words.size() - 1);
        return false;
    }
    // Held by pointer because args keeps addresses inside each Value, which must stay put while
    // the vector grows.
    std::vector<std::unique_ptr<Value>> values;
    std::vector<ffi_type*> types(argc);
    std::vector<void*> args(argc);
    // k walks the parameters and w the script's words, from 1 since word 0 is the name. w stands
    // still on result arguments, so the message below numbers an argument as the script's writer
    // counts it.
    for (size_t k = 0, w = 1; k < argc; ++k) {
        values.push_back(std::make_unique<Value>());
        const char kind = sig->args[k];
        if (kind == 'p' || kind == 'n') {
            args[k] = ResultArgument(kind, *values.back(), types[k]);
        } else if (!ParseArgument(kind, words[w].text, words[w].quoted, *values.back(), types[k], args[k])) {
            std::fprintf(stderr, "velmar legacy: %s: argument %zu of %s must be %s, not '%s'\n", where.c_str(), w,
                         sig->name,
                         kind == 's'   ? "a text in quotes or null"
                         : kind == 'b' ? "a text in quotes"
                         : kind == 'i' || kind == 'u' ? "a whole number"
                                                      : "a number",
                         words[w].text.c_str());
            return false;
        } else {
            ++w;
        }
    }
    void (*function)() = FindFunction<void (*)()>(module, sig->name);
    if (!function) return false;
    // The cif keeps a pointer to the types array rather than a copy, so types must live until the
    // call is done.
    ffi_cif cif;
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, unsigned(argc), sig->result == 'i' ? &ffi_type_sint : &ffi_type_void,
                     types.data()) != FFI_OK) {
        std::fprintf(stderr, "velmar legacy: %s: %s cannot be called\n", where.c_str(), sig->name);
        return false;
    }
    // libffi widens an int result to a full ffi_arg, so the variable must have that size and is
    // narrowed with int() where read.
    ffi_arg answer = 0;
    ffi_call(&cif, function, &answer, args.data());
    ++run.calls;
    // CREATE_LEAF gives its name the drawing's extension in place; CLOSE_LEAF saves that drawing.
    const std::string name = sig->name;
    // Read after the call, since the name is then in its changed form. A CLOSE_LEAF that does not
    // answer above 0 leaves the drawing open and unlisted.
    if (name == "CREATE_LEAF" && int(answer) == 1) run.open = velmar::platform::Cp1251ToUtf8(values[0]->b);
    if (name == "CLOSE_LEAF" && int(answer) > 0 && !run.open.empty()) run.written.push_back(run.open), run.open.clear();
    if (verbose) {
        std::printf("%s", sig->name);
        if (sig->result == 'i') std::printf(" -> %d", int(answer));
        // Shows the buffers as the call left them; for STRINS and STRDEL, which return nothing,
        // this is the only result printed.
        for (size_t k = 0; k < argc; ++k)
            if (sig->args[k] == 'b') std::printf(" \"%s\"", velmar::platform::Cp1251ToUtf8(values[k]->b).c_str());
        std::printf("\n");
    }
    return true;
}

} // namespace

int RunLegacy(int argc, char** argv) {
    CLI::App app("Run a script of the older drawing interface's calls through liblegacyapi, one call a line: "
                 "NAME ARG ... with texts in double quotes (UTF-8, passed on in code page 1251) or null, # for "
                 "comments. Result arrays of the constructions are supplied by the host. CREATE_LEAF \"NAME\" ... "
                 "starts a drawing (NAME gets the extension .cdw), CLOSE_LEAF saves it for velmar render.",
                 "velmar legacy");
    std::string script;
    bool verbose = false;
    app.add_option("SCRIPT", script, "the calls, one a line")->required();
    app.add_flag("--verbose,-v", verbose, "print each call's name and answer");
    DescribeCommand(app, "velmar legacy plate.txt");
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;
    if (!CheckInput("legacy", script)) return 1;
    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "velmar legacy: %s cannot be read\n", script.c_str());
        return 1;
    }
    void* module = LoadModule("legacyapi");
    if (!module) return 1;
    std::string line, error;
    std::vector<LineWord> words;
    ScriptRun run;
    // Blank lines are counted as well, so the number in a message is the line's number in the
    // script.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = script + ":" + std::to_string(number);
        if (!SplitLineWords(line, words, error)) {
            std::fprintf(stderr, "velmar legacy: %s: %s\n", where.c_str(), error.c_str());
            return 1;
        }
        // The first line that fails ends the run with status 1 and no summary; the calls before it
        // have already taken effect.
        if (!words.empty() && !RunLine(module, words, where, verbose, run)) return 1;
    }
    std::printf("%s: %d call%s", script.c_str(), run.calls, run.calls == 1 ? "" : "s");
    if (run.written.empty()) std::printf(", no drawing saved");
    // The first name follows "; wrote " and later ones a comma, as in "plate.txt: 6 calls; wrote
    // a.cdw, b.cdw".
    for (size_t i = 0; i < run.written.size(); ++i) std::printf("%s%s", i ? ", " : "; wrote ", run.written[i].c_str());
    std::printf("\n");
    return 0;
}
