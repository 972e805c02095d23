// Object commands on parts-list lines in drawings and parts-list documents: new objects bound to
// the drawing's selection, text lines and section headings, copies, new geometry through the
// geometry dialog, regulated position leaders, the description and open-documents dialogs.
// Results are judged from the drawings written back and read again.
#include "StyledPartsListFixture.h"

#include "partlist/documents/SpcObjectCommands.h"
#include "partlist/partlist.h"

#include <algorithm>

using velmar::owl::DialogUser;
using velmar::owl::QueueDialogScript;

namespace {

// Objects 0-2 are lines, 3 and 4 position leaders.
const char* const drawing = R"(velmar-document 1
type drawing
sheet A4
line 0 0 100 0
line 100 0 100 50
circle 50 25 10
leader 50 25 80 120 "1"
leader 20 10 70 150 "2"
partlist "LIB" 1 owner "list.vdoc"
object 1 15 "AB.01" "Body" 1 position 1 geometry 0
object 2 20 "GOST 7798" "Bolt M8" 4 position 2
)";

class ObjectCommands : public StyledPartsListFixture {
protected:
    void SetUp() override {
        StyledPartsListFixture::SetUp();
        Fresh();
    }
    // The drawing as written above, in a new windowless editor.
    void Fresh() {
        file = Write("a.vdoc", Styled(drawing));
        editor.reset(GrEditorCreater(file.c_str()).Create());
        ASSERT_TRUE(editor);
        SetSectionAnswerer({});
    }
    void TearDown() override {
        editor.reset();
        StyledPartsListFixture::TearDown();
    }

    CmSpcDescription& Sheet() { return *editor->GetSpcContainer().GetDescription(library, 1); }
    // The drawing written back and read again.
    std::unique_ptr<VelmarDocument> Saved() {
        EXPECT_TRUE(editor->Save(file.c_str(), false));
        return Read(file);
    }
    CmSpcDescription& SavedSheet(VelmarDocument& doc) { return *doc.partsLists->GetDescription(library, 1); }
    void Select(std::vector<unsigned> members) { StyledPartsListFixture::Select(*editor, std::move(members)); }
    // Sections the user picks in the section dialogs, in order; -1 cancels.
    std::vector<SectionRequest> asked;
    void AnswerSections(std::vector<int> sections, bool text = false) {
        SetSectionAnswerer([this, sections, text, at = size_t(0)](SectionRequest& r) mutable {
            asked.push_back(r);
            if (at >= sections.size() || sections[at] < 0) return false;
            r.section = static_cast<unsigned short>(sections[at++]);
            r.text = text;
            return true;
        });
    }

    std::string file;
    std::unique_ptr<GrDocumentEditor> editor;
};

TEST_F(ObjectCommands, ANewObjectTakesTheSelectionAsItsSectionAllows) {
    struct Case {
        int row;             // the row it is made from; -1: the section is chosen
        std::vector<int> answers;
        double result;       // its number, 0: nothing made
        int section;
        std::vector<unsigned> geometry;
        size_t at;           // its row afterwards
    };
    const Case cases[] = {
        // After the row's object; lines and leaders alike.
        {0, {}, 3, 15, {1, 3}, 1},
        // A sorted section binds nothing and puts the object at the end.
        {1, {}, 3, 20, {}, 2},
        // Without a row the section is chosen, the style's first offered.
        {-1, {15}, 3, 15, {1, 3}, 2},
        {-1, {-1}, 0, 0, {}, 0},
        // A section that asks is asked even with a row.
        {-1, {25}, 3, 25, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Fresh();
        Select({1, 3});
        asked.clear();
        AnswerSections(c.answers);
        EXPECT_EQ(CreateSPCObj(nullptr, Sheet(), editor.get(), c.row), c.result);
        if (c.row < 0) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].section, 15);
            EXPECT_TRUE(asked[0].forObject);
        }
        auto doc = Saved();
        const CmSpcDescription& d = SavedSheet(*doc);
        if (c.result == 0) {
            EXPECT_EQ(d.objects.size(), 2u);
        } else {
            ASSERT_EQ(d.objects.size(), 3u);
            const SpcObject& made = d.objects[c.at];
            EXPECT_EQ(made.number, c.result);
            EXPECT_EQ(made.section, c.section);
            EXPECT_EQ(made.geometry.members, c.geometry);
        }
    }
}

TEST_F(ObjectCommands, NothingIsMadeWithoutTheStyle) {
    CmSpcDescription& d = Sheet();
    d.SetStyle(Path("missing.lyt"), 1);
    AnswerSections({15});
    EXPECT_EQ(CreateSPCObj(nullptr, d, editor.get(), 0), 0);
    EXPECT_EQ(d.objects.size(), 2u);
    EXPECT_TRUE(asked.empty());
}

TEST_F(ObjectCommands, TextLinesAndHeadingsGoToTheirRows) {
    std::string spc = Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"" + library +
                                             "\" 1\nlinked \"a.vdoc\"\nobject 1 15 \"AB.01\" \"Body\" 1 from 0 1\n"
                                             "object 2 20 \"GOST 7798\" \"Bolt M8\" 4 from 0 2\n");
    auto doc = Read(spc);
    DocSpcDescription& d = dynamic_cast<SpcDocument&>(*doc).description;
    // A text line after row 1 follows that object and remembers it.
    EXPECT_EQ(CreateSPCCommentObj(nullptr, d, nullptr, 1), 2 + RowResult);
    EXPECT_TRUE(d.objects[2].comment);
    EXPECT_EQ(d.objects[2].parent, 2);
    EXPECT_EQ(d.objects[2].section, 20);
    EXPECT_TRUE(d.objects[2].links.empty());
    // Without a row the section is chosen; cancelling makes nothing.
    AnswerSections({-1});
    EXPECT_EQ(CreateSPCCommentObj(nullptr, d, nullptr, -1), 0);
    EXPECT_EQ(d.objects.size(), 3u);
    // A section heading goes before the first line of its section.
    asked.clear();
    AnswerSections({20}, true);
    EXPECT_EQ(CreateSPCSection(nullptr, d, 0, nullptr), 1 + RowResult);
    EXPECT_EQ(d.visual.insertion, -1.0);
    EXPECT_TRUE(d.objects[1].comment);
    EXPECT_EQ(d.objects[1].section, 20);
    EXPECT_EQ(d.objects[2].name, "Bolt M8");
    // The same dialog choosing an object makes one without row.
    AnswerSections({15});
    EXPECT_EQ(CreateSPCSection(nullptr, d, 0, nullptr), 5);
    EXPECT_FALSE(d.FindObj(5, true)->comment);
}

// In a parts-list document a text line made after an object is on that object's sheets: the next
// save makes it in the drawing after the object's counterpart and links the two; a copy is on the
// parts list itself (sheet 65535) and on no drawing.
TEST_F(ObjectCommands, APartsListsTextLineTakesItsObjectsSheetsAndACopyTheListItself) {
    std::string spc =
        Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"" + library +
                               "\" 1\nlinked \"a.vdoc\"\nobject 1 15 \"AB.01\" \"Body\" 1 from 0 1\n"
                               "object 2 20 \"GOST 7798\" \"Bolt M8\" 4 from 0 2\n");
    editor.reset();
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(spc.data(), false, false, false);
    ASSERT_TRUE(doc);
    DocSpcDescription& d = doc->description;
    int bolt = -1, body = -1;
    for (size_t i = 0; i < d.objects.size(); ++i)
        (d.objects[i].designation == "AB.01" ? body : bolt) = int(i);
    const double made = CreateSPCCommentObj(nullptr, d, nullptr, bolt);
    ASSERT_GE(made, RowResult);
    SpcObject& text = d.objects[size_t(made - RowResult)];
    text.name = "Spare";
    EXPECT_EQ(text.sheets, std::vector<std::uint16_t>{0});
    EXPECT_TRUE(text.links.empty());
    d.visual.copyMode = 1;
    d.visual.copyRow = body;
    const double copied = CopySpcObj(d, nullptr);
    ASSERT_GE(copied, RowResult);
    EXPECT_EQ(d.objects[size_t(copied - RowResult)].sheets,
              std::vector<std::uint16_t>{SpcObject::InPartsList});
    EXPECT_TRUE(d.objects[size_t(copied - RowResult)].links.empty());
    d.objectsChanged = true;
    ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(spc.c_str()));
    // The drawing has the text line after its bolt (its object 2).
    auto drawingDoc = Read(file);
    const CmSpcDescription& sheet = SavedSheet(*drawingDoc);
    const SpcObject* spare = nullptr;
    for (const SpcObject& o : sheet.objects)
        if (o.comment && o.name == "Spare") spare = &o;
    ASSERT_TRUE(spare);
    ASSERT_GT(spare - sheet.objects.data(), 0);
    EXPECT_EQ(spare[-1].number, 2);
    EXPECT_FALSE(spare[-1].comment);
    // The list keeps the line linked with it, the copy on the list alone.
    auto listDoc = Read(spc);
    const DocSpcDescription& saved = dynamic_cast<SpcDocument&>(*listDoc).description;
    size_t spares = 0;
    for (const SpcObject& o : saved.objects) {
        if (o.name == "Spare") {
            ++spares;
            ASSERT_EQ(o.links.size(), 1u);
            EXPECT_EQ(o.links[0].number, spare->number);
            EXPECT_TRUE(o.sheets.empty());
        }
        if (o.designation == "AB.01" && o.links.empty()) {
            EXPECT_EQ(o.sheets, std::vector<std::uint16_t>{65535});
        }
    }
    EXPECT_EQ(spares, 1u);
    // Opened again, the line is there once.
    CloseAll();
    SpcBlindArr::editArr.Flush(DeleteItem);
    doc = EDITSPECIFICATIONDOCUMENT(spc.data(), false, false, false);
    ASSERT_TRUE(doc);
    EXPECT_EQ(std::count_if(doc->description.objects.begin(), doc->description.objects.end(),
                            [](const SpcObject& o) { return o.name == "Spare"; }),
              1);
}

// A new object that the host makes as a block head starts its block: it is no copy of the line
// before it, so neither it nor the description is put in copy mode.
TEST_F(ObjectCommands, ABlockHeadIsNoCopy) {
    const std::string model = Write("m.vdoc", Styled("velmar-document 1\ntype assembly\nmodel \"unit.stp\"\n"
                                                     "partlist \"LIB\" 1\n"));
    for (const bool head : {false, true}) {
        auto doc = Read(model);
        CmSpcDescription& d = *doc->partsLists->GetDescription(library, 1);
        main_->modelAnswers = [head](unsigned operation, const void* record) -> LRESULT {
            if (operation != moNewObject) return 0;
            auto* r = static_cast<ModelObjectRecord*>(const_cast<void*>(record));
            r->object = new SpcObject;
            r->object->block = head ? 1 : 0;
            r->object->blockHead = head;
            return 1;
        };
        AnswerSections({15});
        const double number = CreateSPCObj(nullptr, d, nullptr, -1);
        main_->modelAnswers = nullptr;
        ASSERT_GT(number, 0) << head;
        const SpcObject& made = *d.FindObj(number, true);
        EXPECT_EQ(made.flagByte & 0x05, head ? 0 : 0x05) << head;
        EXPECT_EQ(made.copy, !head);
        EXPECT_EQ(d.visual.modeCopy, !head);
    }
}

TEST_F(ObjectCommands, CopiesOfObjectsGiveTheirNumberOthersTheirRow) {
    Select({2});
    Sheet().visual.copyRow = 0;
    EXPECT_EQ(CopySpcObj(Sheet(), editor.get()), 3);
    Sheet().visual.copyMode = 1;
    Sheet().visual.copyRow = 1;
    EXPECT_EQ(CopySpcObj(Sheet(), editor.get()), 2 + RowResult);
    auto doc = Saved();
    const CmSpcDescription& d = SavedSheet(*doc);
    ASSERT_EQ(d.objects.size(), 4u);
    // The object's copy has the selection, not the original's geometry.
    EXPECT_EQ(d.objects[1].number, 3);
    EXPECT_EQ(d.objects[1].designation, "AB.01");
    EXPECT_EQ(d.objects[1].geometry.members, std::vector<unsigned>{2});
    EXPECT_EQ(d.objects[0].geometry.members, std::vector<unsigned>{0});
    EXPECT_EQ(d.objects[2].number, 4);
    EXPECT_EQ(d.objects[2].designation, "AB.01");
    // Nothing to copy.
    Sheet().visual.copyRow = 9;
    EXPECT_EQ(CopySpcObj(Sheet(), editor.get()), 0);
}

TEST_F(ObjectCommands, TheGeometryDialogReplacesAddsOrClears) {
    struct Case {
        std::vector<unsigned> selection;
        bool component;
        unsigned dialog;
        std::string info, button;
        int press;
        std::vector<unsigned> geometry;
    };
    const std::string into = "Состав из группы селектирования переносится в объект", empty = "Группа селектирования пуста";
    const Case cases[] = {
        {{1, 2}, false, 8307, into, "&Заменить", 413, {0, 1, 2}},
        {{1, 2}, false, 8307, into, "&Заменить", 414, {1, 2}},
        // A component's line: the one button reads "Добавить" and adds.
        {{1, 2}, true, 8309, into, "Добавить", 414, {0, 1, 2}},
        {{}, false, 8309, empty, "Очистить", 414, {}},
        {{1, 2}, false, 8307, into, "&Заменить", 2, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        Fresh();
        Select(c.selection);
        SpcObject& body = Sheet().objects[0];
        if (c.component) body.model = Path("body.vdoc");
        QueueDialogScript([&](DialogUser& u) {
            EXPECT_EQ(u.ResourceId(), c.dialog);
            EXPECT_EQ(u.Text(397), "AB.01 Body");
            EXPECT_EQ(u.Text(415), c.info);
            EXPECT_EQ(u.Text(414), c.button);
            EXPECT_EQ(u.IsEnabled(413), c.dialog == 8307);
            u.Press(c.press);
        });
        ChangeGeometry(&body, editor.get());
        EXPECT_EQ(velmar::owl::QueuedDialogScripts(), 0);
        auto doc = Saved();
        EXPECT_EQ(SavedSheet(*doc).objects[0].geometry.members, c.geometry);
    }
}

TEST_F(ObjectCommands, RegulatedLeadersLineUpAtThePoint) {
    ApGraphWindow* window = OpenWindow(Client(), file);
    GrDocumentVisualEditor& visual = *window->GetEditor();
    RegulatePosLeaders(&visual, true);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{8031});
    EXPECT_EQ(velmar::platform::RecordedMessageBoxes()[0].text, "Отселектируйте позиционные линии-выноски.");

    MdBaseGroup group;
    group.members = {0, 3, 4};
    visual.SelectGroup(group, true);
    SetPointAnswerer([](MbCartPoint& p) { return p = {140, 60}, true; });
    RegulatePosLeaders(&visual, true);
    RegulatePosLeaders(&visual, false);
    ASSERT_TRUE(visual.Save(file.c_str(), false));
    auto doc = Read(file);
    const auto& objects = dynamic_cast<GrDocument&>(*doc).objects;
    // Shelves in a column at x 140, then in a row at y 60; the arrows and the line stay.
    for (unsigned i : {3u, 4u}) {
        EXPECT_EQ(objects[i].p2.x, 140);
        EXPECT_EQ(objects[i].p2.y, 60);
    }
    EXPECT_EQ(objects[3].p1.x, 50);
    EXPECT_EQ(objects[0].p2.x, 100);
    EXPECT_EQ(objects[0].p2.y, 0);
    // No point given: nothing moves.
    SetPointAnswerer({});
    visual.SetModified(false);
    RegulatePosLeaders(&visual, true);
    EXPECT_FALSE(visual.IsModified());
}

TEST_F(ObjectCommands, LeadersAreRegulatedInTheDrawingsWindowOrTheCommandIsRepeated) {
    ApGraphWindow* window = OpenWindow(Client(), file);
    GrDocumentVisualEditor& visual = *window->GetEditor();
    MdBaseGroup group;
    group.members = {3, 4};
    visual.SelectGroup(group, true);
    // Another drawing's window is in front: the leaders' drawing comes forward before the point
    // is asked for.
    ApGraphWindow* other = OpenWindow(Client(), Write("b.vdoc", "velmar-document 1\ntype drawing\nsheet A4\n"));
    ASSERT_EQ(Client().GetActiveMDIChild()->GetClientWindow(), other);
    TWindow* frontAtPoint = nullptr;
    SetPointAnswerer([&](MbCartPoint& p) {
        frontAtPoint = Client().GetActiveMDIChild()->GetClientWindow();
        return p = {140, 60}, true;
    });
    RegulatePosLeaders(&visual, true);
    EXPECT_EQ(frontAtPoint, window);
    EXPECT_TRUE(visual.IsModified());

    // While the host repeats commands, the command registers itself for the drawing's window
    // instead: in a column 11695, in a row 11696; nothing is asked and nothing moves.
    visual.SetModified(false);
    const int stops = visual.stops;
    GetApplicationObject()->repeatingCommand = true;
    SetPointAnswerer([](MbCartPoint&) {
        ADD_FAILURE() << "a point was asked for";
        return false;
    });
    RegulatePosLeaders(&visual, true);
    RegulatePosLeaders(&visual, false);
    GetApplicationObject()->repeatingCommand = false;
    ASSERT_EQ(main_->repeatedCommands.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(main_->repeatedCommands[i].window, window);
        EXPECT_EQ(main_->repeatedCommands[i].message, unsigned(WM_COMMAND));
        EXPECT_EQ(main_->repeatedCommands[i].wParam, i == 0 ? 11695u : 11696u);
        EXPECT_EQ(main_->repeatedCommands[i].lParam, 0);
    }
    EXPECT_EQ(visual.stops, stops + 2);
    EXPECT_FALSE(visual.IsModified());
    EXPECT_TRUE(BoxIds().empty());
}

TEST_F(ObjectCommands, TheDescriptionDialogNeedsAStyle) {
    const std::string other = Path("other.lyt");
    ASSERT_TRUE(WriteStyleLibrary(other, LayoutLibraryKind, {{4, "Ведомость"}, {7, "Спецификация ЕСКД"}}));
    SetFileChooser([&](int type, const std::string&) { return type == 31 ? other : std::string(); });
    CmSpcDescription& d = Sheet();
    QueueDialogScript([&](DialogUser& u) {
        EXPECT_EQ(u.Text(418), library);
        EXPECT_EQ(u.Text(417), "Спецификация");
        u.Press(416);
        EXPECT_EQ(u.Text(418), other);
        // The old number is not in the new library: the empty last line is chosen.
        EXPECT_EQ(u.Text(417), "");
        u.Press(1);
        EXPECT_EQ(BoxIds(), std::vector<unsigned>{8034});
        EXPECT_EQ(velmar::platform::RecordedMessageBoxes()[0].text, "Не найден стиль спецификации.");
        u.Select(417, 1);
        u.Press(1);
    });
    EXPECT_TRUE(SpcRunDocDescrDlg(nullptr, d));
    EXPECT_EQ(d.styleLibrary, other);
    EXPECT_EQ(d.styleNumber, 7);
}

TEST_F(ObjectCommands, TheOpenDocumentsDialogCopiesTheChecks) {
    PArray<SheetOpenParam> list(0, 1, true);
    for (const char* name : {"a.vdoc", "b.vdoc", "c.vdoc"}) list.Add(new SheetOpenParam{Path(name), 1});
    QueueDialogScript([](DialogUser& u) {
        u.CheckItem(419, 1, false);
        u.Press(1);
    });
    EXPECT_TRUE(CreateSheetsOpenDialog(nullptr, list));
    EXPECT_EQ(list[0]->chosen, 1);
    EXPECT_EQ(list[1]->chosen, 0);
    EXPECT_EQ(list[2]->chosen, 1);
    // "Open all" ticks every row again; Cancel keeps the list.
    QueueDialogScript([](DialogUser& u) {
        u.Tick(420, true);
        u.Press(2);
    });
    EXPECT_FALSE(CreateSheetsOpenDialog(nullptr, list));
    EXPECT_EQ(list[1]->chosen, 0);
}

TEST_F(ObjectCommands, AComponentsNewGeometryIsOfferedWithWhatTheModelAlreadyHolds) {
    std::string model = Write("m.vdoc", "velmar-document 1\ntype part\nmodel \"m.x_t\"\n");
    auto doc = Read(model);
    CmSpcDescription d(doc.get());
    d.SetStyle(library, 1);
    SpcObject o;
    o.section = 15, o.model = "body.stp", o.designation = "AB.01";
    // The model has a selection; the selected component carries parts-list objects or not.
    struct Case {
        LRESULT hasObjects;
        const char* information;
    } cases[] = {
        {0, "Состав из группы селектирования переносится в объект"},
        {1, "Состав из группы селектирования переносится в объект\nКомпонент уже имеет объекты спецификации"},
    };
    // The answers outlive the loop: the last case's also serve the object of no component below.
    std::vector<unsigned> asked;
    for (const Case& c : cases) {
        asked.clear();
        main_->modelAnswers = [&asked, hasObjects = c.hasObjects](unsigned operation, const void*) -> LRESULT {
            asked.push_back(operation);
            return operation == moHasSelection ? 1 : operation == moComponentHasObjects ? hasObjects : 0;
        };
        QueueDialogScript([&](DialogUser& u) {
            // Adding only: the button that adds is hidden, the other one reads "Добавить".
            EXPECT_EQ(u.ResourceId(), 8309u);
            EXPECT_EQ(u.Text(415), c.information);
            EXPECT_EQ(u.Text(414), "Добавить");
            u.Press(414);
        });
        Change3DGeometry(&o, &d);
        // Section 15 binds geometry: OK gives the model's selection to the object.
        EXPECT_EQ(asked, (std::vector<unsigned>{moHasSelection, moComponentHasObjects, moTakeSelection}));
    }
    // An object of no component belongs to another one: nothing is offered.
    o.model.clear();
    Change3DGeometry(&o, &d);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{8336});
    main_->modelAnswers = nullptr;
}

TEST_F(ObjectCommands, AModelWithoutSelectionIsReported) {
    std::string model = Write("m.vdoc", "velmar-document 1\ntype part\nmodel \"m.x_t\"\n");
    auto doc = Read(model);
    CmSpcDescription d(doc.get());
    d.SetStyle(library, 1);
    SpcObject o;
    Change3DGeometry(&o, &d);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{8333});
}

} // namespace

// Section 15 keeps the order its lines are given in, section 20 sorts its lines.
TEST_F(ObjectCommands, UnsortedSectionsKeepTheUsersOrder) {
    std::string path = Write("list.vdoc", Styled(R"(velmar-document 1
type partlist
style "LIB" 1
object 1 15 "Z.9" "Zeta" 1
object 2 20 "GOST 9" "Nut" 2
object 3 15 "A.1" "Alpha" 1
object 4 20 "GOST 1" "Bolt" 4
object 5 15 "M.5" "Mu" 1
)"));
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    SpcDocumentEditor* companion = SpcBlindArr::spcArr[0];
    auto& objects = doc->description.objects;
    const auto order = [&] {
        std::vector<std::string> designations;
        for (const SpcObject& o : objects) designations.push_back(o.designation);
        return designations;
    };
    using Order = std::vector<std::string>;
    EXPECT_EQ(order(), (Order{"Z.9", "A.1", "M.5", "GOST 1", "GOST 9"}));
    // The user moves a line to the top in the window. Sorting alone (mode 1) puts it back; modes
    // 2 and 3 take the order as it stands first. The current row follows its line.
    const auto toTop = [&](size_t row) {
        std::rotate(objects.begin(), objects.begin() + row, objects.begin() + row + 1);
    };
    toTop(2);
    int row = 0;
    companion->ChangeDrawTable(1, 0, row, nullptr, false);
    EXPECT_EQ(order(), (Order{"Z.9", "A.1", "M.5", "GOST 1", "GOST 9"}));
    EXPECT_EQ(row, 2);
    toTop(2);
    companion->ChangeDrawTable(2, 0, row = 0, nullptr, false);
    EXPECT_EQ(order(), (Order{"M.5", "Z.9", "A.1", "GOST 1", "GOST 9"}));
    EXPECT_EQ(row, 0);
    toTop(2);
    companion->ChangeDrawTable(3, 0, row = 0, nullptr, false);
    EXPECT_EQ(order(), (Order{"A.1", "M.5", "Z.9", "GOST 1", "GOST 9"}));
    EXPECT_EQ(row, 0);
    // A new object made from the row of "M.5" stands right after it, and stays there when the
    // table is sorted again.
    const double made = CreateSPCObj(nullptr, doc->description, nullptr, 1);
    ASSERT_NE(made, 0);
    companion->ChangeDrawTable(1, 0, row = 0, nullptr, false);
    ASSERT_EQ(objects.size(), 6u);
    EXPECT_EQ(objects[2].number, made);
    EXPECT_EQ(order(), (Order{"A.1", "M.5", "", "Z.9", "GOST 1", "GOST 9"}));
}

// Section 30 sorts its lines by the record of its record column: a new object there is asked for
// its record, takes it, and is listed by it; a value that is no record makes nothing.
TEST_F(ObjectCommands, ObjectsOfARecordSortedSectionTakeTheRecordChosen) {
    std::string path = Write("list.vdoc", Styled(R"(velmar-document 1
type partlist
style "LIB" 1
object 1 20 "GOST 1" "Bolt" 4
object 2 30 "" "Washer 8" 1 attr "" 5
object 3 30 "" "Washer 4" 1 attr "" 2
)"));
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    DocSpcDescription& d = doc->description;
    EXPECT_TRUE(d.IsSectionRecordSort(30));
    EXPECT_FALSE(d.IsSectionRecordSort(20));
    double record = 3;
    SetSectionAnswerer([&](SectionRequest& r) {
        asked.push_back(r);
        r.columns = {{recordColumn, record}};
        return true;
    });
    // A row of section 20 asks nothing; a row of section 30 asks for the record.
    EXPECT_NE(CreateSPCObj(nullptr, d, nullptr, 0), 0);
    EXPECT_TRUE(asked.empty());
    d.objects.pop_back();
    const double made = CreateSPCObj(nullptr, d, nullptr, 1);
    ASSERT_NE(made, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].section, 30);
    const SpcObject* object = d.FindObj(made, true);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->attributes, (std::map<std::string, double>{{"", 3.0}}));
    d.Sort();
    std::vector<double> order;
    for (const SpcObject& o : d.objects) order.push_back(o.number);
    EXPECT_EQ(order, (std::vector<double>{1, 3, made, 2}));
    // Written and read again, the record stays.
    ASSERT_TRUE(doc->Save(nullptr, false));
    auto again = Read(path);
    EXPECT_EQ(dynamic_cast<SpcDocument&>(*again).description.FindObj(made, true)->attributes.at(""), 3.0);
    // A value that is no record number: nothing is made.
    for (double bad : {2.5, 0.0}) {
        record = bad;
        const size_t lines = d.objects.size();
        EXPECT_EQ(CreateSPCObj(nullptr, d, nullptr, 1), 0) << bad;
        EXPECT_EQ(d.objects.size(), lines) << bad;
    }
}

// The style's section 20 gets an additional column while the parts list is open: re-sorting with
// the columns-changed flag gives its objects the column, in the list and in the drawing.
TEST_F(ObjectCommands, ChangedColumnsReachTheObjectsOfTheListAndItsDrawings) {
    std::string path = Write("list.vdoc", Styled(R"(velmar-document 1
type partlist
style "LIB" 1
linked "a.vdoc"
)"));
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    SpcDocumentEditor* companion = SpcBlindArr::spcArr[0];
    std::vector<std::unique_ptr<SpcStyle>> styles;
    ASSERT_TRUE(ReadSpcStyles(library, styles));
    styles[0]->GetSpcStyleSection(20)->addColumns.Add(new SpcStyleColumn("Масса детали", 8, 2, svt_Real));
    ASSERT_TRUE(WriteSpcStyles(library, styles));
    const std::uint32_t key = 8 * 65536u + 2;
    const auto columns = [key](SpcDescription& d) {
        std::vector<bool> has;
        for (SpcObject& o : d.objects) has.push_back(o.params.columns._GetColumn(key) != nullptr);
        return has;
    };
    int row = 0;
    companion->ChangeDrawTable(1, 0, row, nullptr, false);
    EXPECT_EQ(columns(doc->description), (std::vector<bool>{false, false}));
    companion->ChangeDrawTable(1, 1, row, nullptr, false);
    // The body of section 15 has no such column; the bolt of section 20 has it, with no value yet.
    EXPECT_EQ(columns(doc->description), (std::vector<bool>{false, true}));
    EXPECT_EQ(doc->description.objects[1].params.columns._GetColumn(key)->values.size(), 1u);
    BlindEditor* sheet = SpcBlindArr::GetDocumentEditor(false, file, nullptr, 0, 0, 0, nullptr);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(columns(*sheet->GetSpcContainer(false)->GetDescription(library, 1)),
              (std::vector<bool>{false, true}));
}
