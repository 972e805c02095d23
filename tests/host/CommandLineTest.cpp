// The host program's command line over every subcommand: a bad option, a missing file, a file in a
// folder that cannot be read, and help, each with its exit status and the first line it says.
#include "host/HostRun.h"

#include <cstdlib>
#include <regex>
#include <sys/stat.h>

namespace {

struct CommandCase {
    const char* command;
    const char* badOption; // arguments with an unknown option
    const char* missing;   // arguments naming a missing input, or null when the command reads none
    const char* missingName;
};

const CommandCase commands[] = {
    {"demo", "--frob", nullptr, nullptr},
    {"convert", "--frob none.sat out.stl", "none.sat out.stl", "none.sat"},
    {"info", "--frob none.igs", "none.igs", "none.igs"},
    {"eval", "--frob 1+2", nullptr, nullptr},
    {"draw", "--frob none.stp out.png", "none.stp out.png", "none.stp"},
    {"legacy", "--frob none.txt", "none.txt", "none.txt"},
    {"render", "--frob none.vdoc out.png", "none.vdoc out.png", "none.vdoc"},
    {"layout", "--frob none.vdoc out.pdf", "none.vdoc out.pdf", "none.vdoc"},
    {"preview", "--frob none.vdoc out.png", "none.vdoc out.png", "none.vdoc"},
    {"print", "--frob none.vdoc -o out.pdf", "none.vdoc -o out.pdf", "none.vdoc"},
    {"partlist", "--frob none.vdoc", nullptr, nullptr},
    {"styles", "--frob none.lyt", "none.lyt", "none.lyt"},
    {"tab", "--frob none.txt \"Select 1\"", "none.txt \"Select 1\"", "none.txt"},
    {"vault", "open --frob", nullptr, nullptr},
};

class HostCommandLine : public HostFolderTest {};

TEST_F(HostCommandLine, EverySubcommandSharesOneGrammar) {
    Write(Path("plain"), "a file where a folder is expected\n");
    for (const CommandCase& c : commands) {
        SCOPED_TRACE(c.command);
        const std::string name = std::string("velmar ") + c.command;

        const HostRun bad = RunVelmar(std::string(c.command) + " " + c.badOption, dir_);
        EXPECT_EQ(bad.status, 2) << bad.output;
        EXPECT_EQ(bad.FirstLine().rfind(name, 0), 0u) << bad.output;
        EXPECT_NE(bad.FirstLine().find("--frob"), std::string::npos) << bad.output;

        const HostRun help = RunVelmar(std::string(c.command) + " --help", dir_);
        EXPECT_EQ(help.status, 0) << help.output;
        EXPECT_NE(help.output.find("Usage: " + name), std::string::npos) << help.output;
        EXPECT_NE(help.output.find("Example:\n  " + name), std::string::npos) << help.output;
        EXPECT_NE(help.output.find("Exit status: 0 success, 1 the job failed ("), std::string::npos);
        EXPECT_NE(help.output.find(", 2 usage (a bad option or argument, or a file whose extension"),
                  std::string::npos);
        // One rule of partial success, the same words in every help.
        EXPECT_NE(help.output.find("Partial success: a model read only in part, or with bodies that are not "
                                   "valid or that the output cannot take, is still converted, drawn or "
                                   "reported as far as it goes"),
                  std::string::npos)
            << help.output;
        EXPECT_EQ(RunVelmar(std::string("help ") + c.command, dir_).output, help.output);
        EXPECT_EQ(RunVelmar(std::string(c.command) + " -h", dir_).output, help.output);

        if (!c.missing) continue;
        const HostRun missing = RunVelmar(std::string(c.command) + " " + c.missing, dir_);
        EXPECT_EQ(missing.status, 1) << missing.output;
        EXPECT_EQ(missing.FirstLine(), name + ": " + c.missingName + ": No such file or directory")
            << missing.output;

        const HostRun unreadable = RunVelmar(std::string(c.command) + " plain/" + c.missing, dir_);
        EXPECT_EQ(unreadable.status, 1) << unreadable.output;
        EXPECT_EQ(unreadable.FirstLine(), name + ": plain/" + c.missingName + ": Not a directory")
            << unreadable.output;
    }
    // Nothing was written by any of them.
    EXPECT_EQ(Entries(), std::vector<std::string>{"plain"});
}

// Where permissions hold (not for root), a folder that cannot be read is told as such.
TEST_F(HostCommandLine, AFolderThatCannotBeReadIsToldAsSuch) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
    std::filesystem::create_directory(Path("locked"));
    Write(Path("locked/part.igs"), "not IGES\n");
    chmod(Path("locked").c_str(), 0);
    const HostRun run = RunVelmar("info locked/part.igs", dir_);
    chmod(Path("locked").c_str(), 0755);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.FirstLine(), "velmar info: locked/part.igs: Permission denied");
}

TEST_F(HostCommandLine, TheProgramAsAWhole) {
    const struct {
        const char* args;
        int status;
        const char* firstLine;
    } cases[] = {
        {"", 2, "usage: velmar COMMAND [ARGS]"},
        {"--help", 0, "usage: velmar COMMAND [ARGS]"},
        {"help", 0, "usage: velmar COMMAND [ARGS]"},
        {"frob", 2, "velmar: unknown command 'frob' (see velmar --help)"},
        {"help frob", 2, "velmar: unknown command 'frob' (see velmar --help)"},
        {"--version", 0, "velmar "},
        // A value is never taken from the next option.
        {"convert --deflection --demo out.stl", 2, "velmar convert: --deflection: "},
        {"draw --views \"\" none.stp out.png", 2, "velmar draw: "},
        // An option of another format's writer is refused rather than dropped.
        {"convert --text --demo out.igs", 2,
         "velmar convert: --text, --deflection and --angle are for STL output"},
        {"convert --angle 5 none.sat out.stp", 2,
         "velmar convert: --text, --deflection and --angle are for STL"},
        {"convert --brep --demo out.stl", 2,
         "velmar convert: --brep and --subfigures are for IGES output, not out.stl"},
        {"convert --subfigures none.sat out.x_t", 2,
         "velmar convert: --brep and --subfigures are for IGES output"},
        // A folder in OUT's place is told before anything is read.
        {"convert none.sat folder.stl", 1, "velmar convert: cannot write folder.stl: Is a directory"},
        // A file whose extension names no format the command reads or writes is a usage error, found
        // before anything is read; a file that cannot be read or written is a failed job.
        {"convert model.xyz out.stl", 2, "velmar convert: model.xyz: no reader for its format"},
        {"convert model.stl out.step", 2, "velmar convert: model.stl: no reader for its format"},
        {"convert model.xyz folder.stl", 2, "velmar convert: model.xyz: no reader for its format"},
        {"convert --demo out.xyz", 2, "velmar convert: out.xyz: no writer for its format"},
        {"convert none.sat out", 2, "velmar convert: out: no writer for its format"},
        // A conversion never writes over its own input, by whatever name it is given.
        {"convert model.sat ./model.sat", 2,
         "velmar convert: model.sat and ./model.sat are one file: the output would replace its input"},
        {"convert model.sat link.sat", 2, "velmar convert: model.sat and link.sat are one file"},
        {"info model.stl", 2, "velmar info: model.stl: no reader for its format"},
        {"info --records model.stl", 2, "velmar info: --records reads the model files"},
        {"draw model.xyz out.png", 2, "velmar draw: model.xyz: no reader for its format"},
        {"draw --demo out.stl", 2, "velmar draw: out.stl: the picture must end in"},
        {"render none.vdoc out.stl", 2, "velmar render: out.stl: the picture must end in"},
        {"convert none.sat out.stl", 1, "velmar convert: none.sat: No such file or directory"},
        {"convert model.sat out.stl", 1,
         "velmar convert: model.sat: log: the header of the ACIS file is not"},
        {"info model.sat", 1, "velmar info: model.sat: log: the header of the ACIS file is not"},
        {"draw model.sat out.png", 1, "velmar draw: model.sat: log: the header of the ACIS file is not"},
        // An output that cannot be written is told before the model is read.
        {"draw none.sat folder.png", 1, "velmar draw: cannot write folder.png: Is a directory"},
        {"draw --demo model.sat/out.png", 1,
         "velmar draw: cannot write model.sat/out.png: model.sat: Not a directory"},
        {"convert --deflection 0 --demo out.stl", 2,
         "velmar convert: --deflection: Value 0 is not a length above 0 mm"},
        {"convert --demo folder.stl/out.stl/x.stl", 1,
         "velmar convert: cannot write folder.stl/out.stl/x.stl"},
        // A folder or a file of another kind given as a document is told by its name.
        {"render folder.png out.png", 1, "velmar render: folder.png: Is a directory"},
        {"layout folder.png out.pdf", 1, "velmar layout: folder.png: Is a directory"},
        // Every usage error is told before a document is read.
        {"layout --grid 2 none.vdoc out.pdf", 2, "velmar layout: --grid 2: give whole cells"},
        {"layout --page A4 none.vdoc out.pdf", 2, "velmar layout: --page A4: give the sheet as WxH"},
        {"layout --off 1 none.vdoc out.pdf", 2, "velmar layout: --off 1: give a sheet as column,row"},
        {"layout --off 0,1 none.vdoc out.pdf", 2, "velmar layout: --off 0,1: give a sheet as column,row"},
        {"preview model.sat out.png", 1, "velmar preview: model.sat: line 1: a document starts with"},
        {"styles model.sat", 1, "velmar styles: model.sat: not a style library"},
        {"eval 1+", 1, "velmar eval: error "},
        {"eval 2*x -3", 0, "-6"},
        // Text the calculator would leave unread is refused with where it starts.
        {"eval 1,5", 1,
         "velmar eval: error at column 2: ',' ends the expression and \"5\" after it is not read (the "
         "decimal point is '.')"},
        {"eval 2,5*2", 1, "velmar eval: error at column 2: ',' ends the expression and \"5*2\""},
        {"eval \"1+2;x\"", 1, "velmar eval: error at column 4: ';' ends the expression"},
        {"eval \"1 + 2\"", 1,
         "velmar eval: error 1 at column 3: malformed number; the text up to it: \"1 \""},
        {"eval \"2*(3:4\"", 0, "24"},
        {"eval \"1+2;\"", 0, "3"},
        // A sum or product beyond the largest double is no result.
        {"eval 1e308*10", 1, "inf"},
        {"eval 0-1e308-1e308", 1, "-inf"},
    };
    std::filesystem::create_directory(Path("folder.stl"));
    std::filesystem::create_directory(Path("folder.png"));
    const std::vector<std::string> models = {"model.sat", "model.stl", "model.xyz"};
    for (const std::string& model : models) Write(Path(model), "solid nothing\nendsolid nothing\n");
    std::filesystem::create_hard_link(Path("model.sat"), Path("link.sat"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const HostRun run = RunVelmar(c.args, dir_);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(run.FirstLine().rfind(c.firstLine, 0), 0u) << run.output;
    }
    // The SAT reader's conversion log beside the file it refused.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"folder.png", "folder.stl", "link.sat", "model.sat",
                                                   "model.sat.log", "model.stl", "model.xyz"}));
}

// The calculator's help names its functions, and every one it names is one the calculator takes.
TEST_F(HostCommandLine, EvalHelpNamesTheFunctionsTheCalculatorTakes) {
    const std::string help = RunVelmar("eval --help", dir_).output;
    EXPECT_NE(help.find("angles in radians"), std::string::npos) << help;
    for (const char* name :
         {"sin", "s",  "cos",  "c",    "tan",  "tg",  "t",   "asin", "as",  "acos", "ac",
          "atg", "at", "sind", "cosd", "tand", "tgd", "asd", "acd",  "atd", "atgd", "exp",
          "e",   "ln", "lg",   "sqrt", "r",    "r2",  "r9",  "abs",  "i",   "rad",  "grad"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::regex_search(help, std::regex(std::string(" ") + name + "[ ,;\n]"))) << help;
        const HostRun run = RunVelmar(std::string("eval \"") + name + "(0.5)\"", dir_);
        EXPECT_EQ(run.status, 0) << run.output;
    }
}

// The table database's faults reach the terminal as English sentences.
TEST_F(HostCommandLine, TableFaultsAreToldInEnglish) {
    Write(Path("parts.txt"), "1 bolt 10\n2 nut 5\n");
    const struct {
        const char* statement;
        const char* said;
    } cases[] = {
        {"Select 2 where 2 = = nut", "velmar tab: the condition is not right"},
        {"Frob 2", "velmar tab: the relation to the database is not set up right"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const HostRun run = RunVelmar(std::string("tab parts.txt \"") + c.statement + "\"", dir_);
        EXPECT_EQ(run.status, 1) << run.output;
        // In English alone: the module's own text stays off the terminal.
        EXPECT_EQ(run.FirstLine(), c.said) << run.output;
    }
}

// A pipe given as a model or a document is refused rather than waited on.
TEST_F(HostCommandLine, APipeIsRefusedRatherThanWaitedOn) {
    ASSERT_EQ(mkfifo(Path("pipe.igs").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(Path("pipe.vdoc").c_str(), 0600), 0);
    const struct {
        const char* args;
        std::string said;
    } cases[] = {
        {"info pipe.igs", "velmar info: pipe.igs: not a regular file"},
        {"convert pipe.igs out.stp", "velmar convert: pipe.igs: not a regular file"},
        {"render pipe.vdoc out.png", "velmar render: pipe.vdoc: not a regular file"},
        // The parts list is named by its full path.
        {"partlist pipe.vdoc", "velmar partlist: " + Path("pipe.vdoc") + ": not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const HostRun run = RunVelmar(c.args, dir_);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_EQ(run.FirstLine(), c.said) << run.output;
    }
}

// Editing a style library never replaces a file that is not one.
TEST_F(HostCommandLine, AFileThatIsNotAStyleLibraryIsKept) {
    Write(Path("notes.lyt"), "my notes\n");
    Write(Path("answers.txt"), "# nothing to answer\n");
    const HostRun run = RunVelmar("styles --answers answers.txt notes.lyt", dir_);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.FirstLine(), "velmar styles: notes.lyt: not a style library") << run.output;
    EXPECT_EQ(Read(Path("notes.lyt")), "my notes\n");
}

// A store without printers says so rather than listing nothing.
TEST_F(HostCommandLine, NoPrinterIsSaidToBeNone) {
    const char* home = std::getenv("VELMAR_HOME");
    const std::string kept = home ? home : "";
    setenv("VELMAR_HOME", dir_.c_str(), 1);
    const HostRun run = RunVelmar("print --printers", dir_);
    home ? setenv("VELMAR_HOME", kept.c_str(), 1) : unsetenv("VELMAR_HOME");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.FirstLine(), "no printer is installed (add one with velmar print --add-printer NAME)");
}

// Registering names the product library built beside the program; a provider that cannot reach
// the product named tells which library could not be used.
TEST_F(HostCommandLine, AVaultWithoutItsProductSaysWhy) {
    const char* home = std::getenv("VELMAR_HOME");
    const std::string kept = home ? home : "";
    setenv("VELMAR_HOME", dir_.c_str(), 1);
    Write(Path("a.txt"), "text\n");
    std::filesystem::create_directories(Path("empty"));
    const HostRun registered = RunVelmar("vault register", dir_);
    const HostRun product = RunVelmar("vault product " + Path("empty"), dir_);
    const HostRun saved = RunVelmar("vault save a.txt 1=Plate --answer '1 a.txt'", dir_);
    const HostRun opened = RunVelmar("vault open", dir_);
    home ? setenv("VELMAR_HOME", kept.c_str(), 1) : unsetenv("VELMAR_HOME");
    EXPECT_EQ(registered.status, 0) << registered.output;
    EXPECT_NE(registered.output.find("/vaultlink/qdxintf/full/libqdxintf.so"), std::string::npos)
        << registered.output;
    EXPECT_EQ(product.status, 0) << product.output;
    EXPECT_EQ(saved.status, 1) << saved.output;
    EXPECT_NE(saved.output.find("velmar vault: a.txt was not saved (the product's library in " + Path("empty") +
                                " could not be used)"),
              std::string::npos)
        << saved.output;
    EXPECT_EQ(opened.status, 1) << opened.output;
    EXPECT_NE(opened.output.find("velmar vault: nothing was opened (the product's library in " + Path("empty") +
                                 " could not be used)"),
              std::string::npos)
        << opened.output;
}

} // namespace
