// velmar print end to end, in a store of its own: printers added and listed, documents printed to
// a printer file and to the printer's spool, and to a picture; read back by poppler and libemf2svg.
#include "hostapi/win/GdiFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using velmar::test::RunCommand;

const std::string plate = std::string(VELMAR_TEST_DATA) + "/pagescope/plate.vdoc";
const std::string bolt = std::string(VELMAR_TEST_DATA) + "/pagescope/bolt.vdoc";

class PrintCommandTest : public velmar::test::GdiFixture {
protected:
    int Velmar(const std::string& args) {
        const std::string command = "VELMAR_HOME='" + File("store") + "' " + VELMAR_BINARY + " " + args +
                                    " >'" + File("out.txt") + "' 2>&1";
        return WEXITSTATUS(std::system(command.c_str()));
    }
    std::string Said() { return RunCommand("cat '" + File("out.txt") + "'"); }
    static int Pages(const std::string& pdf) {
        const std::string info = RunCommand("pdfinfo '" + pdf + "'");
        const std::size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }
};

TEST_F(PrintCommandTest, PrintersDocumentsAndPictures) {
    // Without any printer the page data would have to be typed in: nothing is printed.
    EXPECT_NE(Velmar("print " + plate + " -o " + File("none.pdf")), 0);
    ASSERT_EQ(Velmar("print --add-printer Office --page 100x50 --dpi 254 --default"), 0);
    ASSERT_EQ(Velmar("print --add-printer Wide --page 200x50 --dpi 254 --port COM2:"), 0);
    ASSERT_EQ(Velmar("print --printers"), 0);
    EXPECT_NE(Said().find("Office (default): velmarpdf on LPT1:, 100x50 mm"), std::string::npos) << Said();

    // plate has two 100 x 50 sheets, bolt one: three pages of 100 x 50 mm, twice.
    const std::string pdf = File("job.pdf");
    ASSERT_EQ(Velmar("print " + plate + " " + bolt + " --copies 2 -o " + pdf), 0) << Said();
    EXPECT_EQ(Pages(pdf), 6);
    EXPECT_NE(RunCommand("pdfinfo '" + pdf + "'").find("283.465 x 141.732 pts"), std::string::npos);

    // On the wide printer each sheet still starts a page of its own; without -o the job spools.
    ASSERT_EQ(Velmar("print " + plate + " --printer Wide"), 0) << Said();
    const std::string spooled = File("store") + "/spool/Wide-1.pdf";
    EXPECT_NE(Said().find(spooled), std::string::npos) << Said();
    EXPECT_EQ(Pages(spooled), 2);
    EXPECT_NE(RunCommand("pdfinfo '" + spooled + "'").find("566.929 x 141.732 pts"), std::string::npos);

    const std::string emf = File("job.emf");
    ASSERT_EQ(Velmar("print " + plate + " " + bolt + " -o " + emf), 0) << Said();
    EXPECT_NE(RunCommand("emf2svg-conv -v -i '" + emf + "' -o '" + File("job.svg") + "'").find("EMR_HEADER"),
              std::string::npos);
    EXPECT_NE(Velmar("print " + plate + " -o " + File("job.txt")), 0);
    EXPECT_EQ(Velmar("print --help"), 0);
}

TEST_F(PrintCommandTest, TextDocumentsPageByPage) {
    ASSERT_EQ(Velmar("print --add-printer Office --page 100x60 --dpi 254 --default"), 0);
    // Three pages numbered from 3.
    const std::string notes = File("notes.vdoc");
    std::ofstream(notes) << "velmar-document 1\ntype text\nname \"notes\"\nfirst-sheet 3\npage 100 60\n"
                            "text \"First\"\npage\ntext \"Second\"\npage\ntext \"Third\"\n";
    const std::string pdf = File("text.pdf");
    ASSERT_EQ(Velmar("print --text " + notes + " --pages 4-9 --scale 0.5 --origin 10,0 -o " + pdf), 0) << Said();
    EXPECT_EQ(Pages(pdf), 2);
    EXPECT_EQ(RunCommand("pdftotext '" + pdf + "' - | tr -s '\\n\\f' ' '"), "Second Third ");
    // The even printed numbers: page 4 alone, spooled.
    ASSERT_EQ(Velmar("print --text " + notes + " --parity even --copies 2"), 0) << Said();
    EXPECT_NE(Said().find("/spool/Office-1.pdf: 2 pages on Office"), std::string::npos) << Said();
    // No such page, a drawing, a picture: refused.
    EXPECT_NE(Velmar("print --text " + notes + " --pages 9"), 0);
    EXPECT_NE(Said().find("nothing was printed"), std::string::npos) << Said();
    EXPECT_NE(Velmar("print --text " + plate), 0);
    EXPECT_NE(Velmar("print --text " + notes + " -o " + File("text.emf")), 0);
}

} // namespace
