/*
 * Checks how typed options get their values and how these are kept between runs, then the profile
 * functions that read and write INI text. An option takes its default from a numbered string of
 * its module; ReadOptions replaces it with stored text that parses, and WriteOptions saves what
 * was changed. Stored values are filed under module name, section and key, so a new container over
 * the same module sees what an earlier one wrote. The profile tests cover lookup, lists cut to a
 * buffer, deletion and damaged input.
 */
#include "hostapi/PlatformFixture.h"
#include "hostapi/platform/ItOptionContainer.h"
#include "hostapi/platform/KeyFile.h"
#include "hostapi/platform/Profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

using namespace velmar::platform;

// Default texts by string number: "NO" is read as false for the BOOL item 7007, and "4" as the
// integer 4 for 7008.
const StringTableEntry viewStrings[] = {{7006, "0"}, {7007, "NO"}, {7008, "4"}};
const StringTableEntry printStrings[] = {{7601, "YES"}, {7602, "25"}};

// A container laid out as the modules lay theirs out: the items are members between the base and
// the end marker.
struct ViewOptions : ItOptionContainer {
    // The base is told how many items follow, so the 4 has to change along with the members. An
    // item is given its section, its key and the string number of its default; flags names string
    // 0 and starts at 0.
    explicit ViewOptions(const HINSTANCE__* module)
        : ItOptionContainer(4), colour(12020, 12048, 7006, false, module), thin(12020, 12049, 7007, false, module),
          raster(12020, 12050, 7008, false, module), flags(12020, 12042, 0, false, module) {}
    ItCfg_<int> colour;
    ItBOOLCfg thin;
    ItCfg_<int> raster;
    ItCfg_<unsigned long> flags;
    // Keep this member last. Members are constructed in declaration order, so an item declared
    // after it would lie outside the span from base to marker.
    EndContainer end;
};

struct PrintOptions : ItOptionContainer {
    explicit PrintOptions(const HINSTANCE__* module)
        : ItOptionContainer(2), snap(12020, 12046, 7601, false, module), percent(12020, 12047, 7602, false, module) {}
    ItBOOLCfg snap;
    ItCfg_<int> percent;
    EndContainer end;
};

class Options : public PlatformFixture {
protected:
    // The module name becomes the first part of the stored section, as in "viewDLL\12020".
    HINSTANCE__ view{"viewDLL", viewStrings, std::size(viewStrings)};
    HINSTANCE__ print{"printDLL", printStrings, std::size(printStrings)};
};

TEST_F(Options, DefaultsFromTheModulesStringTable) {
    ViewOptions options(&view);
    ASSERT_EQ(options.Items().size(), 4u);
    // Nothing has been stored yet, so the values come from the string table.
    options.ReadOptions(nullptr);
    EXPECT_EQ(options.colour.Value(), 0);
    EXPECT_FALSE(options.thin.Value());
    EXPECT_EQ(options.raster.Value(), 4);
    EXPECT_EQ(options.raster.state & ItOptionItem::atDefault, ItOptionItem::atDefault);
    EXPECT_EQ(options.flags.Value(), 0u);
    // An item made outside any container stands alone.
    ItCfg_<int> alone(12020, 12048, 7006, false, &view);
    // The loose item was built after the container was complete, and the count stays at 4.
    EXPECT_EQ(options.Items().size(), 4u);
}

TEST_F(Options, WrittenValuesSurviveAReload) {
    {
        // This container is destroyed before the next one is made, so values can pass between them
        // only through the store.
        ViewOptions options(&view);
        options.ReadOptions(nullptr);
        options.colour = 3;
        options.thin = true;
        options.raster.SetValue(4); // unchanged: not marked
        // The top bit of the 32-bit word is set, so the value would change if it were stored or
        // read back as a signed int.
        options.flags = 0xFFFFF71Ful;
        EXPECT_TRUE(options.colour.state & ItOptionItem::modified);
        EXPECT_FALSE(options.colour.state & ItOptionItem::atDefault);
        EXPECT_FALSE(options.raster.state & ItOptionItem::modified);
        EXPECT_TRUE(options.WriteOptions(nullptr));
        // Writing clears the modified mark, leaving the item in step with the store.
        EXPECT_FALSE(options.colour.state & ItOptionItem::modified);
    }
    ViewOptions again(&view);
    again.ReadOptions(nullptr);
    EXPECT_EQ(again.colour.Value(), 3);
    EXPECT_TRUE(again.thin.Value());
    EXPECT_EQ(again.raster.Value(), 4);
    EXPECT_EQ(again.flags.Value(), 0xFFFFF71Ful);
    EXPECT_FALSE(again.colour.state & ItOptionItem::atDefault);
    // The store is a readable text file: section 12020 of each module.
    KeyFile file;
    ASSERT_TRUE(file.Load(Path("options.ini")));
    ASSERT_NE(file.Find("viewDLL\\12020", "12049"), nullptr);
    EXPECT_EQ(*file.Find("viewDLL\\12020", "12049"), "YES");
    // raster was set to the 4 it already had, was not marked, and so was not written. The reload
    // above took its 4 from the string table.
    EXPECT_EQ(file.Find("viewDLL\\12020", "12050"), nullptr);
}

TEST_F(Options, TwoModulesEqualKeysNeverCollide) {
    ViewOptions viewOptions(&view);
    PrintOptions printOptions(&print);
    viewOptions.ReadOptions(nullptr);
    printOptions.ReadOptions(nullptr);
    // Key 12049 is thin lines in one module; key 12046 snap to nodes in the other.
    viewOptions.thin = true;
    printOptions.snap = false;
    printOptions.percent = 40;
    viewOptions.WriteOptions(nullptr);
    printOptions.WriteOptions(nullptr);
    // Probes the other module's key: printDLL has just stored 12046, yet the same section and key
    // under viewDLL is still at its default.
    ItBOOLCfg viewKey12046(12020, 12046, 0, false, &view);
    viewKey12046.Load();
    EXPECT_TRUE(viewKey12046.state & ItOptionItem::atDefault);
    PrintOptions printAgain(&print);
    printAgain.ReadOptions(nullptr);
    EXPECT_FALSE(printAgain.snap.Value());
    EXPECT_EQ(printAgain.percent.Value(), 40);
    ItBOOLCfg printKey12049(12020, 12049, 0, false, &print);
    // Load returns false because nothing is stored under this module for the key, although viewDLL
    // has a value there.
    EXPECT_FALSE(printKey12049.Load());
}

TEST_F(Options, StoredTextThatDoesNotParseKeepsTheDefault) {
    // Written as raw text, past the typed items, to put something in the store that an int item
    // cannot read.
    ASSERT_TRUE(WriteOption("printDLL", 12020, 12047, "twenty"));
    ASSERT_TRUE(WriteOption("printDLL", 12020, 12046, "no"));
    PrintOptions options(&print);
    options.ReadOptions(nullptr);
    EXPECT_EQ(options.percent.Value(), 25);
    // Lower-case "no" is understood, and it overrides the default "YES".
    EXPECT_FALSE(options.snap.Value());
    int value = 0;
    // Blanks around a number are accepted. Empty text, trailing characters as in "1e3" and a
    // number too large for int are refused.
    const std::pair<const char*, bool> ints[] = {{"12", true}, {" -7 ", true}, {"", false}, {"1e3", false},
                                                 {"99999999999", false}};
    for (const auto& [text, ok] : ints) EXPECT_EQ(ParseOptionValue(text, value), ok) << text;
    unsigned long word = 0;
    EXPECT_TRUE(ParseOptionValue("-2273", word));
    // A negative text wraps at 32 bits: 4294967296 - 2273 = 4294965023, which is 0xFFFFF71F, even
    // where unsigned long is wider.
    EXPECT_EQ(word, 0xFFFFF71Ful);
    double real = 0;
    EXPECT_TRUE(ParseOptionValue(OptionText(0.1), real));
    // Compared exactly, so OptionText has to write enough digits to give back the same double.
    EXPECT_EQ(real, 0.1);
}

class Profile : public PlatformFixture {};

TEST_F(Profile, ValuesSectionsAndKeysWithCutLists) {
    ASSERT_TRUE(WriteProfileStringA("windows", "device", "PDF,pdfdrv,FILE:"));
    ASSERT_TRUE(WriteProfileStringA("DEVICES", "PDF", "pdfdrv,FILE:"));
    ASSERT_TRUE(WriteProfileStringA("DEVICES", "Плоттер", "hpgl,LPT1:"));
    char buf[64];
    // Section and key are matched without regard to case. The count of 16 leaves the terminator
    // out.
    EXPECT_EQ(GetProfileStringA("WINDOWS", "Device", "", buf, sizeof buf), 16u);
    EXPECT_STREQ(buf, "PDF,pdfdrv,FILE:");
    // The default is cut like a stored value: a size of 3 leaves room for two characters and the
    // terminator.
    EXPECT_EQ(GetProfileStringA("windows", "none", "dflt", buf, 3), 2u);
    EXPECT_STREQ(buf, "df");
    // Key list: "PDF\0Плоттер\0\0".
    EXPECT_EQ(GetProfileStringA("DEVICES", nullptr, "", buf, sizeof buf), 12u);
    // The length is given explicitly because the list contains zero bytes. It is 4 bytes for "PDF"
    // and 8 for the second name, with their terminators; the closing zero is not counted.
    EXPECT_EQ(std::string(buf, 12), std::string("PDF\0Плоттер\0", 12));
    EXPECT_EQ(buf[12], '\0');
    // Cut to 6 bytes: "PDF\0П" then the two terminators.
    EXPECT_EQ(GetProfileStringA("DEVICES", nullptr, "", buf, 7), 5u);
    EXPECT_EQ(std::string(buf, 7), std::string("PDF\0П\0\0", 7));
    // A first name that fills the buffer leaves no room for any of the next one.
    char small[6];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(GetProfileStringA("DEVICES", nullptr, "", small, 5), 3u);
    // Size 5 holds "PDF" and two terminators. The sixth byte keeps its 'x', which shows that
    // nothing was written past the given size.
    EXPECT_EQ(std::string(small, 6), std::string("PDF\0\0x", 6));
    // A null section name lists the sections: "windows" and "DEVICES" take 8 bytes each with their
    // terminators.
    EXPECT_EQ(GetProfileStringA(nullptr, nullptr, "", buf, sizeof buf), 16u);
    EXPECT_EQ(std::string(buf, 16), std::string("windows\0DEVICES\0", 16));
    // A null value deletes the key, and a null key, further down, deletes the whole section.
    ASSERT_TRUE(WriteProfileStringA("DEVICES", "PDF", nullptr));
    EXPECT_EQ(GetProfileStringA("DEVICES", "PDF", "-", buf, sizeof buf), 1u);
    ASSERT_TRUE(WriteProfileStringA("DEVICES", nullptr, nullptr));
    EXPECT_EQ(GetProfileStringA("DEVICES", nullptr, "", buf, sizeof buf), 0u);
}

TEST_F(Profile, PrivateFilesIntegersAndOddText) {
    const std::string file = Path("own.ini");
    ASSERT_TRUE(WritePrivateProfileStringA("s", "n", "42", file.c_str()));
    // The value holds characters that have a meaning in the file itself (equals sign, backslash,
    // line break, brackets) and has to come back unchanged.
    ASSERT_TRUE(WritePrivateProfileStringA("s", "odd", "a=b\\c\n[d]", file.c_str()));
    EXPECT_EQ(GetPrivateProfileIntA("s", "n", 5, file.c_str()), 42u);
    EXPECT_EQ(GetPrivateProfileIntA("s", "x", 5, file.c_str()), 5u);
    EXPECT_EQ(GetProfileIntA("s", "n", 5), 5u); // the host's profile is another file
    char buf[32];
    GetPrivateProfileStringA("s", "odd", "", buf, sizeof buf, file.c_str());
    EXPECT_STREQ(buf, "a=b\\c\n[d]");
    // A damaged file: lines that mean nothing are skipped.
    std::ofstream(Path("bad.ini"), std::ios::binary) << "garbage\n=\n[s\nk=v\n[s]\nk=\\x4\nk2=\\xZZ\n";
    GetPrivateProfileStringA("s", "k", "", buf, sizeof buf, Path("bad.ini").c_str());
    // The value comes from the closed [s] header, not the v that follows the unclosed one. An
    // escape with missing or invalid hex digits is kept as literal text.
    EXPECT_STREQ(buf, "\\x4");
    GetPrivateProfileStringA("s", "k2", "", buf, sizeof buf, Path("bad.ini").c_str());
    EXPECT_STREQ(buf, "\\xZZ");
}

} // namespace
