// The host program: its convert command on the built-in model, the STL files read back by Open
// CASCADE's STL reader (and by admesh where it is installed), and its progress bar's cancel.
#include "FrameFixture.h"
#include "host/DemoModelForms.h"
#include "host/LogMessages.h"
#include "host/TerminalProgress.h"
#include "hostapi/platform/Text.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESModel.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <TopExp_Explorer.hxx>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double deflection = 0.01; // the STL deflection asked for, mm

const double modelVolume = demo_model::volume;
const double modelArea = demo_model::area;
using demo_model::MeshVolume;

std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
        if (pclose(pipe) != 0) output = "FAILED: " + output;
    }
    return output;
}

class HostConvert : public TempFolderTest {};

TEST_F(HostConvert, DemoModelToBinaryAndTextSTLReadBackByOpenCascade) {
    for (const char* option : {"", "--text "}) {
        const std::string out = Path(*option ? "text.stl" : "binary.stl");
        const std::string said =
            RunCommand(std::string(VELMAR_BINARY) + " convert --deflection 0.01 " + option + "--demo " + out);
        ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said;
        EXPECT_NE(said.find(*option ? "STL text, deflection 0.01 mm" : "STL binary, deflection 0.01 mm"),
                  std::string::npos)
            << said;

        Handle(Poly_Triangulation) mesh = RWStl::ReadFile(out.c_str());
        ASSERT_FALSE(mesh.IsNull()) << out;
        EXPECT_GT(mesh->NbTriangles(), 1000);
        EXPECT_NEAR(MeshVolume(mesh), modelVolume, modelArea * deflection) << out;

        if (RunCommand("command -v admesh").rfind("FAILED", 0) == 0) continue;
        const std::string report = RunCommand("admesh " + out);
        const std::size_t at = report.find("Volume");
        ASSERT_NE(at, std::string::npos) << report;
        double volume = 0;
        std::sscanf(report.c_str() + report.find(':', at) + 1, "%lf", &volume);
        EXPECT_NEAR(volume, modelVolume, modelArea * deflection) << report;
    }
}

TEST_F(HostConvert, DemoModelThroughSATKeepsEverySolidValid) {
    const std::string velmar = VELMAR_BINARY, sat = Path("m.sat");
    const std::string made = RunCommand(velmar + " convert --demo " + sat);
    ASSERT_EQ(made.rfind("FAILED", 0), std::string::npos) << made;
    const std::string info = RunCommand(velmar + " info " + sat);
    ASSERT_EQ(info.rfind("FAILED", 0), std::string::npos) << info;
    // The table after the file's lines: a title and six lumps.
    const std::string table = info.substr(info.find("\nbody ") + 1);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 6) << info;
    double total = 0;
    std::istringstream rows(table.substr(table.find('\n') + 1));
    for (std::string line; std::getline(rows, line);) total += std::stod(line.substr(line.rfind(' ') + 1));
    EXPECT_NEAR(total, modelVolume, 1e-6 * modelVolume);
}

TEST_F(HostConvert, FailuresExitNonZeroWithTheReason) {
    const std::string velmar = VELMAR_BINARY;
    EXPECT_NE(RunCommand(velmar + " convert --demo " + Path("m.unknown") + " 2>&1").find("no writer"),
              std::string::npos);
    EXPECT_NE(
        RunCommand(velmar + " convert " + Path("none.sat") + " " + Path("m.stl") + " 2>&1").find("FAILED"),
        std::string::npos);
    EXPECT_NE(RunCommand(velmar + " convert --demo " + Path("missing/m.stl") + " 2>&1").find("cannot write"),
              std::string::npos);
}

TEST_F(HostConvert, DemoHelpWritesNoFiles) {
    const std::string output = RunCommand("cd " + Path("") + " && " + VELMAR_BINARY + " demo --help");
    EXPECT_NE(output.find("Usage: velmar demo"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::is_empty(Path("")));
}

// A reader that answers false but delivers solids: info lists them and convert writes them, both
// name the log and exit non-zero.
TEST_F(HostConvert, PartialImportShowsAndWritesWhatCameIn) {
    const std::string velmar = VELMAR_BINARY;
    std::filesystem::copy_file(std::string(VELMAR_TEST_DATA) + "/sat/partial_import.sat", Path("part.sat"));
    const std::string info = RunCommand(velmar + " info " + Path("part.sat") + " 2>&1");
    EXPECT_EQ(info.rfind("FAILED", 0), 0u) << info;
    EXPECT_NE(info.find("942.477796"), std::string::npos) << info; // pi 5^2 12, the cylinder of the file
    EXPECT_NE(info.find(Path("part.sat.log")), std::string::npos) << info;
    const std::string convert =
        RunCommand(velmar + " convert " + Path("part.sat") + " " + Path("part.stl") + " 2>&1");
    EXPECT_EQ(convert.rfind("FAILED", 0), 0u) << convert;
    EXPECT_NE(convert.find(Path("part.sat.log")), std::string::npos) << convert;
    EXPECT_TRUE(std::filesystem::exists(Path("part.stl")));
}

} // namespace

namespace {

TEST(HostProgress, CtrlCCancelsWhileTheBarIsInstalled) {
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    {
        TerminalProgress progress;
        progress.Start(10, 1, "x");
        EXPECT_TRUE(progress.Step(1));
        std::raise(SIGINT);
        EXPECT_TRUE(progress.IsCancelled());
        EXPECT_FALSE(progress.Step(1));
    }
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    TerminalProgress next;
    EXPECT_FALSE(next.IsCancelled());
}

// A Ctrl-C that the job does not answer stops the run by force early enough that removing its
// temporary files and leaving still end it within the promised second: the timer the kernel holds
// after the Ctrl-C, read in a child that the stop would otherwise end.
TEST(HostProgress, AnUnansweredCtrlCIsForcedWellWithinASecond) {
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallInterrupt();
        std::raise(SIGINT);
        itimerval left{};
        getitimer(ITIMER_REAL, &left);
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        const long microseconds = left.it_value.tv_sec * 1000000L + left.it_value.tv_usec;
        _exit(write(channel[1], &microseconds, sizeof microseconds) == sizeof microseconds ? 0 : 1);
    }
    close(channel[1]);
    long microseconds = -1;
    ASSERT_EQ(read(channel[0], &microseconds, sizeof microseconds), ssize_t(sizeof microseconds));
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GT(microseconds, 0);
    EXPECT_LE(microseconds, 800000);
}

// The lines IGES import formats in its code reach the terminal in English alone, their values
// carried over; the log keeps them in the system's code page.
TEST(HostEnglish, IgesImportLinesOfItsCode) {
    const struct {
        const char* logged; // UTF-8 here, code page 1251 in the log
        const char* english;
    } cases[] = {
        {u8"Обрезанная поверхность (тип 144) в записи 37 не построена",
         "trimmed surface (type 144) at record 37 not made"},
        {u8"Твердое тело IGES (тип 186) в записи 1: 3 элементов не построено",
         "IGES solid (type 186) at record 1: 3 of its parts not made"},
        {u8"Масштаб вхождения подфигуры -2.5e-07 заменен на 1",
         "the scale -2.5e-07 of a subfigure instance is taken as 1"},
        {u8"Масштаб вхождения подфигуры nan заменен на 1",
         "the scale nan of a subfigure instance is taken as 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnglishMessage(velmar::platform::Utf8ToCp1251(c.logged)), c.english);
}

// The IGES modes as options: Open CASCADE's IGES reader finds the model's faces and area in each.
TEST_F(HostConvert, DemoModelToIGESInEachMode) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    struct {
        const char* options;
        const char* said;
        int faces; // the one-face torus is two halves as trimmed surfaces
    } cases[] = {{"", "IGES surfaces,", 21},
                 {"--subfigures ", "IGES surfaces, subfigures,", 21},
                 {"--brep ", "IGES B-rep,", 20},
                 {"--brep --subfigures ", "IGES B-rep, subfigures,", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string out = Path("model.igs");
        const std::string said =
            RunCommand(std::string(VELMAR_BINARY) + " convert " + c.options + "--demo " + out);
        ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        IGESControl_Reader reader;
        ASSERT_EQ(reader.ReadFile(out.c_str()), IFSelect_RetDone);
        reader.TransferRoots();
        int faces = 0;
        double area = 0;
        for (TopExp_Explorer it(reader.OneShape(), TopAbs_FACE); it.More(); it.Next()) {
            GProp_GProps props;
            BRepGProp::SurfaceProperties(it.Current(), props);
            area += props.Mass();
            ++faces;
        }
        EXPECT_EQ(faces, c.faces);
        EXPECT_NEAR(area, modelArea, 1e-6 * modelArea);
    }
}

// The Global section names the file a user asked for, by the path given, in its file-name and
// receiver fields (field 4 and 12, as Open CASCADE's reader of the section gives them), not the
// private folder it is written in first; run from the file's folder, by its name alone.
TEST_F(HostConvert, IgesGlobalSectionNamesTheFileAsGiven) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    const std::string folder = Path("");
    for (const bool relative : {false, true})
        for (const char* options : {"", "--brep "}) {
            SCOPED_TRACE(std::string(relative ? "relative " : "absolute ") + options);
            const std::string out = relative ? "part.igs" : Path("part.igs");
            const std::string said = RunCommand("cd '" + folder + "' && " + VELMAR_BINARY + " convert " +
                                                options + "--demo " + out);
            ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said;
            IGESControl_Reader reader;
            ASSERT_EQ(reader.ReadFile(Path("part.igs").c_str()), IFSelect_RetDone);
            const IGESData_GlobalSection& global = reader.IGESModel()->GlobalSection();
            ASSERT_FALSE(global.FileName().IsNull());
            ASSERT_FALSE(global.ReceiveName().IsNull());
            EXPECT_EQ(std::string(global.FileName()->ToCString()), out);
            EXPECT_EQ(std::string(global.ReceiveName()->ToCString()), out);
        }
}

} // namespace
