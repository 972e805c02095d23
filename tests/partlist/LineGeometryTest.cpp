// A parts list's lines in its linked drawings: the current line's geometry selected in the
// drawings open in windows, the selection given to a line, the line's documents opened, position
// leaders regulated, zone numbering switched on and the zone of a line. Results are judged from
// the drawings' selections and from the drawings written back and read again.
#include "CommandOutput.h"
#include "StyledPartsListFixture.h"

#include "partlist/documents/DocSpcDescriptionEditor.h"
#include "partlist/documents/SpcObjectCommands.h"
#include "partlist/partlist.h"

#include <algorithm>
#include <cctype>
#include <regex>

using velmar::owl::DialogUser;
using velmar::owl::QueueDialogScript;

namespace {

// A word poppler reads in the picture of a sheet: its middle in millimetres from the sheet's
// bottom left corner.
struct PrintedWord {
    std::string text;
    double x, y;
};

std::vector<PrintedWord> PrintedWords(VelmarDocument& doc, int sheet, const std::string& pdf) {
    EXPECT_TRUE(RenderDocumentSheet(doc, sheet, pdf, 96));
    int status = 0;
    const std::string xml = CommandOutput("pdftotext -bbox '" + pdf + "' -", status);
    const std::regex item(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    const double mm = 25.4 / 72, height = doc.SheetRect(sheet).GetHeight();
    std::vector<PrintedWord> words;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[5], (std::stod((*it)[1]) + std::stod((*it)[3])) / 2 * mm,
                         height - (std::stod((*it)[2]) + std::stod((*it)[4])) / 2 * mm});
    return words;
}

// Objects 0-2 are lines, 3 a position leader.
const char* const drawingA = R"(velmar-document 1
type drawing
sheet A4
line 0 0 100 0
line 100 0 100 50
circle 50 25 10
leader 50 25 80 120 "1"
partlist "LIB" 1 owner "list.vdoc"
object 1 15 "AB.01" "Body" 1 geometry 0 3
object 2 20 "GOST 7798" "Bolt M8" 4
)";

const char* const drawingB = R"(velmar-document 1
type drawing
sheet A3 landscape
line 0 0 10 10
line 10 10 20 0
partlist "LIB" 1 owner "list.vdoc"
object 7 15 "AB.01" "Body" 1 geometry 1
)";

class LineGeometry : public StyledPartsListFixture {
protected:
    // A parts list linked to the drawings given, opened as the host opens it.
    DocSpcDescriptionEditor& Open(std::initializer_list<const char*> sheets) {
        std::string text = "velmar-document 1\ntype partlist\nstyle \"LIB\" 1\n";
        for (const char* s : sheets) text += std::string("linked \"") + s + "\"\n";
        a = Write("a.vdoc", Styled(drawingA)), b = Write("b.vdoc", Styled(drawingB));
        list = Write("list.vdoc", Styled(text));
        doc = EDITSPECIFICATIONDOCUMENT(list.data(), false, false, false);
        EXPECT_TRUE(doc);
        return *SpcBlindArr::spcArr[0]->descriptionEditor;
    }
    DocSpcDescription& Description() { return doc->description; }
    int Row(const char* designation, unsigned short sheet) {
        const auto& objects = Description().objects;
        for (size_t i = 0; i < objects.size(); ++i)
            for (const SpcSheetLink& l : objects[i].links)
                if (objects[i].designation == designation && l.sheet == sheet) return int(i);
        return -1;
    }
    static const std::vector<unsigned>& Selection(ApGraphWindow* w) { return w->GetEditor()->GetSelectGroup().members; }
    // The drawing's description as written back into its file.
    std::unique_ptr<VelmarDocument> Saved(const std::string& path) {
        SpcBlindArr::SaveBlindEdit(path.c_str(), false);
        for (GrDocumentVisualEditor* visual : PMA::pMans)
            if (visual->GetDocument()->fileName == path) visual->Save(path.c_str(), false);
        return Read(path);
    }
    CmSpcDescription& SavedSheet(VelmarDocument& d) { return *d.partsLists->GetDescription(library, 1); }

    std::string a, b, list;
    SpcDocument* doc = nullptr;
};

TEST_F(LineGeometry, SelectingALineSelectsItsGeometryInTheOpenDrawings) {
    DocSpcDescriptionEditor& editor = Open({"a.vdoc", "b.vdoc"});
    ApGraphWindow* wa = OpenWindow(Client(), a);
    ApGraphWindow* wb = OpenWindow(Client(), b);
    DocSpcDescription& d = Description();
    d.visual.selectSwitch = 1;
    // One line for the body on both sheets.
    const int row = Row("AB.01", 0);
    ASSERT_GE(row, 0);
    d.objects[size_t(row)].links.push_back({1, 7});
    editor.SelectObj(row, false);
    EXPECT_EQ(Selection(wa), (std::vector<unsigned>{0, 3}));
    EXPECT_EQ(Selection(wb), std::vector<unsigned>{1});
    EXPECT_EQ(d.visual.selection.groups.size(), 2u);
    EXPECT_TRUE(editor.CheckSelectGroup());
    EXPECT_TRUE(editor.IsSelectGroup());

    // The parts list's own place clears what came before it.
    auto& links = d.objects[size_t(row)].links;
    links.insert(links.begin() + 1, {65535, 0});
    editor.SelectObj(row, false);
    ASSERT_EQ(d.visual.selection.groups.size(), 1u);
    EXPECT_EQ(d.visual.selection.groups[0].sheet, 1);
    links.erase(links.begin() + 1);

    // A selection in a sheet the record does not know turns selecting off.
    Select(*wa->GetEditor(), {2});
    EXPECT_FALSE(editor.CheckSelectGroup());
    EXPECT_EQ(d.visual.selectSwitch, 0);

    d.visual.selectSwitch = 1;
    editor.SelectObj(row, false);
    editor.UnSelectObj(true);
    EXPECT_TRUE(d.visual.selection.IsEmpty());
    EXPECT_TRUE(Selection(wa).empty());
    EXPECT_TRUE(Selection(wb).empty());
    EXPECT_FALSE(editor.IsSelectGroup());

    // A row without an object clears the record and selects nothing.
    editor.SelectObj(row, false);
    editor.SelectObj(-1, false);
    EXPECT_TRUE(d.visual.selection.IsEmpty());
    EXPECT_TRUE(Selection(wb).empty());
    EXPECT_TRUE(BoxIds().empty());
}

TEST_F(LineGeometry, SheetsNotOpenInAWindowAreSkipped) {
    DocSpcDescriptionEditor& editor = Open({"a.vdoc", "b.vdoc"});
    ApGraphWindow* wb = OpenWindow(Client(), b);
    DocSpcDescription& d = Description();
    d.visual.selectSwitch = 1;
    const int row = Row("AB.01", 0);
    d.objects[size_t(row)].links.push_back({1, 7});
    editor.SelectObj(row, false);
    ASSERT_EQ(d.visual.selection.groups.size(), 1u);
    EXPECT_EQ(Selection(wb), std::vector<unsigned>{1});
    EXPECT_TRUE(BoxIds().empty());
}

TEST_F(LineGeometry, OpenDocsOffersOnlyTheDocumentsNotOpenYet) {
    DocSpcDescriptionEditor& editor = Open({"a.vdoc", "b.vdoc"});
    OpenWindow(Client(), a);
    DocSpcDescription& d = Description();
    d.visual.current = Row("AB.01", 0);
    d.objects[size_t(d.visual.current)].links.push_back({1, 7});
    std::vector<std::string> offered;
    QueueDialogScript([&](DialogUser& u) {
        EXPECT_EQ(u.ResourceId(), 8310u);
        auto* tree = dynamic_cast<TTreeWindow*>(u.Dialog().GetControl(419));
        for (int i = 0; i < tree->GetCount(); ++i) offered.push_back(tree->GetItemText(tree->ItemAt(i)));
        u.Press(1);
    });
    editor.OpenDocs(0);
    EXPECT_EQ(offered, std::vector<std::string>{CompressPath(b)});
    EXPECT_GE(PMA::CheckFileInWork(b.c_str()), 0);

    // Everything is open: the dialog runs with nothing in it and nothing more is opened.
    QueueDialogScript([&](DialogUser& u) { u.Press(1); });
    const size_t windows = PMA::pMans.size();
    editor.OpenDocs(0);
    EXPECT_EQ(velmar::owl::QueuedDialogScripts(), 0);
    EXPECT_EQ(PMA::pMans.size(), windows);
}

TEST_F(LineGeometry, ALineTakesTheSelectedGeometry) {
    struct Case {
        const char* designation; // the line, "" for a line of the parts list alone
        bool window;             // the drawing is open in a window with lines 1 and 2 selected
        unsigned dialog;
        int press;
        std::vector<unsigned> geometry; // of the line's object in the drawing afterwards
    };
    const Case cases[] = {
        {"AB.01", true, 8307, 413, {0, 1, 2, 3}},
        {"AB.01", true, 8307, 414, {1, 2}},
        // Not open in a window: its selection counts as empty, the dialog offers clearing.
        {"AB.01", false, 8309, 414, {}},
        {"AB.01", true, 8307, 2, {0, 3}},
        // A line of the parts list alone gets an object in the drawing.
        {"", true, 8307, 414, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.press) + c.designation);
        DocSpcDescriptionEditor& editor = Open({"a.vdoc"});
        ApGraphWindow* w = c.window ? OpenWindow(Client(), a) : nullptr;
        if (w) Select(*w->GetEditor(), {1, 2});
        DocSpcDescription& d = Description();
        int row = Row(c.designation, 0);
        if (!*c.designation) {
            SpcObject alone;
            alone.number = d.NextNumber(), alone.section = 15, alone.designation = "AB.05", alone.name = "Plate";
            d.objects.push_back(alone);
            row = int(d.objects.size()) - 1;
        }
        QueueDialogScript([&](DialogUser& u) {
            EXPECT_EQ(u.ResourceId(), c.dialog);
            u.Press(c.press);
        });
        editor.ChangeGeometry(row);
        EXPECT_EQ(velmar::owl::QueuedDialogScripts(), 0);
        const SpcObject& line = d.objects[size_t(row)];
        ASSERT_EQ(line.links.size(), 1u);
        auto saved = Saved(a);
        const SpcObject* object = SavedSheet(*saved).FindObj(line.links[0].number, true);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->designation, *c.designation ? c.designation : "AB.05");
        EXPECT_EQ(object->geometry.members, c.geometry);
        if (w) dynamic_cast<TMDIChild*>(w->GetParentO())->CloseWindow();
        EXPECT_TRUE(CLOSESPECIFICATIONFILEDOCUMENT(list.c_str()));
    }
}

TEST_F(LineGeometry, ReplacingOnAnotherSheetMovesTheLineThere) {
    DocSpcDescriptionEditor& editor = Open({"a.vdoc", "b.vdoc"});
    ApGraphWindow* wb = OpenWindow(Client(), b);
    Select(*wb->GetEditor(), {0});
    DocSpcDescription& d = Description();
    const int row = Row("AB.01", 0);
    // The sheet choice is cancelled: nothing is asked further.
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.ResourceId(), 8403u);
        u.Press(2);
    });
    editor.ChangeGeometry(row);
    EXPECT_EQ(velmar::owl::ExecutedDialogs().size(), 1u);
    QueueDialogScript([](DialogUser& u) {
        u.Select(320, 1);
        u.Press(1);
    });
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.ResourceId(), 8307u);
        u.Press(414);
    });
    editor.ChangeGeometry(row);
    const SpcObject& line = d.objects[size_t(row)];
    ASSERT_EQ(line.links.size(), 1u);
    EXPECT_EQ(line.links[0].sheet, 1);
    auto savedA = Saved(a), savedB = Saved(b);
    // Gone from the first drawing, made in the second with its selection.
    EXPECT_FALSE(SavedSheet(*savedA).FindObj(1, true));
    const SpcObject* moved = SavedSheet(*savedB).FindObj(line.links[0].number, true);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->designation, "AB.01");
    EXPECT_EQ(moved->geometry.members, std::vector<unsigned>{0});
    EXPECT_EQ(SavedSheet(*savedB).FindObj(7, true)->geometry.members, std::vector<unsigned>{1});
}

TEST_F(LineGeometry, TheAssemblyDialogLeavesTheActiveWindowInFront) {
    DocSpcDescriptionEditor& editor = Open({"a.vdoc"});
    TMDIChild* before = Client().GetActiveMDIChild();
    ASSERT_TRUE(before);
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.ResourceId(), 8400u);
        u.Press(1);
    });
    int row = 1;
    editor.EditList(row);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(Description().visual.result, 0);
    EXPECT_EQ(Client().GetActiveMDIChild(), before);
}

// A list of documents changed in the assembly dialog gives the lines the additional columns of
// their sections that they lack.
TEST_F(LineGeometry, AChangedDocumentListGivesTheLinesTheirAdditionalColumns) {
    DocSpcDescriptionEditor& editor = Open({"a.vdoc", "b.vdoc"});
    std::unique_ptr<SpcStyle> style = FindSpcStyle(library, 1);
    ASSERT_TRUE(style && style->GetSpcStyleSection(15));
    style->GetSpcStyleSection(15)->addColumns.Add(new SpcStyleColumn("Покрытие", sct_User, 2, svt_String));
    std::vector<std::unique_ptr<SpcStyle>> styles;
    styles.push_back(std::move(style));
    ASSERT_TRUE(WriteSpcStyles(library, styles));
    // The parts list reads its style again, as when the library's file observer tells it.
    Description().FreeStyle();
    const auto body = [this]() -> SpcObject& {
        auto& objects = Description().objects;
        return *std::find_if(objects.begin(), objects.end(),
                             [](const SpcObject& o) { return o.designation == "AB.01"; });
    };
    const std::uint32_t key = sct_User * 65536u + 2;
    ASSERT_FALSE(body().params.columns._GetColumn(key));
    for (bool change : {false, true}) {
        QueueDialogScript([change](DialogUser& u) {
            if (change) {
                EXPECT_TRUE(u.Press(25005));
            }
            u.Press(1);
        });
        int row = 0;
        editor.EditList(row);
        EXPECT_EQ(body().params.columns._GetColumn(key) != nullptr, change);
    }
}

// A line of a component in a linked assembly: the model's selection is offered as added
// geometry, the dialog saying so and, when the host says the component carries parts-list
// objects already, that too.
TEST_F(LineGeometry, AModelsSelectionIsOfferedWithWhatItsComponentAlreadyHolds) {
    const std::string model =
        Write("m.vdoc", Styled("velmar-document 1\ntype assembly\nmodel \"m.x_t\"\n"
                               "partlist \"LIB\" 1 owner \"list.vdoc\"\n"
                               "object 1 15 \"AB.01\" \"Body\" 1 model \"body.stp\"\n"));
    list =
        Write("list.vdoc", Styled("velmar-document 1\ntype partlist\nstyle \"LIB\" 1\nlinked \"m.vdoc\"\n"));
    doc = EDITSPECIFICATIONDOCUMENT(list.data(), false, false, false);
    ASSERT_TRUE(doc);
    DocSpcDescriptionEditor& editor = *SpcBlindArr::spcArr[0]->descriptionEditor;
    const int row = Row("AB.01", 0);
    ASSERT_GE(row, 0);
    Description().objects[size_t(row)].model = "body.stp";
    for (LRESULT holds : {0, 1}) {
        std::vector<unsigned> asked;
        main_->modelAnswers = [&](unsigned operation, const void* record) -> LRESULT {
            asked.push_back(operation);
            if (operation == moNothingSelected) return 0;
            if (operation == moComponentHasObjects) return holds;
            return main_->models.Serve(operation, record);
        };
        QueueDialogScript([holds](DialogUser& u) {
            EXPECT_EQ(u.ResourceId(), 8309u);
            EXPECT_EQ(u.Text(415), holds ? "Состав из группы селектирования переносится в объект\n"
                                           "Компонент уже имеет объекты спецификации"
                                         : "Состав из группы селектирования переносится в объект");
            u.Press(2);
        });
        editor.ChangeGeometry(row);
        EXPECT_NE(std::find(asked.begin(), asked.end(), unsigned(moComponentHasObjects)), asked.end())
            << holds;
    }
    main_->modelAnswers = nullptr;
}

TEST_F(LineGeometry, ALineWhoseSectionTakesNoGeometryIsRefused) {
    DocSpcDescriptionEditor& editor = Open({"a.vdoc"});
    editor.ChangeGeometry(Row("GOST 7798", 0));
    editor.ChangeGeometry(-1);
    EXPECT_EQ(BoxIds(), (std::vector<unsigned>{329, 329}));
    EXPECT_EQ(velmar::owl::ExecutedDialogs().size(), 0u);
}

TEST_F(LineGeometry, LeadersAreRegulatedOnlyInADrawingWithASelection) {
    DocSpcDescriptionEditor& editor = Open({"a.vdoc"});
    editor.RegulatePosLeaders(true);
    ApGraphWindow* w = OpenWindow(Client(), a);
    editor.RegulatePosLeaders(true);
    EXPECT_EQ(BoxIds(), (std::vector<unsigned>{8031, 8031}));
    Select(*w->GetEditor(), {3});
    SetPointAnswerer([](MbCartPoint& p) { return p = {150, 40}, true; });
    editor.RegulatePosLeaders(false);
    auto saved = Saved(a);
    const GrObject& leader = dynamic_cast<GrDocument&>(*saved).objects[3];
    EXPECT_EQ(leader.p2.x, 80);
    EXPECT_EQ(leader.p2.y, 40);
}

TEST_F(LineGeometry, ZoneNumbersGoOnFromSheetToSheet) {
    DocSpcDescriptionEditor& editor = Open({"a.vdoc", "b.vdoc"});
    DocSpcDescription& d = Description();
    editor.SetEnableZone(true);
    EXPECT_EQ(d.visual.result, 1);
    // A4 is 210 wide: four columns of about 50 mm; A3 across is 420: eight, numbered 5 to 12
    // from its right edge; its 297 mm are six rows, А to Е from the top.
    struct Zone {
        double x, y;
        const char* name;
    } zones[] = {{415, 290, "А5"}, {5, 5, "Е12"}, {200, 150, "В9"}};
    d.visual.zoneSheet = 1;
    for (const Zone& z : zones) {
        d.visual.zoneX = z.x, d.visual.zoneY = z.y;
        editor.GetNameZone(nullptr);
        EXPECT_EQ(d.visual.zoneName, "");
        char compute = 1;
        editor.GetNameZone(&compute);
        EXPECT_EQ(d.visual.zoneName, z.name);
    }
    auto savedA = Saved(a), savedB = Saved(b);
    const GrSheet& sheetB = dynamic_cast<GrDocument&>(*savedB).sheets[0];
    EXPECT_TRUE(sheetB.zones);
    EXPECT_EQ(sheetB.zoneColumn, 5);
    EXPECT_EQ(dynamic_cast<GrDocument&>(*savedA).sheets[0].zoneColumn, 1);

    editor.SetEnableZone(false);
    EXPECT_FALSE(dynamic_cast<GrDocument&>(*Saved(b)).sheets[0].zones);
    char compute = 1;
    editor.GetNameZone(&compute);
    EXPECT_EQ(d.visual.zoneName, "");
}

// The sheets' layouts follow the switch at once: a drawing shown in a window shows its zones'
// marks in the margins outside its inner frame, numbered on from the sheet before it, and loses
// them when the zones go off.
TEST_F(LineGeometry, AWindowShowsTheZoneMarksAsTheZonesAreSwitched) {
    DocSpcDescriptionEditor& editor = Open({"a.vdoc", "b.vdoc"});
    ApGraphWindow* w = OpenWindow(Client(), b);
    // The windowless copy the parts list read gives way to the window.
    SPECIFICATIONIDLEACTION(true);
    GrDocument& shown = *w->GetEditor()->GetDocument();
    const auto digits = [](const std::vector<PrintedWord>& words) {
        return std::count_if(words.begin(), words.end(),
                             [](const PrintedWord& w) { return std::isdigit(w.text[0]); });
    };
    EXPECT_EQ(digits(PrintedWords(shown, 0, Path("off.pdf"))), 0);
    editor.SetEnableZone(true);
    // A3 across: eight columns of 52.5 mm numbered 5 to 12 from the right edge, above and below
    // the inner frame; six rows of 49.5 mm lettered from the top, left and right of it.
    const std::vector<PrintedWord> words = PrintedWords(shown, 0, Path("on.pdf"));
    const std::string rows = "АБВГДЕ";
    for (int column = 0; column < 8; ++column) {
        const std::string number = std::to_string(5 + column);
        int found = 0;
        for (const PrintedWord& word : words) {
            if (word.text != number) continue;
            EXPECT_NEAR(word.x, 420 - 52.5 * (column + 0.5), 2) << number;
            EXPECT_TRUE(word.y < 5 || word.y > 292) << number << " at " << word.y;
            ++found;
        }
        EXPECT_EQ(found, 2) << number;
    }
    for (int row = 0; row < 6; ++row) {
        const std::string letter = velmar::platform::Cp1251ToUtf8(rows.substr(size_t(row), 1));
        int found = 0;
        for (const PrintedWord& word : words) {
            if (word.text != letter) continue;
            EXPECT_NEAR(word.y, 297 - 49.5 * (row + 0.5), 2) << letter;
            EXPECT_TRUE((word.x > 15 && word.x < 20) || word.x > 415) << letter << " at " << word.x;
            ++found;
        }
        EXPECT_EQ(found, 2) << letter;
    }
    editor.SetEnableZone(false);
    EXPECT_EQ(digits(PrintedWords(shown, 0, Path("off-again.pdf"))), 0);
}

TEST_F(LineGeometry, TheModelOfALineIsTheOneOfItsFirstSheet) {
    DocSpcDescriptionEditor& editor = Open({"a.vdoc"});
    SpcObject& line = Description().objects[size_t(Row("AB.01", 0))];
    std::string name = "stale";
    editor.Get3DModelFileName(name, line);
    EXPECT_EQ(name, "");
    BlindEditor* sheet = SpcBlindArr::GetDocumentEditor(false, a, nullptr, 0, 0, 0, nullptr);
    sheet->GetSpcContainer(false)->GetDescription(library, 1)->FindObj(1, true)->model = "body.vdoc";
    editor.Get3DModelFileName(name, line);
    EXPECT_EQ(name, "body.vdoc");
    SpcObject alone;
    editor.Get3DModelFileName(name, alone);
    EXPECT_EQ(name, "");
}

} // namespace
