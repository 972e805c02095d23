// velmar: a small command-line stand-in for the host application. It loads the module libraries
// with dlopen and calls their exported entry points as the host does.
#include "host/DrawCommand.h"
#include "host/EvalCommand.h"
#include "host/LayoutCommand.h"
#include "host/LegacyCommand.h"
#include "host/ModelCommands.h"
#include "host/PreviewCommand.h"
#include "host/PartlistCommand.h"
#include "host/PrintCommand.h"
#include "host/RenderCommand.h"
#include "host/StylesCommand.h"
#include "host/TabCommand.h"
#include "host/VaultCommand.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Command {
    const char* name;
    const char* usage;
    const char* help;
    int (*run)(int argc, char** argv);
};

const Command commands[] = {
    {"demo", "demo [DIR]", "write the built-in model to every format, read it back, print a table", RunDemo},
    {"convert", "convert [OPTIONS] IN OUT",
     "convert a model by the files' extensions (IN may be --demo; --text, --brep, --subfigures)",
     RunConvert},
    {"info", "info IN [--records]",
     "faces, edges, validity and volume of each solid (IN may be --demo); --records: a transmit file's "
     "header and node counts, an IGES file's Global section and entities read and refused per type",
     RunInfo},
    {"eval", "eval EXPR [X]", "evaluate an expression with libevalline", RunEval},
    {"draw", "draw MODEL OUT [OPTIONS]", "lay a model's standard views on a drawing sheet, hidden lines dashed, "
     "and draw it into a .pdf, .png, .emf or .wmf picture", RunDraw},
    {"legacy", "legacy SCRIPT", "run a script of older drawing-interface calls with liblegacyapi (see legacy --help)",
     RunLegacy},
    {"render", "render DOC OUT", "draw a document's sheets into .png, .pdf, .emf or .wmf pictures", RunRender},
    {"layout", "layout DOC... OUT", "lay documents out on a grid of paper sheets and write every sheet into .pdf, "
     ".png or .emf pictures, or a preview of the whole layout (see layout --help)", RunLayout},
    {"preview", "preview DOC... OUT", "open the print preview on documents, run actions in it (rotate, move, drag, "
     "switch sheets) and write the preview window's picture into .png or .pdf (see preview --help)", RunPreview},
    {"partlist", "partlist FILE [OPTIONS]", "open a parts list against its linked drawings, print its table and "
     "save it back into them with libpartlist (see partlist --help)", RunPartlist},
    {"print", "print DOC... [-o OUT]", "print documents to the printer, a printer file (.pdf) or a picture (.emf, "
     ".wmf) with libprintout, a text document page by page (--text); keep the printers (see print --help)", RunPrint},
    {"styles", "styles LIBRARY [--answers FILE]",
     "list the parts-list styles of a library, or edit it in libpartlist's dialogs (see styles --help)", RunStyles},
    {"tab", "tab FILE STATEMENT", "run a statement on a text table with libtabquery (see tab --help)", RunTab},
    {"vault", "vault register|product|save|open|attr", "open and save documents through a document vault with "
     "libvaultlink (see vault --help)", RunVault},
};

void PrintHelp() {
    std::printf("usage: velmar COMMAND [ARGS]\n\ncommands:\n");
    for (const Command& c : commands) std::printf("  %-24s %s\n", c.usage, c.help);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        PrintHelp();
        return argc < 2 ? 1 : 0;
    }
    for (const Command& c : commands)
        if (!std::strcmp(argv[1], c.name)) return c.run(argc - 2, argv + 2);
    std::fprintf(stderr, "velmar: unknown command '%s' (see velmar --help)\n", argv[1]);
    return 2;
}
