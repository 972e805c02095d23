// What the host's model commands leave on disk: conversion logs that replace no file of the user's,
// outputs that appear only when complete, and solids reported valid only when they are.
#include "host/DemoModelForms.h"
#include "host/HostRun.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/NurbsForms.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/frame/Convertor3D.h"
#include "solidport/frame/Resources.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <STEPControl_Reader.hxx>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// Not an IGES file: the reader logs why and makes nothing.
const char* const notIges = "this is not IGES\n";

// What every conversion log starts with: the module's title up to the data file's name, its line
// feeds written as carriage return and line feed.
std::string LogTitleStart() {
    std::string title = SolidportText(textLogTitle);
    title = title.substr(0, title.find('%'));
    std::string crlf;
    for (char c : title) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

class HostModelFiles : public HostFolderTest {};

TEST_F(HostModelFiles, TheUsersLogSurvivesInfoAndFormatsKeepTheirOwnLogs) {
    Write(Path("part.log"), "my notes\n");
    Write(Path("part.igs"), notIges);
    Write(Path("part.sat"), "not SAT either\n");
    const HostRun igs = RunVelmar("info part.igs", dir_);
    EXPECT_EQ(igs.status, 1) << igs.output;
    EXPECT_NE(igs.output.find("conversion log: part.igs.log"), std::string::npos) << igs.output;
    EXPECT_EQ(Read(Path("part.log")), "my notes\n");
    EXPECT_EQ(Read(Path("part.igs.log")).rfind(LogTitleStart(), 0), 0u);
    // The title names the user's file, not the path the reader was handed.
    EXPECT_NE(Read(Path("part.igs.log")).find(Path("part.igs")), std::string::npos);

    const HostRun sat = RunVelmar("info part.sat", dir_);
    EXPECT_EQ(sat.status, 1) << sat.output;
    EXPECT_EQ(Read(Path("part.log")), "my notes\n");
    EXPECT_EQ(Read(Path("part.igs.log")).rfind(LogTitleStart(), 0), 0u);

    // A conversion log of its own is replaced; a user's file of that name is not.
    EXPECT_EQ(RunVelmar("info part.igs", dir_).status, 1);
    Write(Path("part.igs.log"), "mine too\n");
    const HostRun again = RunVelmar("info part.igs", dir_);
    EXPECT_NE(again.output.find("conversion log: part.igs.1.log"), std::string::npos) << again.output;
    EXPECT_EQ(Read(Path("part.igs.log")), "mine too\n");
    EXPECT_EQ(Read(Path("part.igs.1.log")).rfind(LogTitleStart(), 0), 0u);
}

TEST_F(HostModelFiles, LogOptionChoosesTheFileOrTheTerminal) {
    Write(Path("part.igs"), notIges);
    // A log that cannot be kept is told on the terminal, not taken for an unreadable input.
    const HostRun nowhere = RunVelmar("info --log notes/../my.log part.igs", dir_);
    EXPECT_NE(nowhere.output.find("velmar info: part.igs: log: "), std::string::npos) << nowhere.output;
    EXPECT_NE(
        nowhere.output.find("the conversion log could not be kept: notes/..: No such file or directory"),
        std::string::npos)
        << nowhere.output;
    std::filesystem::create_directory(Path("notes"));
    const HostRun toFile = RunVelmar("info --log notes/../my.log part.igs", dir_);
    EXPECT_EQ(toFile.status, 1);
    EXPECT_NE(toFile.output.find("conversion log: notes/../my.log"), std::string::npos) << toFile.output;
    EXPECT_EQ(Read(Path("my.log")).rfind(LogTitleStart(), 0), 0u);

    std::filesystem::remove(Path("my.log"));
    // Every command that reads models takes the option.
    for (const char* command : {"convert --log - part.igs part.stl", "draw --log - part.igs part.png"}) {
        const HostRun toTerminal = RunVelmar(command, dir_);
        EXPECT_EQ(toTerminal.status, 1);
        EXPECT_NE(toTerminal.output.find(": log: the IGES file could not be read"), std::string::npos)
            << toTerminal.output;
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"notes", "part.igs"}));
}

TEST_F(HostModelFiles, AMissingInputCreatesNothing) {
    for (const char* command : {"info none.igs", "convert none.igs none.stl", "info --log x.log none.sat"}) {
        const HostRun run = RunVelmar(command, dir_);
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_NE(run.FirstLine().find(": No such file or directory"), std::string::npos) << run.output;
    }
    EXPECT_TRUE(Entries().empty());
}

// A file its reader refuses is told with why: an empty file as such, one of another kind by what the
// reader looks for at its start, the IGES reader's own line in English.
TEST_F(HostModelFiles, ARefusedFileIsToldWhy) {
    const std::string sat = "700 0 1 0\n@33 Open Design Alliance ACIS Builder\n";
    const struct {
        const char* file;
        std::string content;
        const char* said;
    } cases[] = {
        {"empty.sat", "",
         "velmar info: empty.sat: the SAT reader failed and made no solid: the file is empty"},
        {"empty.stp", "",
         "velmar info: empty.stp: the STEP reader failed and made no solid: the file is empty"},
        {"empty.x_t", "",
         "velmar info: empty.x_t: the Parasolid reader failed and made no solid: the file is empty"},
        {"empty.igs", "",
         "velmar info: empty.igs: the IGES reader failed and made no solid: the file is empty"},
        {"sat.stp", sat,
         "velmar info: sat.stp: the STEP reader failed and made no solid: the file does not start with an "
         "exchange file header (ISO-10303-21; HEADER; ... DATA;)"},
        {"sat.x_t", sat,
         "velmar info: sat.x_t: the Parasolid reader failed and made no solid: the file does not start with "
         "a "
         "text transmit header (**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz** ... "
         "**END_OF_HEADER)"},
        {"header.stp", "ISO-10303-21;\nHEADER;\n",
         "velmar info: header.stp: the STEP reader failed and made no solid: the file does not start with an "
         "exchange file header (ISO-10303-21; HEADER; ... DATA;)"},
        {"sat.igs", sat,
         "velmar info: sat.igs: log: the IGES file could not be read: its lines are not laid out in IGES "
         "sections (line 1: 700 0 1 0)"},
        {"empty.igs", "",
         "velmar info: empty.igs: log: the IGES file could not be read: its lines are not laid out in IGES "
         "sections"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Write(Path(c.file), c.content);
        const HostRun run = RunVelmar(std::string("info --log - ") + c.file, dir_);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
}

// A file cut short is refused with where it ends, and nothing is written from it: the spring cut in
// its parameter data reads as a smaller model where its Terminate section is not asked for.
TEST_F(HostModelFiles, ACutFileIsRefusedWithWhereItEnds) {
    const std::filesystem::path spring =
        std::filesystem::path(VELMAR_SAMPLES_DIR) / "iges/bug22869_Spring.igs";
    if (!std::filesystem::exists(spring)) GTEST_SKIP() << "no samples at " << VELMAR_SAMPLES_DIR;
    std::ifstream in(spring, std::ios::binary);
    std::string half;
    for (std::string line; half.size() < 1308 * 81 && std::getline(in, line);) half += line + "\n";
    Write(Path("half.igs"), half);
    const char* said = "the IGES file could not be read: the file ends at line 1308, in the parameter data";
    for (const char* command : {"info --log - half.igs", "convert --log - half.igs half.stp"}) {
        SCOPED_TRACE(command);
        const HostRun run = RunVelmar(command, dir_);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(said), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(Path("half.stp")));
    }
}

// Log lines and record listings quote the file: on a terminal its control characters show as '?',
// so that a file cannot send escape sequences to it; a file or a pipe gets the bytes as they are.
TEST_F(HostModelFiles, FileTextShowsNoControlCharactersOnATerminal) {
    const std::string hostile = "\x1b]0;title\x07\x1b[2J\x7f";
    Write(Path("escape.igs"), hostile + "\n" + std::string(72, ' ') + "S      1\n");
    const struct {
        const char* args;
        std::string said;
    } cases[] = {
        {"info --log - escape.igs",
         "velmar info: escape.igs: log: the IGES file could not be read: its lines are not laid out in IGES "
         "sections (line 1: "},
        {"info --records escape.igs", "reading stopped with status 16 at record 0: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const HostRun terminal = RunVelmarOnTerminal(c.args, dir_);
        EXPECT_EQ(terminal.status, 1) << terminal.output;
        EXPECT_NE(terminal.output.find(c.said + "?]0;title??[2J?"), std::string::npos) << terminal.output;
        for (const char* sequence : {"\x1b]", "\x07", "\x1b[2J", "\x7f"})
            EXPECT_EQ(terminal.output.find(sequence), std::string::npos) << terminal.output;
        const HostRun pipe = RunVelmar(c.args, dir_);
        EXPECT_EQ(pipe.status, 1) << pipe.output;
        EXPECT_NE(pipe.output.find(c.said + hostile), std::string::npos) << pipe.output;
    }
}

// A file whose records cannot all be read is named in what the listing says last.
TEST_F(HostModelFiles, RecordsReadOnlyInPartNameTheFile) {
    for (const char* file : {"not.igs", "not.x_t", "not.stp", "not.sat"}) {
        SCOPED_TRACE(file);
        Write(Path(file), notIges);
        const HostRun run = RunVelmar(std::string("info --records ") + file, dir_);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(
            run.output.find(std::string("velmar info: ") + file + ": the records could not all be read\n"),
            std::string::npos)
            << run.output;
    }
}

// STEP and SAT files list their header and their records per keyword, counted as the file
// gives them: texts and comments that hold ';', '(' or '#' do not end or start a record.
TEST_F(HostModelFiles, StepAndSatRecordsAreListedWithTheirHeaders) {
    Write(Path("part.stp"),
          "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('a; part'),'2;1');\n"
          "FILE_NAME('part.stp','2026-01-02T03:04:05',('me'),(''),'pre (1.0)',"
          "'Some CAD; 9','');\nFILE_SCHEMA(('AP242_MANAGED_MODEL_BASED_3D_ENGINEERING_MIM_LF'));\n"
          "ENDSEC;\nDATA;\n#1=CARTESIAN_POINT('p;(',(0.,0.,0.));\n"
          "/* #9=CARTESIAN_POINT('',(1.,0.,0.)); */\n#2 = CARTESIAN_POINT('',(1.,0.,0.));\n"
          "#3=DIRECTION('',(0.,0.,1.));\n#4=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
          "#5=SOME_ENTITY_OF_A_LATER_SCHEMA('x',#1);\nENDSEC;\nEND-ISO-10303-21;\n");
    Write(Path("part.sat"), "400 0 1 0\n8 MadeByMe 11 ACIS 4.0 NT 24 Fri Jan 02 03:04:05 2026\n"
                            "25.4 9.9999999999999995e-007 1e-010\n"
                            "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $-1 $-1 $0 #\n"
                            "End-of-ACIS-data\n");
    const struct {
        const char* file;
        std::vector<std::string> lines;
    } cases[] = {
        {"part.stp",
         {"originating system   Some CAD; 9", "preprocessor         pre (1.0)",
          "schema               AP242_MANAGED_MODEL_BASED_3D_ENGINEERING_MIM_LF",
          "instances: 5, read to the end of the DATA section",
          "CARTESIAN_POINT                                     2",
          "DIRECTION                                           1",
          "(complex)                                           1",
          "(complex) SI_UNIT                                   1",
          "SOME_ENTITY_OF_A_LATER_SCHEMA                       1"}},
        {"part.sat",
         {"version          4.00", "product          MadeByMe", "kernel           ACIS 4.0 NT",
          "scale            25.399999999999999 mm per unit", "records read: 3, to the end of the first part",
          "body                                    1", "lump                                    1",
          "shell                                   1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const HostRun run = RunVelmar(std::string("info --records ") + c.file, dir_);
        EXPECT_EQ(run.status, 0) << run.output;
        for (const std::string& line : c.lines)
            EXPECT_NE(run.output.find(line + "\n"), std::string::npos) << line << "\n" << run.output;
    }
}

// Starts "velmar convert ARGS..." in the folder; its output goes nowhere.
pid_t StartVelmar(const std::filesystem::path& folder, std::vector<std::string> args) {
    args.insert(args.begin(), VELMAR_BINARY);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    pid_t pid = -1;
    posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    std::filesystem::current_path(before);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool HasPrivateFolder(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".velmar-", 0) == 0) return true;
    return false;
}

TEST_F(HostModelFiles, CancelledAndFailedConversionsLeaveNoOutputAndKeepTheOldFile) {
    const std::string previous = "the user's earlier file\n";
    Write(Path("out.stl"), previous);
    Write(Path("empty.sat"), "");

    // Failed: an input without a solid, and a writer that cannot write.
    const HostRun empty = RunVelmar("convert empty.sat out.stl", dir_);
    EXPECT_EQ(empty.status, 1) << empty.output;
    Write(Path("plain"), "a file, not a folder\n");
    const HostRun nowhere = RunVelmar("convert --demo plain/out.stl", dir_);
    EXPECT_EQ(nowhere.status, 1) << nowhere.output;
    EXPECT_EQ(Read(Path("out.stl")), previous);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"empty.sat", "out.stl", "plain"}));

    // Cancelled by Ctrl-C, or stopped by the system, once the output's private folder is there,
    // while a fine mesh is made.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const pid_t pid = StartVelmar(dir_, {"convert", "--deflection", "0.0005", "--demo", "out.stl"});
        ASSERT_GT(pid, 0);
        for (int i = 0; i < 3000 && !HasPrivateFolder(dir_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(HasPrivateFolder(dir_));
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(Read(Path("out.stl")), previous);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"empty.sat", "out.stl", "plain"}));
    }
}

// A box with a face taken away and a box turned inside out, written as SAT by the converter.
// Writes the solid as a SAT file through the host's converter object; the caller's reference to the
// solid is the one the export borrows.
bool WriteSat(const std::string& path, MbSolid* solid) {
    std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
    AddRefItem(solid);
    SArray<MbLump> lumps(0, 1);
    lumps.Add(MbLump(nullptr, solid, MbMatrix3D()));
    FileNameSource source(path);
    const bool written = converter->ExportSAT(&source, lumps, nullptr);
    ReleaseItem(solid);
    return written;
}

void WriteBrokenBoxes(const std::string& open, const std::string& insideOut) {
    for (const std::string& path : {open, insideOut}) {
        MbSolid* box = CreateBoxSolid(MbPlacement3D(), 10, 20, 30);
        if (path == open)
            box->GetShell()->DeleteFace(0);
        else
            box->GetShell()->Reverse();
        WriteSat(path, box);
    }
}

// The volume of the first body in what velmar info printed, or -1.
double InfoVolume(const std::string& output) {
    std::smatch match;
    return std::regex_search(output, match, std::regex(R"(\n0 +0 +[0-9]+ +[0-9]+ +\S+ +(\S+)\n)"))
               ? std::stod(match[1])
               : -1;
}

// Open CASCADE's volume of the shapes of a STEP or IGES file, in millimetres.
double OcctVolume(const std::string& path, bool step) {
    STEPControl_Reader stepReader;
    IGESControl_Reader igesReader;
    XSControl_Reader& reader = step ? static_cast<XSControl_Reader&>(stepReader) : igesReader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return -1;
    reader.TransferRoots();
    GProp_GProps props;
    BRepGProp::VolumeProperties(reader.OneShape(), props);
    return props.Mass();
}

// A file that states no length unit is taken in the unit the user gives (millimetres and a
// warning where none is given); a file that states one keeps it, as an IGES file of inches does
// where Open CASCADE reads it.
TEST_F(HostModelFiles, LengthsComeInAsMillimetresWhateverTheFileStates) {
    ASSERT_TRUE(WriteSat(Path("box.sat"), CreateBoxSolid(MbPlacement3D(), 10, 20, 30)));
    ASSERT_TRUE(WriteSat(Path("tiny.sat"), CreateBoxSolid(MbPlacement3D(), 0.01, 0.02, 0.03)));
    // Without a scale in its header, a SAT file states no unit.
    for (const char* name : {"box.sat", "tiny.sat"}) {
        std::string text = Read(Path(name));
        const std::size_t line = text.find('\n', text.find('\n') + 1) + 1;
        ASSERT_EQ(text.compare(line, 2, "1 "), 0) << text;
        Write(Path(std::string("bare_") + name), text.replace(line, 1, "-1"));
    }
    const double inch3 = 25.4 * 25.4 * 25.4;
    const struct {
        const char* args;
        const char* unitLine;
        double volume;
        const char* warnings; // those of the unit and size warnings given, or null
    } cases[] = {
        {"box.sat", "unit: 1 mm, as the file states", 6000, nullptr},
        {"bare_box.sat", "unit: none stated, taken as mm", 6000, "states no length unit"},
        {"--unit in bare_box.sat", "unit: none stated, taken as in", 6000 * inch3, nullptr},
        {"--unit cm box.sat", "unit: 1 mm, as the file states", 6000, "--unit cm is not used"},
        {"bare_tiny.sat", "unit: none stated, taken as mm", 6e-6,
         "states no length unit; the model is 0.03 mm across"},
        {"--unit m bare_tiny.sat", "unit: none stated, taken as m", 6000, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const HostRun run = RunVelmar(std::string("info ") + c.args, dir_);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(std::string("\n") + c.unitLine + "; lengths below in mm\n"),
                  std::string::npos)
            << run.output;
        EXPECT_NEAR(InfoVolume(run.output), c.volume, 1e-9 * c.volume) << run.output;
        for (const char* warning : {"states no length unit", "is not used", "mm across"})
            EXPECT_EQ(run.output.find(warning) != std::string::npos,
                      c.warnings && std::strstr(c.warnings, warning))
                << warning << "\n"
                << run.output;
    }
    EXPECT_EQ(RunVelmar("info --unit ft bare_box.sat", dir_).status, 2);

    // The unit given reaches the file written, as another reader finds.
    ASSERT_EQ(RunVelmar("convert --unit cm bare_box.sat box.stp", dir_).status, 0);
    EXPECT_NEAR(OcctVolume(Path("box.stp"), true), 6e6, 1e-6 * 6e6);

    // An IGES file of inches.
    ASSERT_EQ(RunVelmar("convert box.sat box.igs", dir_).status, 0);
    std::string iges = Read(Path("box.igs"));
    const std::size_t units = iges.find(",2,2HMM,");
    ASSERT_NE(units, std::string::npos) << iges;
    Write(Path("inches.igs"), iges.replace(units, 8, ",1,2HIN,"));
    const HostRun inches = RunVelmar("info inches.igs", dir_);
    EXPECT_EQ(inches.status, 0) << inches.output;
    EXPECT_NE(inches.output.find("\nunit: IN (25.4 mm), as the file states"), std::string::npos)
        << inches.output;
    EXPECT_NEAR(InfoVolume(inches.output), OcctVolume(Path("inches.igs"), false), 1e-6 * 6000 * inch3);
    EXPECT_NEAR(InfoVolume(inches.output), 6000 * inch3, 1e-6 * 6000 * inch3);
}

// info names a STEP file's length unit, as the reader takes it: files of other systems in inches
// (a unit converted from the millimetre), metres, millimetres and centimetres, each measured as
// Open CASCADE measures it, and our own file with its unit made a centimetre.
TEST_F(HostModelFiles, AStepFilesLengthUnitIsNamed) {
    const std::string samples = VELMAR_SAMPLES_DIR;
    if (!std::filesystem::exists(samples + "/step/cube-in.step"))
        GTEST_SKIP() << "no sample files at " << samples;
    ASSERT_TRUE(WriteSat(Path("box.sat"), CreateBoxSolid(MbPlacement3D(), 10, 20, 30)));
    ASSERT_EQ(RunVelmar("convert box.sat box.stp", dir_).status, 0);
    const std::string millimetre = "SI_UNIT(.MILLI.,.METRE.)";
    std::string box = Read(Path("box.stp"));
    const std::size_t at = box.find(millimetre);
    ASSERT_NE(at, std::string::npos);
    Write(Path("cm.stp"), box.replace(at, millimetre.size(), "SI_UNIT(.CENTI.,.METRE.)"));
    const struct {
        std::string file;
        const char* unit;
    } cases[] = {
        {samples + "/step/cube-in.step", "inch (25.4 mm)"},
        {samples + "/step/cube-m.step", "metre (1000 mm)"},
        {samples + "/step/cube-mm.step", "millimetre (1 mm)"},
        {samples + "/step/trj2_io1-in-203.stp", "centimetre (10 mm)"},
        {Path("cm.stp"), "centimetre (10 mm)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const HostRun run = RunVelmar("info '" + c.file + "'", dir_);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(
            run.output.find(std::string("\nunit: ") + c.unit + ", as the file states; lengths below in mm\n"),
            std::string::npos)
            << run.output;
        const double occt = OcctVolume(c.file, true);
        EXPECT_NEAR(InfoVolume(run.output), occt, 1e-6 * occt) << run.output;
    }
}

// The terminal speaks English: the reader's log lines are shown in English alone, while the log
// keeps the module's own texts; a STEP file with a value of the wrong type and a syntax fault.
TEST_F(HostModelFiles, TheTerminalIsToldTheLogInEnglish) {
    Write(Path("bad.stp"),
          "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=LINE(;\n#2 x;\nENDSEC;\nEND-ISO-10303-21;\n");
    for (const char* args : {"info bad.stp", "info --log - bad.stp"}) {
        SCOPED_TRACE(args);
        const HostRun run = RunVelmar(args, dir_);
        EXPECT_EQ(run.status, 1) << run.output;
        std::istringstream lines(run.output);
        int logLines = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.find(": log: ") == std::string::npos) continue;
            ++logLines;
            for (const char c : line) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << line;
        }
        EXPECT_EQ(logLines, 3) << run.output;
        EXPECT_NE(run.output.find("velmar info: bad.stp: log: a syntax fault at line "), std::string::npos)
            << run.output;
    }
    const std::string log = Read(Path("bad.stp.log"));
    EXPECT_NE(log.find(SolidportText(textStepBadStructure)), std::string::npos) << log;
}

// Long work on one body: it shows its progress and it ends.
class HostLongWork : public HostFolderTest {};

// Meshing shows its progress face by face, so that one large body moves the bar too: a box's six
// faces move it in sixths.
TEST_F(HostLongWork, MeshingOneBodyShowsItsProgressFaceByFace) {
    ASSERT_TRUE(WriteSat(Path("box.sat"), CreateBoxSolid(MbPlacement3D(), 10, 20, 30)));
    const HostRun run = RunVelmarOnTerminal("convert box.sat box.stl", dir_);
    ASSERT_EQ(run.status, 0) << run.output;
    std::set<int> shown, sixths;
    const std::regex bar(R"(\] +([0-9]+)% meshing faces)");
    for (std::sregex_iterator at(run.output.begin(), run.output.end(), bar), end; at != end; ++at)
        shown.insert(std::stoi((*at)[1]));
    for (int k = 0; k <= 6; ++k) sixths.insert(k * 100 / 6);
    EXPECT_EQ(shown, sixths) << run.output;
}

// A helical spring whose swept face Open CASCADE's own reading finds invalid too: its conversion
// ends (a face that does not mesh is given up at once) and fails.
TEST_F(HostLongWork, ASpringWithAFaceThatDoesNotMeshEndsAndFails) {
    const std::string spring = std::string(VELMAR_SAMPLES_DIR) + "/iges/bug22869_Spring.igs";
    if (!std::filesystem::exists(spring)) GTEST_SKIP() << "no sample files at " << VELMAR_SAMPLES_DIR;
    IGESControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(spring.c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    EXPECT_FALSE(BRepCheck_Analyzer(reader.OneShape()).IsValid());

    const HostRun run = RunVelmar("convert --log - '" + spring + "' spring.stl", dir_);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("warning: " + spring + ": body 0 is not a valid solid"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("velmar convert: " + spring + ": body 0 does not mesh"), std::string::npos)
        << run.output;
    EXPECT_TRUE(Entries().empty());
}

// A terminal is shown the stages of reading and writing in English, whatever the module's own
// texts are: no Cyrillic letter reaches it.
TEST_F(HostLongWork, StagesAreShownInEnglish) {
    const std::regex cyrillic("[\xD0\xD1][\x80-\xBF]");
    const struct {
        const char* file;
        const char* writing;
        const char* reading;
    } cases[] = {
        {"demo.stp", "writing STEP", "building the model..."},
        {"demo.igs", "body 1 of 6", "reading IGES (igs)"},
        {"demo.sat", "writing SAT", "parsing..."},
        {"demo.x_t", "writing Parasolid", "parsing..."},
        {"demo.stl", "writing STL (stl)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const HostRun write = RunVelmarOnTerminal(std::string("convert --demo ") + c.file, dir_);
        EXPECT_EQ(write.status, 0) << write.output;
        EXPECT_NE(write.output.find(c.writing), std::string::npos) << write.output;
        EXPECT_FALSE(std::regex_search(write.output, cyrillic)) << write.output;
        if (!c.reading) continue;
        const HostRun read = RunVelmarOnTerminal(std::string("info ") + c.file, dir_);
        EXPECT_EQ(read.status, 0) << read.output;
        EXPECT_NE(read.output.find(c.reading), std::string::npos) << read.output;
        EXPECT_FALSE(std::regex_search(read.output, cyrillic)) << read.output;
    }
}

// Checking and measuring shows its progress solid by solid, each distinct solid once: the built-in
// model's five move the bar in fifths.
TEST_F(HostLongWork, InfoShowsItsProgressSolidBySolid) {
    const HostRun run = RunVelmarOnTerminal("info --demo", dir_);
    ASSERT_EQ(run.status, 0) << run.output;
    std::set<int> shown;
    const std::regex bar(R"(\] +([0-9]+)% checking and measuring solids)");
    for (std::sregex_iterator at(run.output.begin(), run.output.end(), bar), end; at != end; ++at)
        shown.insert(std::stoi((*at)[1]));
    EXPECT_EQ(shown, (std::set<int>{0, 20, 40, 60, 80, 100})) << run.output;
}

// Hidden-line removal shows its progress view by view, each view named as the user gave it: three
// views move the bar in thirds.
TEST_F(HostLongWork, DrawingShowsItsProgressViewByView) {
    const HostRun run = RunVelmarOnTerminal("draw --views front,top,iso --demo demo.png", dir_);
    ASSERT_EQ(run.status, 0) << run.output;
    // Where the bar stands when each view is first named, and where it ends.
    std::map<std::string, int> started;
    int last = -1;
    const std::regex bar(R"(\] +([0-9]+)% hidden lines: ([a-z]+) view, 6 bodies)");
    for (std::sregex_iterator at(run.output.begin(), run.output.end(), bar), end; at != end; ++at) {
        last = std::stoi((*at)[1]);
        started.emplace((*at)[2], last);
    }
    EXPECT_EQ(started, (std::map<std::string, int>{{"front", 0}, {"top", 33}, {"iso", 66}})) << run.output;
    EXPECT_EQ(last, 100) << run.output;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"demo.png"}));
}

// A drawing stopped by Ctrl-C or by the system while its hidden lines are removed ends with
// status 1, keeps the user's earlier picture and leaves nothing behind.
TEST_F(HostLongWork, ADrawingStoppedInItsHiddenLinesLeavesNothing) {
    const std::string spring = std::string(VELMAR_SAMPLES_DIR) + "/iges/bug22869_Spring.igs";
    if (!std::filesystem::exists(spring)) GTEST_SKIP() << "no sample files at " << VELMAR_SAMPLES_DIR;
    const std::string previous = "the user's earlier picture\n";
    Write(Path("spring.pdf"), previous);
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const HostRun run = RunVelmarOnTerminal("draw --log - '" + spring + "' spring.pdf", dir_,
                                                "hidden lines: front view", signal);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("hidden lines: front view"), std::string::npos) << run.output;
        EXPECT_EQ(Read(Path("spring.pdf")), previous);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"spring.pdf"}));
    }
}

TEST_F(HostModelFiles, InsideOutSolidsAreNeverValid) {
    WriteBrokenBoxes(Path("open.sat"), Path("inside_out.sat"));
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {{"inside_out.sat", "the shell is inside out"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const HostRun info = RunVelmar(std::string("info ") + c.file, dir_);
        EXPECT_EQ(info.status, 1) << info.output;
        EXPECT_EQ(info.output.find(" yes "), std::string::npos) << info.output;
        EXPECT_NE(info.output.find(c.reason), std::string::npos) << info.output;
        // The reason reaches the user also where the table goes to a file.
        const std::string quiet = "cd '" + dir_.string() + "' && '" + VELMAR_BINARY + "' info " + c.file +
                                  " >table.txt 2>reasons.txt";
        EXPECT_NE(std::system(quiet.c_str()), 0);
        EXPECT_EQ(
            Read(Path("reasons.txt"))
                .rfind(std::string("velmar info: ") + c.file + ": body 0 is not a valid solid: " + c.reason,
                       0),
            0u);
        std::filesystem::remove(Path("table.txt"));
        std::filesystem::remove(Path("reasons.txt"));
        // Written all the same, and the run fails.
        std::filesystem::remove(Path("out.step"));
        const HostRun convert = RunVelmar(std::string("convert ") + c.file + " out.step", dir_);
        EXPECT_EQ(convert.status, 1) << convert.output;
        EXPECT_NE(convert.output.find(std::string("warning: ") + c.file +
                                      ": body 0 is not a valid solid: " + c.reason),
                  std::string::npos)
            << convert.output;
        EXPECT_TRUE(std::filesystem::exists(Path("out.step")));
        // Drawn all the same, and the run fails.
        const HostRun draw = RunVelmar(std::string("draw ") + c.file + " out.png", dir_);
        EXPECT_EQ(draw.status, 1) << draw.output;
        EXPECT_EQ(draw.FirstLine().rfind(std::string("velmar draw: warning: ") + c.file +
                                             ": body 0 is not a valid solid: " + c.reason,
                                         0),
                  0u)
            << draw.output;
        EXPECT_TRUE(std::filesystem::exists(Path("out.png")));
    }
}

// The area in a row of velmar info's table of surface models: body, number, faces and edges
// given; -1 when there is no such row.
double SurfaceArea(const std::string& output, const std::string& row) {
    std::smatch match;
    return std::regex_search(output, match, std::regex("\n" + row + R"( +yes +(\S+)\n)"))
               ? std::stod(match[1])
               : -1;
}

// An open body is a surface model: velmar info says what the file holds, lists the body under the
// table of its kind with its area (a box of 10 x 20 x 30 without its base: 2000 mm2) and finds it
// valid by the checks of an open shell, and the run succeeds; written as transmit and STEP files
// it is the same there, Open CASCADE reading the STEP file's faces at that area. With one face
// turned against the others it is no valid surface model.
TEST_F(HostModelFiles, OpenBodiesAreSurfaceModels) {
    WriteBrokenBoxes(Path("open.sat"), Path("inside_out.sat"));
    const double area = 2 * (10 * 20 + 10 * 30 + 20 * 30) - 10 * 20;
    const std::string row = "0 +0 +5 +12";
    for (const char* file : {"open.sat", "open.x_t", "open.step"}) {
        SCOPED_TRACE(file);
        if (std::strcmp(file, "open.sat") != 0) {
            const HostRun convert = RunVelmar(std::string("convert open.sat ") + file, dir_);
            EXPECT_EQ(convert.status, 0) << convert.output;
            EXPECT_EQ(convert.output.find("valid"), std::string::npos) << convert.output;
        }
        const HostRun info = RunVelmar(std::string("info ") + file, dir_);
        EXPECT_EQ(info.status, 0) << info.output;
        EXPECT_NE(info.output.find("\nbodies: no solid, 1 surface model\n"
                                   "body  surface faces  edges valid       area, mm2\n"),
                  std::string::npos)
            << info.output;
        EXPECT_EQ(info.output.find("volume"), std::string::npos) << info.output;
        EXPECT_NEAR(SurfaceArea(info.output, row), area, 1e-6 * area) << info.output;
    }
    STEPControl_Reader occt;
    ASSERT_EQ(occt.ReadFile(Path("open.step").c_str()), IFSelect_RetDone);
    occt.TransferRoots();
    GProp_GProps props;
    BRepGProp::SurfaceProperties(occt.OneShape(), props);
    EXPECT_NEAR(props.Mass(), area, 1e-6 * area);

    MbSolid* turned = CreateBoxSolid(MbPlacement3D(), 10, 20, 30);
    turned->GetShell()->DeleteFace(0);
    MbFace* face = turned->GetShell()->GetFace(0);
    face->SetSameSense(!face->IsSameSense());
    ASSERT_TRUE(WriteSat(Path("turned.sat"), turned));
    const HostRun info = RunVelmar("info turned.sat", dir_);
    EXPECT_EQ(info.status, 1) << info.output;
    EXPECT_NE(
        info.output.find("velmar info: turned.sat: body 0 is not a valid surface model: the B-rep check "
                         "fails on a "),
        std::string::npos)
        << info.output;
}

// A writer that refuses an invalid body writes nothing, and the run says so of the input: a
// bow-tie face, its one loop crossing itself, reaches past the end of its spline patch, where the
// IGES writer has no surface to trim.
TEST_F(HostModelFiles, AWriterThatRefusesABodyNamesTheInput) {
    MbRef<MbSplineSurface> patch(NurbsSurfaceOf(MbPlane(MbPlacement3D()), 0, 10, 0, 10, true));
    ASSERT_TRUE(patch);
    const auto uv = [&](double x, double y) {
        return MbCartPoint(patch->GetUMin() + (patch->GetUMax() - patch->GetUMin()) * x / 10,
                           patch->GetVMin() + (patch->GetVMax() - patch->GetVMin()) * y / 10);
    };
    const MbCartPoint corners[4] = {{2, 2}, {18, 8}, {18, 2}, {2, 8}};
    std::vector<MbVertex*> vertices;
    for (const MbCartPoint& c : corners) vertices.push_back(new MbVertex(MbCartPoint3D(c.x, c.y, 0)));
    std::vector<EdgeUse> loop;
    for (std::size_t i = 0; i < 4; ++i) {
        MbVertex &from = *vertices[i], &to = *vertices[(i + 1) % 4];
        auto* line = new MbLineSegment3D(from.GetCartPoint(), to.GetCartPoint());
        loop.push_back({new MbCurveEdge(from, to, *line, true), true,
                        new MbLineSegment(uv(corners[i].x, corners[i].y),
                                          uv(corners[(i + 1) % 4].x, corners[(i + 1) % 4].y))});
    }
    ASSERT_TRUE(WriteSat(Path("bow.sat"), MakeSolid({MakeFace(*patch, loop)})));

    const HostRun run = RunVelmar("convert --log - --brep bow.sat out.igs", dir_);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("warning: bow.sat: body 0 is not a valid surface model: the B-rep check fails"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("written all the same"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("velmar convert: bow.sat: the IGES writer failed; out.igs is not written"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(Entries(), std::vector<std::string>{"bow.sat"});
}

// The built-in model's closed forms.
using demo_model::MeshVolume;
using demo_model::pi;
const double modelVolume = demo_model::volume;
const double modelArea = demo_model::area;

// The STL mesh within its stated deflection of the closed forms, by Open CASCADE's STL reader; the
// default a modest file, a finer deflection asked for more facets and a closer volume.
TEST_F(HostModelFiles, STLMeshingHonoursItsDeflection) {
    int previousFacets = 0;
    for (const char* deflection : {"", "--deflection 0.05 ", "--deflection 0.01 --angle 5 "}) {
        SCOPED_TRACE(deflection);
        const HostRun run = RunVelmar(std::string("convert ") + deflection + "--demo m.stl", dir_);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::size_t at = run.output.find("deflection ");
        ASSERT_NE(at, std::string::npos) << run.output;
        const double stated = std::stod(run.output.substr(at + 11));
        if (*deflection) {
            EXPECT_DOUBLE_EQ(stated, std::stod(std::string(deflection).substr(13)));
        }
        Handle(Poly_Triangulation) mesh = RWStl::ReadFile(Path("m.stl").c_str());
        ASSERT_FALSE(mesh.IsNull());
        EXPECT_NEAR(MeshVolume(mesh), modelVolume, modelArea * stated);
        if (!*deflection) {
            EXPECT_LT(mesh->NbTriangles(), 20000);
        }
        EXPECT_GT(mesh->NbTriangles(), previousFacets);
        previousFacets = mesh->NbTriangles();
    }
}

// A whole torus is one face without loops: the default chord comes from the surface's own size, so
// the mesh stays modest and holds the torus's volume within its deflection.
TEST_F(HostModelFiles, STLDefaultOfAFaceWithoutLoopsComesFromItsSurface) {
    const double R = 30, r = 8;
    ASSERT_TRUE(WriteSat(Path("torus.sat"),
                         MakeSolid({new MbFace(*new MbTorusSurface(R, r, MbPlacement3D()), true)})));

    const HostRun run = RunVelmar("convert torus.sat torus.stl", dir_);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::size_t at = run.output.find("deflection ");
    ASSERT_NE(at, std::string::npos) << run.output;
    const double stated = std::stod(run.output.substr(at + 11));
    // A thousandth of the diagonal of the torus's box, 2 (R + r) wide and deep and 2 r high.
    EXPECT_NEAR(stated, std::hypot(2 * std::sqrt(2.0) * (R + r), 2 * r) / 1000, 0.001);
    Handle(Poly_Triangulation) mesh = RWStl::ReadFile(Path("torus.stl").c_str());
    ASSERT_FALSE(mesh.IsNull());
    EXPECT_LT(mesh->NbTriangles(), 20000);
    EXPECT_NEAR(MeshVolume(mesh), 2 * pi * pi * R * r * r, 4 * pi * pi * R * r * stated);
}

} // namespace
