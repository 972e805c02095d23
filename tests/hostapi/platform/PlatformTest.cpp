/*
 * Covers small platform services that need no fixture: text looked up by number in a module,
 * conversion between CP1251 and UTF-8, message boxes that are recorded instead of shown, and file
 * deletion. The record of boxes, the answer function and the echo switch are shared by the whole
 * process, so the message box tests clear the record before they start.
 */
#include "hostapi/platform/Files.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/ResourceModule.h"
#include "hostapi/platform/Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The module on the next line is given the entry count by hand, so the 2 must follow any change to
// this table.
const StringTableEntry table[] = {{7, "seven"}, {1301, "Ошибка записи в файл"}};
const HINSTANCE__ module{"test", table, 2};

TEST(PlatformResourceText, FoundByNumberEmptyOtherwise) {
    EXPECT_STREQ(ItResId(7, 0, &module).c_str(), "seven");
    // An unknown number or a null module gives an empty text rather than a null pointer, while
    // FindResourceText reports the same miss as null.
    ItResId missing(8, 0, &module);
    EXPECT_STREQ(static_cast<char*>(missing), "");
    EXPECT_STREQ(ItResId(7, 0, nullptr).c_str(), "");
    EXPECT_EQ(FindResourceText(&module, 8), nullptr);
}

TEST(PlatformResourceText, RussianTextsAreCp1251AndShownAsUtf8) {
    // Copied into a string because the ItResId is a temporary that is gone at the end of this
    // statement.
    const std::string text = ItResId(1301, 0, &module).c_str();
    ASSERT_EQ(text.size(), 20u); // one byte per letter
    EXPECT_EQ(static_cast<unsigned char>(text[0]), 0xCE);
    // Expected bytes are written as escapes so that they don't depend on the encoding of this
    // source. The 17 letters take two bytes each and the 3 spaces one: 37 in all.
    EXPECT_EQ(velmar::platform::Cp1251ToUtf8(text), "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0 "
                                                    "\xD0\xB7\xD0\xB0\xD0\xBF\xD0\xB8\xD1\x81\xD0\xB8 "
                                                    "\xD0\xB2 \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB");
}

TEST(PlatformResourceText, TypedUtf8BecomesCp1251) {
    using velmar::platform::Utf8ToCp1251;
    EXPECT_EQ(Utf8ToCp1251("\xD0\x92\xD0\xB0\xD0\xBB 5"), "Вал 5");
    // The literals are split before "b" because b is a hex digit, and "\xACb" would be read as one
    // longer escape.
    EXPECT_EQ(Utf8ToCp1251("a\xE2\x82\xAC"
                           "b"),
              "a\x88"
              "b"); // the euro sign has a CP1251 form
    // The three bytes of the one letter give a single "?", and the stray byte gives its own.
    EXPECT_EQ(Utf8ToCp1251("a\xE4\xB8\xAD"
                           "b\xFF"),
              "a?b?"); // a CJK letter and a stray byte
    const std::string all = [] {
        std::string text;
        // The counter is an int; an unsigned char could not pass 0xFF and the loop would not end.
        for (int c = 0xC0; c <= 0xFF; ++c) text += static_cast<char>(c);
        return text;
    }();
    EXPECT_EQ(Utf8ToCp1251(velmar::platform::Cp1251ToUtf8(all)), all);
}

TEST(PlatformMessageBoxes, RecordedAndAnswered) {
    using namespace velmar::platform;
    SetMessageBoxEcho(false);
    ClearMessageBoxes();
    EXPECT_EQ(MessageBoxExA(nullptr, "text", "caption", MB_ICONERROR, 0), IDOK);
    // The answer function gets the finished record, so it can decide by style: the yes/no box is
    // answered with IDNO.
    SetMessageBoxAnswerer([](const MessageBoxRecord& box) { return box.style == MB_YESNO ? IDNO : IDOK; });
    EXPECT_EQ(MessageBoxExA(nullptr, "ask", nullptr, MB_YESNO, 0), IDNO);
    // An empty function removes the answerer.
    SetMessageBoxAnswerer({});
    ASSERT_EQ(RecordedMessageBoxes().size(), 2u);
    EXPECT_EQ(RecordedMessageBoxes()[0].text, "text");
    EXPECT_EQ(RecordedMessageBoxes()[0].caption, "caption");
    EXPECT_EQ(RecordedMessageBoxes()[0].style, MB_ICONERROR);
    EXPECT_EQ(RecordedMessageBoxes()[1].caption, "");
    ClearMessageBoxes();
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    // Echo is switched back on because the next test reads what is echoed.
    SetMessageBoxEcho(true);
}

// Nobody sees an echoed box: it names who asked, and for a question the answer taken.
TEST(PlatformMessageBoxes, EchoNamesCallerAndAnswer) {
    using namespace velmar::platform;
    ClearMessageBoxes();
    SetMessageBoxAnswerer([](const MessageBoxRecord&) { return IDNO; });
    testing::internal::CaptureStderr();
    MessageBoxExA(nullptr, "note", "caption", MB_OK, 0);
    MessageBoxExA(nullptr, "ask", nullptr, MB_YESNO, 0);
    // The box without a caption is headed "[message]". The answer is added to the yes/no box
    // alone, although the answerer returned IDNO for both.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[caption] note\n[message] ask [No]\n");
    ClearMessageBoxes();
}

TEST(PlatformFiles, DeleteFileDeletesFilesOnly) {
    // The process number keeps test processes running at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("velmar_platform_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "sub");
    const auto file = dir / "a.txt";
    std::ofstream(file) << "x";
    EXPECT_NE(DeleteFileA(file.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    // The file is already gone, so a second deletion fails. The empty directory and the null name
    // below are refused too.
    EXPECT_EQ(DeleteFileA(file.c_str()), 0);
    EXPECT_EQ(DeleteFileA((dir / "sub").c_str()), 0);
    EXPECT_EQ(DeleteFileA(nullptr), 0);
    std::filesystem::remove_all(dir);
}

} // namespace
