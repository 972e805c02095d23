// Windowless editors of linked documents: one editor per document, windows of the host first,
// written back and closed when the user opens the document in a window.
#include "PartsListFixture.h"

#include "partlist/partlist.h"

#include <filesystem>

using BlindEditors = PartsListFixture;

TEST_F(BlindEditors, OneEditorPerDocumentAndOpenModeOneReadsAgain) {
    std::string a = Write("a.vdoc", sheetA);
    bool openedNow = false;
    BlindEditor* first = SpcBlindArr::GetDocumentEditor(false, a, nullptr, 0, 0, 0, &openedNow);
    ASSERT_TRUE(first);
    EXPECT_TRUE(openedNow);
    EXPECT_EQ(SpcBlindArr::GetDocumentEditor(false, a, nullptr, 0, 0, 0, &openedNow), first);
    EXPECT_FALSE(openedNow);
    // Open mode 1 wants a window: the windowless one is written (being modified) and closed, and
    // without a window of the host there is no editor.
    first->editor->SetModified(true);
    Description(*first->editor->GetDocument())->objects[0].name = "Changed";
    EXPECT_FALSE(SpcBlindArr::GetDocumentEditor(false, a, nullptr, 0, 1, 0, &openedNow));
    EXPECT_EQ(SpcBlindArr::editArr.count, 0u);
    EXPECT_EQ(Description(*Read(a))->objects[0].name, "Changed");
    ASSERT_TRUE(SpcBlindArr::GetDocumentEditor(false, a, nullptr, 0, 0, 0, &openedNow));
    // A request for 3D models never returns the drawing, nor removes it.
    EXPECT_EQ(SpcBlindArr::CheckDocEditorInWork(a.c_str(), 2), -1);
    EXPECT_EQ(SpcBlindArr::CheckDocEditorInWork(a.c_str(), 1), 0);
}

TEST_F(BlindEditors, MissingAndWrongDocumentsGiveNoEditor) {
    std::string missing = Path("none.vdoc");
    struct Case {
        unsigned char messageMode;
        std::vector<unsigned> boxes;
    } cases[] = {{0, {}}, {1, {8001}}, {2, {8033}}};
    for (const Case& c : cases) {
        velmar::platform::ClearMessageBoxes();
        EXPECT_FALSE(SpcBlindArr::GetDocumentEditor(false, missing, nullptr, c.messageMode, 0, 0, nullptr));
        EXPECT_EQ(BoxIds(), c.boxes);
    }
    // A text document is no linked document; open mode 1 does not read a drawing without a window.
    std::string text = Write("t.vdoc", "velmar-document 1\ntype text\npage\ntext \"x\"\n");
    EXPECT_FALSE(SpcBlindArr::GetDocumentEditor(false, text, nullptr, 1, 0, 0, nullptr));
    std::string a = Write("a.vdoc", sheetA);
    EXPECT_FALSE(SpcBlindArr::GetDocumentEditor(false, a, nullptr, 1, 1, 0, nullptr));
    EXPECT_EQ(SpcBlindArr::editArr.count, 0u);
}

TEST_F(BlindEditors, AFragmentIsRefusedAsALinkedSheetAndItsEditorClosed) {
    Write("f.vdoc", "velmar-document 1\ntype fragment\nsheet 100 100\npartlist \"eskd.lyt\" 1\n");
    std::string path = Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\n");
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    SpcDocumentItem item{Path("f.vdoc"), 0, nullptr};
    std::string library = "eskd.lyt";
    EXPECT_FALSE(SpcBlindArr::GetDocDescription(false, library, 1, item, *SpcBlindArr::spcArr[0], true, nullptr, nullptr));
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{8039});
    EXPECT_EQ(item.docType, 0);
    EXPECT_EQ(SpcBlindArr::editArr.count, 0u);
}

TEST_F(BlindEditors, TheIdlePassClosesADrawingOnlyOnceTheUserOpensItInAWindow) {
    std::string a = Write("a.vdoc", sheetA);
    BlindEditor* editor = SpcBlindArr::GetDocumentEditor(false, a, nullptr, 0, 0, 0, nullptr);
    ASSERT_TRUE(editor);
    Description(*editor->editor->GetDocument())->objects[0].name = "Edited";
    editor->editor->SetModified(true);
    SPECIFICATIONIDLEACTION(true);
    SPECIFICATIONIDLEACTION(true);
    EXPECT_EQ(SpcBlindArr::editArr.count, 1u);
    EXPECT_EQ(Description(*Read(a))->objects[0].name, "Body");

    ApGraphWindow* window = OpenWindow(a);
    SPECIFICATIONIDLEACTION(false);
    EXPECT_EQ(SpcBlindArr::editArr.count, 1u);
    SPECIFICATIONIDLEACTION(true);
    EXPECT_EQ(SpcBlindArr::editArr.count, 0u);
    // Written before it was closed.
    EXPECT_EQ(Description(*Read(a))->objects[0].name, "Edited");

    // Now the window's editor is the one partlist is given, and it is never deleted nor written.
    BlindEditor* visible = SpcBlindArr::GetDocumentEditor(false, a, nullptr, 0, 0, 0, nullptr);
    ASSERT_TRUE(visible);
    EXPECT_TRUE(visible->visible);
    EXPECT_EQ(visible->editor, window->GetEditor());
    Description(*visible->editor->GetDocument())->objects[0].name = "In window";
    visible->editor->SetModified(true);
    EXPECT_EQ(SpcBlindArr::SaveBlindEdit(a.c_str(), false), 0);
    SpcBlindArr::CloseBlindEdit(*visible);
    EXPECT_EQ(Description(*Read(a))->objects[0].name, "Edited");
    EXPECT_EQ(Description(*window->GetEditor()->GetDocument())->objects[0].name, "In window");
}

TEST_F(BlindEditors, AVisibleEditorWhoseWindowWentIsDroppedAtTheNextLookup) {
    std::string a = Write("a.vdoc", sheetA);
    ApGraphWindow* window = OpenWindow(a);
    ASSERT_TRUE(SpcBlindArr::GetDocumentEditor(false, a, nullptr, 0, 0, 0, nullptr));
    dynamic_cast<TMDIChild*>(window->GetParentO())->CloseWindow();
    EXPECT_EQ(SpcBlindArr::CheckDocEditorInWork(a.c_str(), 0), -1);
    EXPECT_EQ(SpcBlindArr::editArr.count, 0u);
}

TEST_F(BlindEditors, WillDeactivateKeepsTheRememberedWindowsDocumentCurrent) {
    std::string a = Write("a.vdoc", sheetA), b = Write("b.vdoc", sheetB);
    ApGraphWindow* window = OpenWindow(a);
    BlindEditor* blind = SpcBlindArr::GetDocumentEditor(false, b, nullptr, 0, 0, 0, nullptr);
    ASSERT_TRUE(blind);
    GrDocument* before = GrDocumentEditor::Current();
    SpcBlindArr::WillActivate(*blind);
    EXPECT_EQ(GrDocumentEditor::Current(), blind->editor->GetDocument());
    SpcBlindArr::WillDeactivate(*blind);
    EXPECT_EQ(GrDocumentEditor::Current(), before);

    SpcBlindArr::SetActiveDocument();
    EXPECT_EQ(SpcBlindArr::activeWind, window);
    SpcBlindArr::WillActivate(window->GetEditor());
    SpcBlindArr::WillDeactivate(window->GetEditor());
    EXPECT_EQ(GrDocumentEditor::Current(), window->GetEditor()->GetDocument());
    // Restoring brings the window forward and posts it the host's command 20028.
    SpcBlindArr::RestoreActiveDocument();
    velmar::owl::PumpMessages();
    EXPECT_EQ(window->commands, std::vector<unsigned>{20028});
    SpcBlindArr::activeWind = nullptr;
}

TEST_F(BlindEditors, ARefreshedDrawingTakesWhatItsViewsShowOfTheirModels) {
    // The drawing shows the assembly in a view; its shaft line stands for a component whose mass
    // the model gives, its bolt line for none. Locked, it is left alone.
    const auto model = [this](const char* mass) {
        Write("asm.vdoc", std::string("velmar-document 1\ntype assembly\nmodel \"asm.stp\"\n"
                                      "component \"shaft.stp\" mass ") +
                              mass + "\n");
    };
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        model("2.5");
        std::string a =
            Write("a.vdoc", std::string("velmar-document 1\ntype drawing\nsheet A4\nview \"asm.vdoc\"\n"
                                        "partlist \"eskd.lyt\" 1 owner \"list.vdoc\"\n"
                                        "object 1 15 \"AB.01\" \"Shaft\" 1 model \"shaft.stp\" mass 1\n"
                                        "object 2 20 \"GOST 7798\" \"Bolt\" 4 mass 0.5\n") +
                                (locked ? "partlist-locked\n" : ""));
        std::string path =
            Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\nlinked \"a.vdoc\"\n");
        SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
        ASSERT_TRUE(doc);
        const auto masses = [doc] {
            std::map<std::string, double> by;
            for (const SpcObject& o : doc->description.objects) by[o.name] = o.mass;
            return by;
        };
        EXPECT_EQ(masses(), (std::map<std::string, double>{{"Shaft", locked ? 1 : 2.5}, {"Bolt", 0.5}}));
        // The model changes while the drawing stays open without a window: a refreshed request
        // for the drawing brings its views up to date again, an unrefreshed one does not.
        model("3");
        BlindEditor* editor = SpcBlindArr::GetDocumentEditor(false, a, nullptr, 0, 0, 1, nullptr);
        ASSERT_TRUE(editor);
        EXPECT_EQ(Description(*editor->editor->GetDocument())->objects[0].mass, locked ? 1 : 2.5);
        EXPECT_EQ(SpcBlindArr::GetDocumentEditor(true, a, nullptr, 0, 0, 1, nullptr), editor);
        EXPECT_EQ(Description(*editor->editor->GetDocument())->objects[0].mass, locked ? 1 : 3);
        EXPECT_EQ(editor->editor->IsModified(), !locked);
        CloseAll();
        SpcBlindArr::editArr.Flush(DeleteItem);
    }
}

// A drawing with a fragment inserted from bolt.vdoc that has changed since: the drawing still shows
// the old bolt (one short line); the source now has a line and a circle.
struct InsertedFragment : PartsListFixture {
    static std::string Drawing(const std::string& bolt, unsigned count, const std::string& plateGeometry) {
        return "velmar-document 1\ntype drawing\nsheet A4\nline 0 0 100 100\ninsert \"bolt.vdoc\" 50 60 " +
               std::to_string(count) + "\n" + bolt +
               "line 0 200 10 200\npartlist \"eskd.lyt\" 1 owner \"list.vdoc\"\n"
               "object 1 15 \"AB.01\" \"Body\" 1 geometry 0\n"
               "object 2 20 \"GOST 7798\" \"Bolt\" 1 geometry 1\n"
               "object 3 15 \"AB.03\" \"Plate\" 1 geometry " +
               plateGeometry + "\n";
    }
    std::string stale, fresh;
    void SetUp() override {
        PartsListFixture::SetUp();
        Write("bolt.vdoc", "velmar-document 1\ntype fragment\nsheet 100 100\nline 0 0 10 0\ncircle 5 5 3\n");
        stale = Write("a.vdoc", Drawing("line 50 60 58 60\n", 1, "2"));
        // What the user would write for the bolt placed anew at (50, 60).
        fresh = FormatDocument(*Read(Write("fresh.vdoc", Drawing("line 50 60 60 60\ncircle 55 65 3\n", 2, "3"))));
    }
    // Selects the object of that number from a parts list, as selecting its line does.
    static void Select(BlindEditor& editor, double number) {
        SpcObject* object = Description(*editor.editor->GetDocument())->FindObj(number, true);
        ASSERT_TRUE(object);
        SelectObjectGroup group(sdt_Drawing, 0);
        group.group = object->geometry;
        editor.SelectGroup(group, *object);
    }
};

TEST_F(InsertedFragment, SelectingAnObjectOfItInAWindowMakesItAgainFromItsSource) {
    OpenWindow(stale);
    BlindEditor* editor = SpcBlindArr::GetDocumentEditor(false, stale, nullptr, 0, 0, 0, nullptr);
    ASSERT_TRUE(editor && editor->visible);
    const std::string before = FormatDocument(*editor->editor->GetDocument());
    Select(*editor, 2);
    GrDocument& drawing = *editor->editor->GetDocument();
    EXPECT_EQ(FormatDocument(drawing), fresh);
    EXPECT_NE(FormatDocument(drawing), before);
    EXPECT_TRUE(editor->editor->IsModified());
    // The plate's line moved up by one place and is still the plate's.
    EXPECT_EQ(drawing.objects[Description(drawing)->FindObj(3, true)->geometry.members.at(0)].p1.y, 200);
    EXPECT_EQ(editor->editor->GetSelectGroup().members, std::vector<unsigned>{1});
    // Written and read again, the drawing keeps the fragment as rebuilt.
    ASSERT_TRUE(editor->editor->Save(stale.c_str(), false));
    EXPECT_EQ(FormatDocument(*Read(stale)), fresh);
}

TEST_F(InsertedFragment, NothingIsRebuiltWithoutAWindowAFragmentOrItsSource) {
    struct Case {
        const char* what;
        bool window;
        double object;
        bool sourceGone;
        bool reportsFragment;
        size_t boxes;
    } cases[] = {
        {"windowless editor", false, 2, false, true, 0},
        {"object of no fragment", true, 1, false, true, 0},
        {"object that does not report a fragment", true, 2, false, false, 0},
        {"source missing", true, 2, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = Write("a.vdoc", Drawing("line 50 60 58 60\n", 1, "2"));
        if (c.sourceGone) std::filesystem::remove(Path("bolt.vdoc"));
        ApGraphWindow* window = c.window ? OpenWindow(path) : nullptr;
        BlindEditor* editor = SpcBlindArr::GetDocumentEditor(false, path, nullptr, 0, 0, 0, nullptr);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->visible, c.window);
        if (!c.reportsFragment) Description(*editor->editor->GetDocument())->FindObj(c.object, true)->params.fragmentState = 0;
        velmar::platform::ClearMessageBoxes();
        const std::string before = FormatDocument(*editor->editor->GetDocument());
        Select(*editor, c.object);
        EXPECT_EQ(FormatDocument(*editor->editor->GetDocument()), before);
        EXPECT_FALSE(editor->editor->IsModified());
        EXPECT_EQ(velmar::platform::RecordedMessageBoxes().size(), c.boxes);
        if (c.boxes) {
            const std::string& text = velmar::platform::RecordedMessageBoxes()[0].text;
            EXPECT_NE(text.find("bolt.vdoc"), std::string::npos) << text;
        }
        SpcBlindArr::CloseBlindEdit(*editor);
        if (window) dynamic_cast<TMDIChild*>(window->GetParentO())->CloseWindow();
    }
}
