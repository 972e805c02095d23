#include "SatFields.h"

#include "solidport/sat/ACISLaw.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads one law field and writes it back; failed tells whether reading failed the stream.
std::string RoundTrip(const std::string& text, bool& none, bool& failed) {
    SatFieldReader reader(text + "#", 500);
    std::unique_ptr<ACISLaw> law(ReadLaw(*reader));
    none = !law;
    failed = reader.file.data.fail();
    SatFieldWriter writer(500);
    WriteLaw(*writer, law.get());
    return writer.Text();
}

} // namespace

TEST(ACISLaw, FieldsComeBackAsRead) {
    const struct {
        const char* text;
        bool none;
        bool failed;
        const char* written;
    } cases[] = {
        {"8 null_law\n\t", true, false, "8 null_law\n\t"},
        {"9 null_law10\n\t", false, false, nullptr},
        {"3 abc0\n\t", false, false, nullptr},
        {"0 0\n\t", false, false, nullptr},
        {"-4 1\n\t0 \n\t", false, false, nullptr},
        // A prefixed curve keyword in a wire; a kind length outside 1..99 ends its item at once, and
        // what follows is no longer the law's.
        {"1 x2\n\t4 WIRE\n\t1\n\tmy-straight 0 0 0 1 0 0 I I 0 1 F 0 I \n\t100 EDGE\n\t", false, false,
         "1 x2\n\t4 WIRE\n\t1\n\tmy-straight 0 0 0 1 0 0 I I 0 1 F 0 I \n\t100 "},
        {"1 x1\n\t4 wire\n\t0\n\t", false, true, nullptr},
    };
    for (const auto& c : cases) {
        bool none = false, failed = false;
        const std::string written = RoundTrip(c.text, none, failed);
        EXPECT_EQ(none, c.none) << c.text;
        EXPECT_EQ(failed, c.failed) << c.text;
        if (!c.failed) {
            EXPECT_EQ(written, c.written ? c.written : c.text);
        }
    }
}

// Written back, the sub-records inside a law are numbered as a reader of the output numbers them.
TEST(ACISLaw, SubRecordsInsideKeepTheNumbering) {
    SatFieldReader reader(
        "0 1\n\t4 EDGE\n\tintcurve forward { exactcur full nullbs 0 null_surface null_surface nullbs "
        "nullbs I I 0 0 0 F 0 F 1 } I I 0 1\n\t#",
        500);
    std::unique_ptr<ACISLaw> law(ReadLaw(*reader));
    ASSERT_TRUE(law);
    EXPECT_EQ(law->records.size(), 1u);
    SatFieldWriter writer(500);
    WriteLaw(*writer, law.get());
    EXPECT_EQ((*writer).subRecordCounter, 1);
}
