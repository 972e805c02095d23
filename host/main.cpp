// velmar: a small command-line stand-in for the host application. It loads the module libraries
// with dlopen and calls their exported entry points as the host does. The commands themselves live
// in three libraries of the program, loaded by the command that runs: model exchange, the light
// add-on tools, and the documents with their windows, pictures and printing.
#include "host/ExitStatus.h"
#include "host/ModuleLoader.h"
#include "host/TerminalProgress.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns the first command-line argument into a call to an entry point in one of three libraries.
// The commands table ties a command's name to a library and an entry name; Find looks the name up,
// and Run loads that library, resolves the entry and makes its status the exit status of velmar.
// Only the library of the chosen command is loaded, so the general help and --version work from
// the table and constants alone. The help form ends in the same Run, with --help as the command's
// single argument.
struct Command {
    const char* name;
    const char* usage;
    const char* help;
    const char* library; // lib<library>.so beside velmar
    const char* entry;   // its entry point, declared extern "C" in the command's header
};

const char* const exchange = "velmar_exchange";
const char* const tools = "velmar_tools";
const char* const documents = "velmar_documents";

// Rows print in this order in the help. The entry is a string resolved when the command runs, so a
// misspelt one still compiles and fails only then.
const Command commands[] = {
    {"demo", "demo [DIR]", "write the built-in model to every format, read it back, print a table", exchange,
     "RunDemo"},
    {"convert", "convert [OPTIONS] IN OUT",
     "convert a model by the files' extensions (IN may be --demo; --text, --brep, --subfigures, --unit)",
     exchange, "RunConvert"},
    {"info", "info IN [--records]",
     "a model's format, writer, unit and box, and the faces, edges, validity and volume of each solid "
     "(IN may be --demo); --records: the file's header and its records per type",
     exchange, "RunInfo"},
    {"eval", "eval EXPR [X]", "evaluate an expression with libevalline", tools, "RunEval"},
    {"draw", "draw MODEL OUT [OPTIONS]",
     "lay a model's standard views on a drawing sheet, hidden lines dashed, "
     "and draw it into a .pdf, .png, .emf or .wmf picture",
     documents, "RunDraw"},
    {"legacy", "legacy SCRIPT",
     "run a script of older drawing-interface calls with liblegacyapi (see legacy --help)", documents,
     "RunLegacy"},
    {"render", "render DOC OUT", "draw a document's sheets into .png, .pdf, .emf or .wmf pictures", documents,
     "RunRender"},
    {"layout", "layout DOC... OUT",
     "lay documents out on a grid of paper sheets and write every sheet into .pdf, "
     ".png or .emf pictures, or a preview of the whole layout (see layout --help)",
     documents, "RunLayout"},
    {"preview", "preview DOC... OUT",
     "open the print preview on documents, run actions in it (rotate, move, drag, "
     "switch sheets) and write the preview window's picture into .png or .pdf (see preview --help)",
     documents, "RunPreview"},
    {"partlist", "partlist FILE [OPTIONS]",
     "open a parts list against its linked drawings, print its table and "
     "save it back into them with libpartlist (see partlist --help)",
     documents, "RunPartlist"},
    {"print", "print DOC... [-o OUT]",
     "print documents to the printer, a printer file (.pdf) or a picture (.emf, "
     ".wmf) with libprintout, a text document page by page (--text); keep the printers (see print --help)",
     documents, "RunPrint"},
    {"styles", "styles LIBRARY [--answers FILE]",
     "list the parts-list styles of a library, or edit it in libpartlist's dialogs (see styles --help)",
     documents, "RunStyles"},
    {"tab", "tab FILE STATEMENT", "run a statement on a text table with libtabquery (see tab --help)", tools,
     "RunTab"},
    {"vault", "vault register|product|save|open|attr",
     "open and save documents through a document vault with "
     "libvaultlink (see vault --help)",
     tools, "RunVault"},
};

void PrintHelp(FILE* to) {
    std::fprintf(to, "usage: velmar COMMAND [ARGS]\n       velmar help COMMAND | COMMAND --help\n       "
                     "velmar --version\n\n"
                     "commands:\n");
    // The usage is padded to 24 characters, never cut: "convert [OPTIONS] IN OUT" fills the column
    // exactly, while the 37 characters of the vault usage push its help text to the right.
    for (const Command& c : commands) std::fprintf(to, "  %-24s %s\n", c.usage, c.help);
    std::fprintf(to, "\n%s\n", exitStatuses);
}

// The match is exact and case-sensitive. An unknown name is reported here, so callers only have to
// turn the null into exitUsage.
const Command* Find(const char* name) {
    for (const Command& c : commands)
        if (!std::strcmp(name, c.name)) return &c;
    std::fprintf(stderr, "velmar: unknown command '%s' (see velmar --help)\n", name);
    return nullptr;
}

int Run(const Command& command, int argc, char** argv) {
    void* library = LoadCommandLibrary(command.library);
    if (!library) return exitFailed;
    // The cast fixes the signature for every command, and nothing checks it against the library.
    // An entry needs this exact form and extern "C", as RunVault has, so that its symbol is the
    // plain name in the table.
    auto run = FindFunction<int (*)(int, char**)>(library, command.entry);
    if (!run) return exitFailed;
    return run(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    // This test must come before argv[1] is read below. Help that was not asked for goes to stderr
    // with a usage status; requested help goes to stdout with success.
    if (argc < 2) {
        PrintHelp(stderr);
        return exitUsage;
    }
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") {
        PrintHelp(stdout);
        return exitSuccess;
    }
    if (first == "--version") {
        std::printf("velmar %s\n", VELMAR_VERSION);
        return exitSuccess;
    }
    if (first == "help") {
        if (argc == 2) {
            PrintHelp(stdout);
            return exitSuccess;
        }
        const Command* command = Find(argv[2]);
        if (!command) return exitUsage;
        // A writable array, because the entry takes char** and a string literal cannot be passed
        // as one. The closing null below matches the end of main's own argv.
        char help[] = "--help";
        char* args[] = {help, nullptr};
        return Run(*command, 1, args);
    }
    const Command* command = Find(argv[1]);
    if (!command) return exitUsage;
    InstallInterrupt();
    // The entry sees only what follows the command name, with no program name in front: "velmar
    // eval 1+2 3" arrives as argc 2 with "1+2" and "3".
    return Run(*command, argc - 2, argv + 2);
}
