// File names in any script, as a user types them (UTF-8; the literals are u8, as the tests' own
// character set is the system's code page): a STEP header carries the name's own characters, and
// its product the name in the system's code page; an IGES Global section an ASCII form of them that
// the user is told of; a drawing's title block the name in the drawing's code page. Each is read
// back by an outside reader (Open CASCADE, poppler).
#include "host/HostRun.h"

#include <APIHeaderSection_MakeHeader.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESModel.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <StepBasic_Product.hxx>
#include <StepData_StepModel.hxx>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct Name {
    const char* script;
    const char* name; // UTF-8, as typed
    // The name as the system's code page (1251) holds it, in drawings and products: letters it
    // lacks as '?'.
    const char* inDrawing;
};

const Name kNames[] = {
    {"Cyrillic", u8"кронштейн № 1", u8"кронштейн № 1"},
    {"Cyrillic and Latin-1", u8"кронштейн № 1 (ü)", u8"кронштейн № 1 (?)"},
    {"Latin-1", u8"pièce été", "pi?ce ?t?"},
    {"CJK", u8"零件 図面", "?? ??"},
};

// The name back from the %XX form of a URI.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

class HostFileNames : public HostFolderTest {
protected:
    void SetUp() override {
        HostFolderTest::SetUp();
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    }
};

TEST_F(HostFileNames, AStepHeaderCarriesTheNamesOwnCharacters) {
    for (const Name& n : kNames) {
        SCOPED_TRACE(n.script);
        const std::string file = std::string(n.name) + ".stp";
        const HostRun run = RunVelmar("convert --demo '" + file + "'", dir_);
        ASSERT_EQ(run.status, 0) << run.output;
        STEPControl_Reader reader;
        ASSERT_EQ(reader.ReadFile(Path(file).c_str()), IFSelect_RetDone);
        APIHeaderSection_MakeHeader header(reader.StepModel());
        ASSERT_TRUE(header.IsDone());
        ASSERT_FALSE(header.Name().IsNull());
        EXPECT_EQ(std::string(header.Name()->ToCString()), file);
        // The file stays plain ASCII.
        for (const char c : Read(Path(file))) ASSERT_LT(static_cast<unsigned char>(c), 0x80);
        // The model, which has no structure of its own, is named after the file in the system's
        // code page, its product as Open CASCADE reads it; a letter the code page lacks is told.
        std::vector<std::string> products;
        const Handle(StepData_StepModel) model = reader.StepModel();
        for (Standard_Integer i = 1; i <= model->NbEntities(); ++i)
            if (const auto product = Handle(StepBasic_Product)::DownCast(model->Value(i)); !product.IsNull())
                products.push_back(product->Name()->ToCString());
        EXPECT_NE(std::find(products.begin(), products.end(), n.inDrawing), products.end());
        const bool changed = std::string(n.inDrawing) != n.name;
        EXPECT_EQ(run.output.find("velmar convert: warning: " + file + ": its product is named \"" +
                                  std::string(n.inDrawing) + "\"") != std::string::npos,
                  changed)
            << run.output;
    }
}

TEST_F(HostFileNames, AnIgesGlobalSectionHoldsAnAsciiFormTheUserIsToldOf) {
    for (const Name& n : kNames) {
        SCOPED_TRACE(n.script);
        const std::string file = std::string(n.name) + ".igs";
        const HostRun run = RunVelmar("convert --demo '" + file + "'", dir_);
        ASSERT_EQ(run.status, 0) << run.output;
        IGESControl_Reader reader;
        ASSERT_EQ(reader.ReadFile(Path(file).c_str()), IFSelect_RetDone);
        const IGESData_GlobalSection& global = reader.IGESModel()->GlobalSection();
        ASSERT_FALSE(global.FileName().IsNull());
        const std::string written = global.FileName()->ToCString();
        for (const char c : written) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << written;
        EXPECT_EQ(PercentDecoded(written), file);
        EXPECT_EQ(std::string(global.ReceiveName()->ToCString()), written);
        EXPECT_NE(
            run.output.find("velmar convert: warning: " + file +
                            ": an IGES file's strings are ASCII: its Global section names the file as \"" +
                            written + "\""),
            std::string::npos)
            << run.output;
    }
    // A name of ASCII alone is written as it is, without a word.
    const HostRun plain = RunVelmar("convert --demo 'part 100%.igs'", dir_);
    ASSERT_EQ(plain.status, 0) << plain.output;
    EXPECT_EQ(plain.output.find("warning"), std::string::npos) << plain.output;
    IGESControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(Path("part 100%.igs").c_str()), IFSelect_RetDone);
    EXPECT_EQ(std::string(reader.IGESModel()->GlobalSection().FileName()->ToCString()), "part 100%.igs");
}

// The title block names the model once turned into the drawing's code page: Cyrillic whole, a
// letter the code page lacks as '?', which the user is told of; poppler reads the text back.
TEST_F(HostFileNames, ADrawingsTitleBlockNamesTheModel) {
    for (const Name& n : kNames) {
        SCOPED_TRACE(n.script);
        const std::string model = std::string(n.name) + ".stp",
                          picture = std::string(u8"рис ") + n.name + ".pdf";
        ASSERT_EQ(RunVelmar("convert --demo '" + model + "'", dir_).status, 0);
        const HostRun run = RunVelmar("draw '" + model + "' '" + picture + "'", dir_);
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_TRUE(std::filesystem::exists(Path(picture))) << run.output;
        const HostRun text = [&] {
            HostRun r;
            const std::string command = "pdftotext '" + Path(picture) + "' - 2>/dev/null";
            if (FILE* pipe = popen(command.c_str(), "r")) {
                char buffer[4096];
                for (std::size_t k; (k = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                    r.output.append(buffer, k);
                r.status = pclose(pipe);
            }
            return r;
        }();
        ASSERT_EQ(text.status, 0);
        EXPECT_NE(text.output.find(n.inDrawing), std::string::npos) << text.output;
        const bool changed = std::string(n.inDrawing) != n.name;
        EXPECT_EQ(run.output.find("velmar draw: warning: the title block names the model \"" +
                                  std::string(n.inDrawing) + "\"") != std::string::npos,
                  changed)
            << run.output;
    }
}

} // namespace
