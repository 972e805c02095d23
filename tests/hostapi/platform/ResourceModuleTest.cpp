/*
 * Follows a resource module from registration to removal and then the functions that use its
 * strings. Constructing a module makes it findable by name and destroying it ends that, so its
 * owner sets how long lookups succeed. LoadStringA copies a string into a buffer, FormatText fills
 * in its arguments, and the message box and CombineText functions build on such numbered texts.
 * Message boxes are recorded and answered by queued answers, then by an answer function, then by
 * the default button.
 */
#include "hostapi/PlatformFixture.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/ResourceModule.h"
#include "hostapi/platform/TextFormat.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace velmar::platform;

// The numbers are not in ascending order, so a lookup must not rely on a sorted table.
const StringTableEntry strings[] = {
    {474, "Подраздел с номером %d\nуже имеется в данном разделе."},
    {526, "Подраздел с именем %s\nуже имеется в данном разделе"},
    {210, "%s (лист %d)"},
    {7325, "Принтер %s не готов"},
    {900, "%s и %s"},
};

// A module as a deliverable registers it: its strings, a dialog, a menu, accelerators, an RCDATA
// word list, a bitmap and a cursor.
std::unique_ptr<HINSTANCE__> MakeModule() {
    auto module = std::make_unique<HINSTANCE__>("printDLL", strings, std::size(strings));
    module->AddDialog({7560, "Подгонка масштаба документа",
                       {{111, "EDIT", ""}, {112, "msctls_updown32", ""}, {1, "BUTTON", "OK"}, {2, "BUTTON", "Отмена"}}});
    // The empty item is a separator, and the last item opens a popup with one entry of its own.
    module->AddMenu({7105, {{7146, "По&вернуть по часовой стрелке"}, {}, {0, "&Сервис", {{7152, "Вк&лючить"}}}}});
    // The cast is needed because a CP1251 letter is negative where char is signed; as a byte it is
    // 0xF7, the value looked up later.
    module->AddAccelerators({7104, {{FVIRTKEY | FCONTROL, 'P', 7141}, {FALT, static_cast<std::uint8_t>('ч'), 7112}}});
    module->AddRcData(7110, {7141, 7142, 0xFFFD, 0xFFFF});
    // Two pixels wide and one high, so two colour values follow.
    module->AddBitmap({7141, 2, 1, {0xFF000000, 0xFFFFFFFF}});
    module->AddCursor({7530, 1, 0, {7530, 2, 1, {0, 0}}});
    return module;
}

TEST(ResourceModule, FoundByNameWithEveryKindOfResource) {
    EXPECT_EQ(FindResourceModule("printDLL"), nullptr);
    {
        auto module = MakeModule();
        ASSERT_EQ(FindResourceModule("printDLL"), module.get());
        const DialogTemplate* dialog = module->FindDialog(7560);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->items.size(), 4u);
        ASSERT_NE(dialog->FindItem(2), nullptr);
        EXPECT_EQ(static_cast<unsigned char>(dialog->FindItem(2)->text[0]), 0xCE); // CP1251 "О"
        EXPECT_EQ(dialog->FindItem(3), nullptr);
        const MenuTemplate* menu = module->FindMenu(7105);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->items[1].IsSeparator());
        EXPECT_EQ(menu->items[2].popup[0].id, 7152u);
        // Flags and key must both match: the same 'P' without FCONTROL finds nothing and gives 0.
        EXPECT_EQ(module->FindAccelerators(7104)->Find(FVIRTKEY | FCONTROL, 'P'), 7141u);
        EXPECT_EQ(module->FindAccelerators(7104)->Find(FALT, 0xF7), 7112u);
        EXPECT_EQ(module->FindAccelerators(7104)->Find(FVIRTKEY, 'P'), 0u);
        EXPECT_EQ(module->FindRcData(7110)->back(), 0xFFFF);
        EXPECT_EQ(module->FindBitmap(7141)->pixels[1], 0xFFFFFFFFu);
        EXPECT_EQ(module->FindCursor(7530)->hotX, 1);
        EXPECT_EQ(module->FindDialog(7561), nullptr);
        EXPECT_EQ(module->FindIcon(7489), nullptr);
    }
    // The module was destroyed at the end of the block, which also removed its name.
    EXPECT_EQ(FindResourceModule("printDLL"), nullptr);
}

TEST(ResourceModule, LoadStringCutsAndTerminates) {
    HINSTANCE__ module("t", strings, std::size(strings));
    char buf[8];
    // Eight bytes hold seven characters and the terminator, and the cut can fall in the middle of
    // a word.
    EXPECT_EQ(LoadStringA(&module, 210, buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "%s (лис");
    // An unknown number empties the buffer, so text from the earlier call does not remain.
    EXPECT_EQ(LoadStringA(&module, 1, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    // With a size of 0 there is no room even for a terminator, and the result is 0.
    EXPECT_EQ(LoadStringA(&module, 210, buf, 0), 0);
}

TEST(TextFormat, ConversionsTakeOnlyArgumentsOfTheirKind) {
    struct Case {
        const char* format;
        std::string expected;
    };
    // A missing argument, or a text offered to %d, leaves its place empty. Unsupported conversions
    // and a lone % are copied as they stand, and a null format gives an empty text. 2.25 is
    // exactly halfway and prints as 2.2, padded to five characters.
    const std::string got[] = {
        FormatText("%s (лист %d)", {"деталь", 3}),
        FormatText("%s и %s", {"a"}),
        FormatText("%d%%", {"text"}),
        FormatText("%5.1f|%-4d|%x", {2.25, 7, 255}),
        FormatText("%n %p %", {1}),
        FormatText(nullptr, {}),
        FormatText("%ld", {-5}),
    };
    const char* const expected[] = {"деталь (лист 3)", "a и ", "%", "  2.2|7   |ff", "%n %p %", "", "-5"};
    for (std::size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(got[i], expected[i]) << i;
}

class MessageBoxes : public PlatformFixture {};

TEST_F(MessageBoxes, LoggedWithModuleNumberAndFormattedText) {
    HINSTANCE__ module("SpcDocsDLL", strings, std::size(strings));
    // The text is taken from string 7325 and the argument put in before the box is recorded, so
    // the record holds the finished text beside the module name and number.
    EXPECT_EQ(SysMessageBoxStr("Ф-1", 7325, &module, MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(SysMessageBoxTwoText("один", "два", 900, &module, MB_OK), IDOK);
    EXPECT_EQ(SysMessageBoxIdRes(474, &module, MB_ICONHAND), IDOK);
    // No answer has been arranged, so the first button, Yes, is taken. A free text has no string
    // number or module, and the record shows 0 and an empty name.
    EXPECT_EQ(SysMessageBox("free", nullptr, MB_YESNO), IDYES);
    EXPECT_EQ(MessageBox(nullptr, "bare", "cap", MB_OK), IDOK);
    const auto& boxes = RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].module, "SpcDocsDLL");
    EXPECT_EQ(boxes[0].textId, 7325u);
    EXPECT_EQ(boxes[0].text, "Принтер Ф-1 не готов");
    EXPECT_EQ(boxes[0].style, MB_ICONEXCLAMATION);
    EXPECT_EQ(boxes[1].text, "один и два");
    // A string-table text shown as it stands.
    EXPECT_EQ(boxes[2].text, "Подраздел с номером %d\nуже имеется в данном разделе.");
    EXPECT_EQ(boxes[3].textId, 0u);
    EXPECT_EQ(boxes[3].module, "");
    EXPECT_EQ(boxes[4].caption, "cap");
}

TEST_F(MessageBoxes, ScriptedAnswersComeFirstThenAnswererThenDefaultButton) {
    // Queued answers are used up in order, one for each box.
    QueueMessageBoxAnswers({IDNO, IDCANCEL});
    EXPECT_EQ(SysMessageBox("q1", "", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(SysMessageBox("q2", "", MB_YESNOCANCEL), IDCANCEL);
    // Default buttons: Enter on each kind of box, with the second and third default.
    const std::pair<unsigned, int> defaults[] = {
        {MB_OK, IDOK},           {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL}, {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO}, {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT}, {MB_RETRYCANCEL, IDRETRY}, {0x0F, IDOK},
    };
    // The low bits of the style choose the buttons and MB_DEFBUTTON2 or 3 the default among them.
    // For MB_YESNO | MB_DEFBUTTON2 that is the second button, IDNO. The button type 0x0F is
    // unknown and is answered with IDOK.
    for (const auto& [style, answer] : defaults) EXPECT_EQ(SysMessageBox("d", "", style), answer) << style;
    SetMessageBoxAnswerer([](const MessageBoxRecord& box) { return box.text == "x" ? IDRETRY : IDABORT; });
    // The answer is passed on as given, even though an MB_OK box has no Retry button.
    EXPECT_EQ(SysMessageBox("x", "", MB_OK), IDRETRY);
    QueueMessageBoxAnswers({IDIGNORE});
    // The queued answer wins over the answer function, which would have returned IDRETRY.
    EXPECT_EQ(SysMessageBox("x", "", MB_OK), IDIGNORE);
    EXPECT_EQ(RecordedMessageBoxes().back().answer, IDIGNORE);
    MessageBeep(MB_ICONHAND);
    ASSERT_EQ(RecordedBeeps().size(), 1u);
    ResetMessageBoxes();
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    EXPECT_TRUE(RecordedBeeps().empty());
    SetMessageBoxEcho(false);
    // The reset removed the answer function too: with it, the text "x" would still give IDRETRY
    // instead of the default Yes.
    EXPECT_EQ(SysMessageBox("x", "", MB_YESNO), IDYES);
}

TEST(CombineText, NewTextWithArgumentsFormattedIn) {
    HINSTANCE__ module("t", strings, std::size(strings));
    // The result is a new array that the caller must free, hence the array form of unique_ptr,
    // which uses delete[].
    std::unique_ptr<char[]> one(CombineTextWithFormat(526, &module, "Детали"));
    EXPECT_STREQ(one.get(), "Подраздел с именем Детали\nуже имеется в данном разделе");
    // A null argument leaves its place empty, like a missing one.
    std::unique_ptr<char[]> two(CombineTwoTextWithFormat(900, &module, "a", nullptr));
    EXPECT_STREQ(two.get(), "a и ");
    // Even without a module the result is an empty text and not null, so it can be used and freed
    // as usual.
    std::unique_ptr<char[]> none(CombineTextWithFormat(1, nullptr, "a"));
    EXPECT_STREQ(none.get(), "");
}

} // namespace
