// Numbered text files: look-ups by number and the trimming of the found text.
#include "TabqueryFixture.h"

#include <cstring>

namespace {

class NumberedFile : public TabqueryTest {};

TEST_F(NumberedFile, LooksUpLinesByNumberAndTrimsTheirText) {
    const std::string longText(300, 'w');
    const int file = OPENTEXTFILE(Write("texts.txt", "7 : seven\r\n12: twelve  \n12: second twelve\r"
                                                     "abc: zero\n:colon only\n3:    \n4:\n  -5:minus five\n\r"
                                                     "20 and more: twenty\n30:" +
                                                         longText + "\n31: last")
                                       .c_str());
    ASSERT_NE(file, 0);
    struct Case {
        int number;
        const char* text; // null: not found
    };
    const Case cases[] = {
        {7, "seven"},   {12, "twelve"}, {0, "zero"},  {3, " "},  {4, ""},
        {-5, "minus five"}, {20, "twenty"}, {31, "last"}, {8, nullptr},
    };
    for (const Case& c : cases) {
        char buffer[256];
        std::strcpy(buffer, "untouched");
        EXPECT_EQ(READSTRFROMTEXTFILE(file, buffer, c.number), c.text ? 1 : 0) << c.number;
        EXPECT_STREQ(buffer, c.text ? c.text : "untouched") << c.number;
    }
    // A long line gives at most 253 characters of text; its rest is a line of its own.
    char buffer[256];
    ASSERT_EQ(READSTRFROMTEXTFILE(file, buffer, 30), 1);
    EXPECT_EQ(std::string(buffer), std::string(254 - 3, 'w'));
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(CLOSETEXTFILE(file), 1);
    EXPECT_EQ(CLOSETEXTFILE(file), 0);
    EXPECT_EQ(READSTRFROMTEXTFILE(file, buffer, 7), 0);
}

TEST_F(NumberedFile, AMissingFileShows131WithItsPath) {
    const std::string path = folder + "/missing.txt";
    EXPECT_EQ(OPENTEXTFILE(path.c_str()), 0);
    std::string expected = "Файл %s \nне найден";
    expected.replace(expected.find("%s"), 2, path);
    EXPECT_EQ(Shown(), std::vector<std::string>{expected});
    // A folder exists but cannot be read: refused without a message.
    EXPECT_EQ(OPENTEXTFILE(folder.c_str()), 0);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(CLOSETEXTFILE(0), 0);
}

} // namespace
