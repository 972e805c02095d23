// The host's entry points and the registry of open parts lists.
#include "PartsListFixture.h"

#include "hostapi/docs/Catalog.h"
#include "hostapi/textkit/ApSpcEdit.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/styles/StyleServices.h"
#include "partlist/partlist.h"

using SpcRegistry = PartsListFixture;

// Opens, finds and closes parts lists through the host's entry points and checks what each call
// leaves in the registry, the MDI client and the recorded message boxes. A list opened from a file
// is found again by its path, one opened from a buffer by the buffer's address. Questions and
// dialogs run inside the opening call, so their answers and scripts are queued before it. The
// lists are written to files first, together with the drawings they link to where a test needs
// them.
TEST_F(SpcRegistry, TheVersionIsTheHostsConstant) {
    EXPECT_EQ(SPCGETCURVERSION(), 93323356u);
    // The same value in hexadecimal: 0x05900000 is 93323264, and 0x5C adds 92. The two lines have
    // to change together.
    EXPECT_EQ(SPCGETCURVERSION(), 0x0590005Cu);
}

TEST_F(SpcRegistry, OpeningShowsTheListInAFrameAndSetsItsFlags) {
    Write("a.vdoc", sheetA), Write("b.vdoc", sheetB);
    std::string path = Write("list.vdoc", partsList);
    // The list's own path stands among the closed documents so that opening it can be seen to take
    // out that entry and leave the other.
    main_->closedDocuments = {path, Path("other.vdoc")};
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), true, true, false);
    ASSERT_TRUE(doc);
    // The mask keeps the low three bits, where the flags compared in these tests lie; other bits
    // may be set without failing the check.
    EXPECT_EQ(doc->flags & 7, SpcDocument::FirstFlag);
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_EQ(main_->waitCalls, 1);
    EXPECT_FALSE(main_->waitState);
    EXPECT_EQ(main_->closedDocuments, std::vector<std::string>{Path("other.vdoc")});
    ASSERT_EQ(Client().MDIChildren().size(), 1u);
    auto* window = dynamic_cast<ApSpcEdit*>(Client().MDIChildren()[0]->GetClientWindow());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Attr.Id, 17491);
    EXPECT_EQ(window->Rows().size(), 3u);
    EXPECT_EQ(SpcBlindArr::GetActiveSpcDocumentEditor(window), SpcBlindArr::spcArr[0]);
    // The result is an index into spcArr, so 0 means found in first place and -1 means not open. A
    // null name is also answered with -1.
    EXPECT_EQ(SpcBlindArr::CheckSpcDocInWork(path.c_str()), 0);
    EXPECT_EQ(SpcBlindArr::CheckSpcDocInWork(nullptr), -1);

    // A second request for the open file brings its window forward and opens nothing.
    SpcDocument* second = NEWSPECIFICATIONDOCUMENT(false, true);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->flags & 7, SpcDocument::SecondFlag);
    EXPECT_EQ(Client().GetActiveMDIChild()->GetClientWindow(), second->description.editWindow);
    // A null result does not mean failure here: the list was already open, and its window becomes
    // the active one.
    EXPECT_FALSE(EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false));
    EXPECT_EQ(SpcBlindArr::spcArr.count, 2u);
    EXPECT_EQ(Client().GetActiveMDIChild()->GetClientWindow(), window);
}

TEST_F(SpcRegistry, AFileThatCannotBeShownLeavesNothingBehind) {
    struct Case {
        const char* text;
        std::vector<int> answers;
    } cases[] = {
        {"velmar-document 1\ntype partlist\nobject 1 1 \"A\"\n", {}},   // damaged
        {"velmar-document 1\ntype drawing\nsheet A4\n", {}},              // not a parts list
        {"velmar-document 1\ntype partlist\n", {IDYES}},                  // no style: the style dialog cancelled
        {"velmar-document 1\ntype partlist\n", {IDNO}},
        // A style whose library or number cannot be found is no style.
        {"velmar-document 1\ntype partlist\nstyle \"missing.lyt\" 1\n", {IDNO}},
        {"velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 7\n", {IDNO}},
    };
    // Each case writes the same file name again. That works only while the earlier case left
    // nothing registered, since a path still open would just be brought forward.
    for (const Case& c : cases) {
        std::string path = Write("list.vdoc", c.text);
        for (int answer : c.answers) velmar::platform::QueueMessageBoxAnswers({answer});
        EXPECT_FALSE(EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false)) << c.text;
        EXPECT_EQ(SpcBlindArr::spcArr.count, 0u);
        EXPECT_TRUE(Client().MDIChildren().empty());
    }
    // Six cases give four boxes: the damaged file and the drawing are refused without a question,
    // and the four lists without a usable style each ask once.
    EXPECT_EQ(BoxIds(), (std::vector<unsigned>{8053, 8053, 8053, 8053}));
}

TEST_F(SpcRegistry, OptionsGiveAListWithoutStyleItsStyleAndAreOfferedToOneWithAStyle) {
    Write("a.vdoc", sheetA), Write("b.vdoc", sheetB);
    std::string bare = Write("bare.vdoc", "velmar-document 1\ntype partlist\n");
    SpcOptionsParts options{"eskd.lyt", 1};
    // The style comes from the options without a question, yet it changes the document, so the
    // list must count as modified and have the lowest change bit set.
    SpcDocument* doc = _EditSpecificationDocument(bare.data(), false, false, false, &options);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->description.IsStyle("eskd.lyt", 1));
    EXPECT_TRUE(doc->autoModified);
    EXPECT_EQ(doc->changeBits & 1, 1);
    EXPECT_TRUE(BoxIds().empty());

    std::string path = Write("list.vdoc", partsList);
    SpcOptionsParts other{"new.lyt", 2};
    // The list already has a style of its own, so the different one is only offered. Answering no
    // must leave the list's style in place.
    velmar::platform::QueueMessageBoxAnswers({IDNO});
    doc = _EditSpecificationDocument(path.data(), false, false, false, &other);
    ASSERT_TRUE(doc);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{8043});
    EXPECT_TRUE(doc->description.IsStyle("eskd.lyt", 1));
}

TEST_F(SpcRegistry, AListWithoutStyleTakesTheStyleChosenInTheDescriptionDialog) {
    const std::string library = Path("eskd.lyt");
    // The stream is a temporary that closes at the end of the statement, so the library is
    // complete on disk before anything reads it. Each line pairs a style number with its name.
    std::ofstream(library) << LayoutLibraryKind << "\n1|ЕСКД\n2|Строительная\n";
    // The drawings name the library by its full name, as the dialog gives it.
    Write("a.vdoc", WithLibrary(sheetA, library)), Write("b.vdoc", WithLibrary(sheetB, library));
    std::string path = Write("list.vdoc", "velmar-document 1\ntype partlist\nlinked \"a.vdoc\"\nlinked \"b.vdoc\"\n");
    SetFileChooser([&](int type, const std::string&) { return type == StyleLibraryFileType ? library : std::string(); });
    std::vector<std::string> shown;
    velmar::platform::QueueMessageBoxAnswers({IDYES});
    // The script captures locals by reference and runs inside the opening call below, while they
    // are still alive.
    velmar::owl::QueueDialogScript([&](velmar::owl::DialogUser& user) {
        EXPECT_EQ(user.ResourceId(), 8308u);
        // Without a library only the empty line is offered, and OK refuses it.
        EXPECT_FALSE(user.IsEnabled(417));
        // The press is accepted but the dialog stays open; this refusal is the source of the
        // second message box, 8034, checked at the end.
        EXPECT_TRUE(user.Press(IDOK));
        EXPECT_FALSE(user.Dialog().HasEnded());
        EXPECT_TRUE(user.Press(416));
        EXPECT_EQ(user.Text(418), library);
        auto* styles = dynamic_cast<TComboBox*>(user.Dialog().GetControl(417));
        ASSERT_TRUE(styles);
        for (int i = 0; i < styles->GetCount(); ++i) shown.push_back(styles->GetString(i));
        // The empty line comes after the library's two styles and stays selected, so loading a
        // library does not choose a style by itself.
        EXPECT_EQ(styles->GetSelIndex(), 2);
        EXPECT_TRUE(user.Select(417, 1));
        // Moves to the second style and back, so the last selection must win: index 0 is the line
        // "1|ЕСКД", which gives style number 1.
        EXPECT_TRUE(user.Select(417, 0));
        EXPECT_TRUE(user.Press(IDOK));
    });
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    // The chooser refers to the local library name, so it is removed before the assertion below,
    // which may leave the test early.
    SetFileChooser(nullptr);
    ASSERT_TRUE(doc);
    EXPECT_EQ(shown, (std::vector<std::string>{"ЕСКД", "Строительная", ""}));
    EXPECT_TRUE(doc->description.IsStyle(library, 1));
    EXPECT_TRUE(doc->autoModified);
    EXPECT_EQ(doc->changeBits & 1, 1);
    EXPECT_TRUE(doc->description.descrChanged);
    // The list file itself holds only links, so the filled table shows that the drawings were read
    // with the chosen style.
    EXPECT_EQ(doc->TableRows().size(), 3u);
    EXPECT_EQ(BoxIds(), (std::vector<unsigned>{8053, 8034}));
    EXPECT_EQ(velmar::platform::RecordedMessageBoxes()[1].text, "Не найден стиль спецификации.");
}

TEST_F(SpcRegistry, ABufferedListIsFoundByItsBuffer) {
    Catalog catalog;
    // A buffer has no folder of its own: its style library is named in full.
    catalog.items.push_back({sdt_Specification, "velmar-document 1\ntype partlist\nstyle \"" + Path("eskd.lyt") + "\" 1\n"});
    SpcDocument* doc = EDITSPCBUFFERDOCUMENT(catalog, "catalog.vdoc", false, true);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->flags & 7, SpcDocument::FromCatalog | SpcDocument::SecondFlag);
    EXPECT_EQ(doc->fileName, "catalog.vdoc");
    int other = 0;
    // The buffer's address is the key: an address that belongs to no open list is refused.
    EXPECT_FALSE(SETSPCDIRECTACCESSMODE(&other, 1));
    // The mode switches the open editor at once: 7 makes it writable and 1 makes it read-only
    // again.
    EXPECT_TRUE(SETSPCDIRECTACCESSMODE(&catalog, 7));
    EXPECT_FALSE(doc->description.editWindow->IsReadOnly());
    EXPECT_TRUE(SETSPCDIRECTACCESSMODE(&catalog, 1));
    EXPECT_TRUE(doc->description.editWindow->IsReadOnly());
    EXPECT_TRUE(CLOSESPECIFICATIONBUFFERDOCUMENT(&catalog));
    EXPECT_EQ(SpcBlindArr::spcArr.count, 0u);
    // The first close removed the entry, so the same address is no longer found.
    EXPECT_FALSE(CLOSESPECIFICATIONBUFFERDOCUMENT(&catalog));
}

TEST_F(SpcRegistry, ClosingAWindowRemovesTheListAndItsWindowlessEditors) {
    Write("a.vdoc", sheetA), Write("b.vdoc", sheetB);
    std::string path = Write("list.vdoc", partsList);
    ASSERT_TRUE(EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false));
    // One editor for each of the two drawings; they have no window of their own and must go when
    // the list closes.
    EXPECT_EQ(SpcBlindArr::editArr.count, 2u);
    EXPECT_FALSE(CLOSESPECIFICATIONFILEDOCUMENT(Path("other.vdoc").c_str()));
    EXPECT_TRUE(CLOSESPECIFICATIONFILEDOCUMENT(path.c_str()));
    EXPECT_EQ(SpcBlindArr::spcArr.count, 0u);
    EXPECT_EQ(SpcBlindArr::editArr.count, 0u);
    EXPECT_TRUE(Client().MDIChildren().empty());

    // An empty name closes the active window, once the host's queue runs.
    ASSERT_TRUE(EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false));
    EXPECT_TRUE(CLOSESPECIFICATIONFILEDOCUMENT(""));
    // The close is only queued, so the list is still registered although the call has returned
    // true.
    EXPECT_EQ(SpcBlindArr::spcArr.count, 1u);
    velmar::owl::PumpMessages();
    EXPECT_EQ(SpcBlindArr::spcArr.count, 0u);
    // Succeeds even with no list left to close.
    EXPECT_TRUE(CLOSESPECIFICATIONDOCUMENT());
}

TEST_F(SpcRegistry, AStrictRequestReadsTheFileAgainForAnotherStyle) {
    std::string path = Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\n");
    ASSERT_TRUE(EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false));
    // Starts as true so that the check below proves the call cleared it: the list was already open
    // and was not read again.
    bool readNow = true;
    std::string library = "eskd.lyt";
    EXPECT_EQ(SpcBlindArr::GetSpcDocumentEditor(path, &readNow, true), SpcBlindArr::spcArr[0]);
    EXPECT_FALSE(readNow);
    std::string other = "other.lyt";
    // The open list has another style, so it is not returned, and the file read again does not
    // match either. The count stays at 1, so the attempt neither replaces the open list nor adds
    // one.
    EXPECT_FALSE(SpcBlindArr::GetStrictSpcDocumentEditor(path, &readNow, true, other, 2));
    EXPECT_EQ(SpcBlindArr::spcArr.count, 1u);
    std::string missing = Path("none.vdoc");
    EXPECT_FALSE(SpcBlindArr::GetSpcDocumentEditor(missing, &readNow, true));
    // One box in all, so the strict request above failed silently and only the missing file is
    // reported.
    ASSERT_EQ(velmar::platform::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(velmar::platform::RecordedMessageBoxes()[0].text, "Не найдена спецификация\n\"" + missing + "\"");
}
