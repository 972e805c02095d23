// What a conversion leaves out is told by kind and count: records of a file that its reader does
// not take, and the names and assembly structure a target format does not carry. Geometry left
// out fails the run; attributes are warnings.
#include "host/HostRun.h"

#include <regex>
#include <vector>

namespace {

class HostLeftOut : public HostFolderTest {
protected:
    // The text with extra records put at the end of its data, before the line that ends it.
    static std::string WithRecords(std::string text, const std::string& end, const std::string& records) {
        const std::size_t at = text.rfind(end);
        EXPECT_NE(at, std::string::npos) << end;
        return at == std::string::npos ? text : text.insert(at, records);
    }

    // Runs the command and checks its status and that its output holds exactly the lines that
    // say what was left out (those that end in "not read" or "not written").
    void Expect(const std::string& args, int status, const std::vector<std::string>& lines) {
        SCOPED_TRACE(args);
        const HostRun run = RunVelmar(args, dir_);
        EXPECT_EQ(run.status, status) << run.output;
        std::vector<std::string> told;
        static const std::regex leftOut(".* not (read|written)(: .*)?");
        std::istringstream output(run.output);
        for (std::string line; std::getline(output, line);)
            if (std::regex_match(line, leftOut)) told.push_back(line);
        EXPECT_EQ(told, lines) << run.output;
    }
};

// The demo model written by our own STEP writer holds five solids in an assembly; records of
// other kinds are put beside them by hand.
TEST_F(HostLeftOut, StepRecordsTheReaderDoesNotTakeAreCountedByKind) {
    ASSERT_EQ(RunVelmar("convert --demo demo.stp", dir_).status, 0);
    const std::string demo = Read(Path("demo.stp"));
    // The last ENDSEC ends the DATA section.
    const std::string end = "ENDSEC;";
    const struct {
        const char* file;
        std::string records;
        int status;
        std::vector<std::string> info;
    } cases[] = {
        {"plain.stp", "", 0, {}},
        // A surface model of a kind the reader has no class for, and one that no representation
        // lists, which it therefore never builds.
        {"surfaces.stp",
         "#9001=FACE_BASED_SURFACE_MODEL('',(#9002));\n#9002=CONNECTED_FACE_SET('',(#9003));\n"
         "#9004=SHELL_BASED_SURFACE_MODEL('',(#9005));\n",
         1,
         {"velmar info: surfaces.stp: 2 surface models not read"}},
        // A solid whose shell is missing builds nothing.
        {"solid.stp",
         "#9001=MANIFOLD_SOLID_BREP('',#9002);\n",
         1,
         {"velmar info: solid.stp: 1 solid not read"}},
        {"curves.stp",
         "#9001=GEOMETRIC_CURVE_SET('',(#9002));\n#9003=GEOMETRIC_SET('',(#9002));\n"
         "#9005=EDGE_BASED_WIREFRAME_MODEL('',(#9006));\n",
         1,
         {"velmar info: curves.stp: 1 wireframe model not read",
          "velmar info: curves.stp: 2 curve sets not read"}},
        {"styles.stp",
         "#9001=STYLED_ITEM('',(#9002),#9003);\n#9004=OVER_RIDING_STYLED_ITEM('',(#9002),#9003,#9001);\n"
         "#9005=PRESENTATION_LAYER_ASSIGNMENT('1','',(#9003));\n",
         0,
         {"velmar info: warning: styles.stp: 2 colours not read",
          "velmar info: warning: styles.stp: 1 layer not read"}},
    };
    for (const auto& c : cases) {
        Write(Path(c.file), WithRecords(demo, end, c.records));
        Expect(std::string("info ") + c.file, c.status, c.info);
        // convert tells the same and writes the model all the same; STEP carries what came in.
        std::vector<std::string> convert;
        for (const std::string& line : c.info) convert.push_back("velmar convert" + line.substr(11));
        Expect(std::string("convert ") + c.file + " out.stp", c.status, convert);
        EXPECT_NE(Read(Path("out.stp")).find("MANIFOLD_SOLID_BREP"), std::string::npos);
    }
}

TEST_F(HostLeftOut, SatWiresAndColoursAreCounted) {
    ASSERT_EQ(RunVelmar("convert --demo demo.sat", dir_).status, 0);
    Write(Path("extra.sat"), WithRecords(Read(Path("demo.sat")), "End-of-ACIS-data",
                                         "-9001 rgb_color-st-attrib $-1 $-1 $-1 $0 1 0 0 #\n"
                                         "-9002 color-adesk-attrib $-1 $-1 $-1 $0 3 #\n"
                                         "-9003 wire $-1 $-1 $-1 $-1 $-1 #\n"));
    Expect("info demo.sat", 0, {});
    Expect(
        "info extra.sat", 1,
        {"velmar info: extra.sat: 1 wire not read", "velmar info: warning: extra.sat: 2 colours not read"});
}

// The demo model written as STEP is one assembly of six occurrences; every other format takes only
// its placed bodies.
TEST_F(HostLeftOut, AnAssemblyWrittenWithoutItsStructureIsWarnedOf) {
    ASSERT_EQ(RunVelmar("convert --demo demo.stp", dir_).status, 0);
    const struct {
        const char* out;
        std::vector<std::string> lines;
    } cases[] = {
        {"out.stp", {}},
        {"out.sat",
         {"velmar convert: warning: 7 component names not written: SAT holds none",
          "velmar convert: warning: 1 assembly structure not written: SAT holds none; its parts are written "
          "as "
          "placed bodies"}},
        {"out.igs",
         {"velmar convert: warning: 7 component names not written: the IGES writer writes none",
          "velmar convert: warning: 1 assembly structure not written: the IGES writer writes none; its parts "
          "are "
          "written as placed bodies"}},
        // The transmit writer places the bodies by one assembly's instances: one level is kept.
        {"out.x_t",
         {"velmar convert: warning: 7 component names not written: the transmit writer writes none"}},
        {"out.stl",
         {"velmar convert: warning: 7 component names not written: STL holds none",
          "velmar convert: warning: 1 assembly structure not written: STL holds none; its parts are written "
          "as "
          "placed bodies"}},
    };
    for (const auto& c : cases) {
        Expect(std::string("convert demo.stp ") + c.out, 0, c.lines);
        EXPECT_TRUE(std::filesystem::exists(Path(c.out))) << c.out;
    }
    // The model without a structure has no names to lose.
    Expect("convert --demo demo.sat", 0, {});
    Expect("convert demo.sat again.igs", 0, {});
}

// Transmit bodies by their type: a sheet comes in (here a whole torus, which closes a volume), a
// wire body does not, and a file that holds nothing else says so before the reader's failure.
TEST_F(HostLeftOut, TransmitBodiesAreCountedByType) {
    const std::string sheet = Read(std::string(VELMAR_TEST_DATA) + "/xt/sheet_body.x_t");
    // The body's state, owner and body_type: a sheet (3) made a wire (2).
    const std::string type = " 1e-8 0 0 0 1 0 3 ";
    const std::size_t at = sheet.find(type);
    ASSERT_NE(at, std::string::npos);
    Write(Path("sheet.x_t"), sheet);
    Write(Path("wire.x_t"), std::string(sheet).replace(at, type.size(), " 1e-8 0 0 0 1 0 2 "));
    Expect("info sheet.x_t", 0, {});
    Expect("info wire.x_t", 1, {"velmar info: wire.x_t: 1 wire body not read"});
    EXPECT_NE(RunVelmar("convert wire.x_t out.stp", dir_)
                  .output.find("velmar convert: wire.x_t: 1 wire body not read\n"
                               "velmar convert: wire.x_t: the Parasolid reader failed and made no solid\n"),
              std::string::npos);
}

// A real file: a solid, a surface model, a wireframe model and three styled items. Every command
// that reads it tells the same and keeps the one rule of partial success: the output is written
// of what came in, and the run fails.
TEST_F(HostLeftOut, ASampleWithAWireframeAndColours) {
    const std::string sample = std::string(VELMAR_SAMPLES_DIR) + "/step/trj6_c1-ct-203.stp";
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "no sample files at " << VELMAR_SAMPLES_DIR;
    for (const std::string command : {"convert", "info", "draw"}) {
        const std::string out = command == "convert" ? " out.stp" : command == "draw" ? " out.png" : "";
        Expect(command + " '" + sample + "'" + out, 1,
               {"velmar " + command + ": " + sample + ": 1 wireframe model not read",
                "velmar " + command + ": warning: " + sample + ": 3 colours not read"});
        if (!out.empty()) {
            EXPECT_TRUE(std::filesystem::exists(Path(out.substr(1)))) << command;
        }
    }
    // convert counts the solid and the surface model apart, as info does.
    const HostRun convert = RunVelmar("convert '" + sample + "' out.sat", dir_);
    EXPECT_NE(convert.output.find("out.sat: SAT, 2 bodies, 1 distinct solid, 1 distinct surface model, "),
              std::string::npos)
        << convert.output;
    const HostRun info = RunVelmar("info out.sat", dir_);
    EXPECT_NE(info.output.find("bodies: 1 solid, 1 surface model\n"), std::string::npos) << info.output;
}

// A transmit file's attributes build nothing; they are told as the other readers tell theirs:
// samples/xt/Part1.x_t has three attributes of the colour definition ("SDL/TYSA_COLOUR", node 41 of
// the file: its attributes 31, 37 and 42) and others of its writer's own definitions.
TEST_F(HostLeftOut, TransmitAttributesAreCountedByKind) {
    const std::string sample = std::string(VELMAR_SAMPLES_DIR) + "/xt/Part1.x_t";
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "no sample files at " << VELMAR_SAMPLES_DIR;
    for (const char* out : {" out.stp", " out.sat", ""}) {
        const std::string command = *out ? "convert" : "info";
        const HostRun run = RunVelmar(command + " '" + sample + "'" + out, dir_);
        SCOPED_TRACE(command + out);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("velmar " + command + ": warning: " + sample + ": 3 colours not read\n"),
                  std::string::npos)
            << run.output;
        EXPECT_TRUE(std::regex_search(run.output, std::regex("velmar " + command +
                                                             ": warning: .*Part1\\.x_t: "
                                                             "[0-9]+ attributes of other kinds not read\n")))
            << run.output;
    }
}

// IGES colour definitions (entity 314) and properties (406) build nothing and are told so: the
// cube of samples/iges/Cube_10x10.igs has one of each in its directory, the bare surfaces of
// BUC50025.igs none.
TEST_F(HostLeftOut, IgesColoursAndPropertiesAreCounted) {
    const std::string samples = std::string(VELMAR_SAMPLES_DIR) + "/iges/";
    if (!std::filesystem::exists(samples + "Cube_10x10.igs"))
        GTEST_SKIP() << "no sample files at " << samples;
    Expect("info '" + samples + "Cube_10x10.igs'", 0,
           {"velmar info: warning: " + samples + "Cube_10x10.igs: 1 colour not read",
            "velmar info: warning: " + samples + "Cube_10x10.igs: 1 property not read"});
    Expect("info '" + samples + "BUC50025.igs'", 0, {});
    // Our own writer gives each body a colour definition: as many as the file's directory lists.
    Expect("convert --demo demo.igs", 0, {});
    std::istringstream lines(Read(Path("demo.igs")));
    int colours = 0;
    for (std::string line; std::getline(lines, line);)
        colours += line.size() >= 80 && line[72] == 'D' && std::stoi(line.substr(73, 7)) % 2 == 1 &&
                   std::stoi(line.substr(0, 8)) == 314;
    ASSERT_GT(colours, 0);
    Expect("info demo.igs", 0,
           {"velmar info: warning: demo.igs: " + std::to_string(colours) + " colours not read"});
}

// A surface model of several faces written as IGES trimmed surfaces, which carry no shell, is warned
// of at writing: samples/iges/BUC50025.igs is one surface model of 7 faces.
TEST_F(HostLeftOut, ASurfaceModelWrittenAsIgesIsWarnedOf) {
    const std::string sample = std::string(VELMAR_SAMPLES_DIR) + "/iges/BUC50025.igs";
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "no sample files at " << VELMAR_SAMPLES_DIR;
    const std::string warning =
        "velmar convert: warning: 1 surface model of several faces not written as one: "
        "IGES holds no shell of trimmed surfaces: a reader joins its faces again only "
        "where their edges meet within its tolerance";
    for (const char* options : {"", "--brep "}) {
        SCOPED_TRACE(options);
        const HostRun run = RunVelmar(std::string("convert ") + options + "'" + sample + "' out.igs", dir_);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("out.igs: IGES " + std::string(*options ? "B-rep" : "surfaces") +
                                  ", 1 body, 1 distinct surface model, "),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(warning + "\n"), std::string::npos) << run.output;
    }
    // Formats that keep the shell say nothing of it.
    for (const char* out : {"out.stp", "out.sat", "out.x_t"})
        Expect("convert '" + sample + "' " + out, 0, {});
}

} // namespace
