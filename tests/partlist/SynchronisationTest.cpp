// A parts list and its drawings kept in step: opening reads the drawings' objects into the
// parts list, saving pushes the parts list back into the drawings' files.
#include "PartsListFixture.h"
#include "tests/Slurp.h"

#include "hostapi/docs/SpcTableLayout.h"
#include "hostapi/textkit/ApSpcEdit.h"
#include "partlist/documents/DocSpcDescriptionEditor.h"
#include "partlist/partlist.h"

#include <filesystem>
#include <tuple>

using Synchronisation = PartsListFixture;

namespace {

const SpcObject* Line(const SpcDocument& doc, const std::string& designation) {
    for (const SpcObject& o : doc.description.objects)
        if (o.designation == designation) return &o;
    return nullptr;
}

// An assembly model of the parts list, and the parts list linked to sheet A and to it.
const char* const assemblyModel = R"(velmar-document 1
type assembly
model "unit.stp"
partlist "eskd.lyt" 1 owner "list.vdoc"
object 5 10 "U.00" "Unit" 1
)";
const char* const listWithModel =
    "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\nlinked \"a.vdoc\"\nlinked \"m.vdoc\"\n";

} // namespace

TEST_F(Synchronisation, OpeningReadsTheObjectsOfEveryLinkedSheet) {
    Write("a.vdoc", sheetA), Write("b.vdoc", sheetB);
    std::string path = Write("list.vdoc", partsList);
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(BoxIds().empty());
    // The lines are the sheets' objects as the fixture wrote them, each linked to its object.
    ASSERT_EQ(doc->description.objects.size(), 3u);
    struct Expected {
        const char* designation;
        const char* name;
        double quantity;
        unsigned short sheet;
        double number;
    } expected[] = {{"AB.01", "Body", 1, 0, 1}, {"AB.02", "Cover", 2, 0, 2}, {"GOST 7798", "Bolt M8", 4, 1, 7}};
    for (const Expected& e : expected) {
        const SpcObject* line = Line(*doc, e.designation);
        ASSERT_TRUE(line) << e.designation;
        EXPECT_EQ(line->name, e.name);
        EXPECT_EQ(line->quantity, e.quantity);
        ASSERT_EQ(line->links.size(), 1u);
        EXPECT_EQ(line->links[0].sheet, e.sheet);
        EXPECT_EQ(line->links[0].number, e.number);
    }
    EXPECT_EQ(Line(*doc, "AB.02")->note, "painted");
    // Both drawings are open without windows on the companion's behalf.
    EXPECT_EQ(SpcBlindArr::editArr.count, 2u);
    EXPECT_EQ(SpcBlindArr::spcArr[0]->count, 2u);
    EXPECT_FALSE(SpcBlindArr::editArr[0]->visible);
}

TEST_F(Synchronisation, SavingPushesTheUsersEditsIntoTheDrawingFiles) {
    const std::string a = Write("a.vdoc", sheetA), b = Write("b.vdoc", sheetB);
    std::string path = Write("list.vdoc", partsList);
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    // The user renames a line and changes a quantity in the editing window.
    const_cast<SpcObject*>(Line(*doc, "AB.01"))->name = "Housing";
    const_cast<SpcObject*>(Line(*doc, "GOST 7798"))->quantity = 6;
    doc->description.objectsChanged = true;
    // Drawing a's description is shown in a window of its own.
    const int open = SpcBlindArr::CheckDocEditorInWork(a.c_str(), 1);
    ASSERT_GE(open, 0);
    ApSpcEdit window(nullptr, 17491,
                     Description(*SpcBlindArr::editArr[uint32_t(open)]->editor->GetDocument()), tesChild, 1);
    ASSERT_EQ(window.Rows().size(), 2u);
    EXPECT_EQ(window.Rows()[0].find("Housing"), std::string::npos);
    ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));
    // The window shows the drawing's lines as the parts list gave them.
    ASSERT_EQ(window.Rows().size(), 2u);
    EXPECT_NE(window.Rows()[0].find("Housing"), std::string::npos) << window.Rows()[0];

    auto drawingA = Read(a), drawingB = Read(b);
    CmSpcDescription* da = Description(*drawingA);
    CmSpcDescription* db = Description(*drawingB);
    ASSERT_TRUE(da && db);
    EXPECT_EQ(da->FindObj(1, true)->name, "Housing");
    EXPECT_EQ(da->FindObj(2, true)->name, "Cover");
    EXPECT_EQ(db->FindObj(7, true)->quantity, 6);
    // The drawing's own geometry is kept.
    EXPECT_EQ(dynamic_cast<GrDocument&>(*drawingA).objects.size(), 1u);
    // The parts list on disk has what the window showed.
    auto saved = Read(path);
    auto& savedList = dynamic_cast<SpcDocument&>(*saved);
    ASSERT_EQ(savedList.description.objects.size(), 3u);
    EXPECT_EQ(Line(savedList, "AB.01")->name, "Housing");
    EXPECT_FALSE(doc->description.objectsChanged);
    // Without a report to add to, the changed documents are shown to the user.
    const auto& boxes = velmar::platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Изменены документы\n" + a + "\n" + b + "\n");
}

// A drawing that cannot take the list's lines (read-only, or missing while the list is saved) is
// named to the user and marked in the list; read again, the list keeps its own values of those
// lines rather than taking the drawing's old ones, and gives them to the drawing once it can.
TEST_F(Synchronisation, ADrawingThatMissedTheListsLinesGetsThemLater) {
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing drawing" : "read-only drawing");
        const std::string a = Write("a.vdoc", sheetA), b = Write("b.vdoc", sheetB);
        std::string path = Write("list.vdoc", partsList);
        SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));
        CloseAll();
        SpcBlindArr::editArr.Flush(DeleteItem);
        const std::string drawingB = Slurp(b);
        if (missing) std::filesystem::rename(b, b + ".away");
        doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
        ASSERT_TRUE(doc);
        if (!missing)
            std::filesystem::permissions(b, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
        const_cast<SpcObject*>(Line(*doc, "GOST 7798"))->quantity = 7;
        doc->description.objectsChanged = true;
        velmar::platform::ClearMessageBoxes();
        SpcBlindArr::unwritten.clear();
        ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));
        if (!missing) {
            EXPECT_EQ(SpcBlindArr::unwritten, std::vector<std::string>{b});
            const std::vector<unsigned> ids = BoxIds();
            EXPECT_NE(std::find(ids.begin(), ids.end(), 8054u), ids.end());
            // The change notice names only the drawing that took the lines.
            for (const auto& box : velmar::platform::RecordedMessageBoxes())
                if (box.textId == 0) {
                    EXPECT_EQ(box.text.find(b), std::string::npos) << box.text;
                }
        }
        EXPECT_EQ(Slurp(path).find("linked \"b.vdoc\" unsynchronised\n") != std::string::npos, true)
            << Slurp(path);
        EXPECT_EQ(Slurp(path).find("linked \"a.vdoc\" unsynchronised"), std::string::npos);
        CloseAll();
        SpcBlindArr::editArr.Flush(DeleteItem);
        SpcBlindArr::unwritten.clear();
        if (missing)
            std::filesystem::rename(b + ".away", b);
        else
            std::filesystem::permissions(b, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        EXPECT_EQ(Slurp(b), drawingB);

        doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
        ASSERT_TRUE(doc);
        EXPECT_EQ(Line(*doc, "GOST 7798")->quantity, 7)
            << "the list's value stands over the drawing's old one";
        ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));
        EXPECT_EQ(Description(*Read(b))->FindObj(7, true)->quantity, 7);
        EXPECT_EQ(Slurp(path).find("unsynchronised"), std::string::npos);
        CloseAll();
        SpcBlindArr::editArr.Flush(DeleteItem);
    }
}

// A linked drawing that does not read whole (cut off inside a line, or damaged) is refused with
// its line: the list neither links it nor asks about a description, and the drawing is left as it is.
TEST_F(Synchronisation, ADrawingThatDoesNotReadWholeIsToldAndLeftAlone) {
    const std::string whole = sheetA;
    const std::string cut = whole.substr(0, whole.find("object 2") + 29); // parses: quantity 2, no note
    const std::string damaged = whole.substr(0, whole.find("object 2")) + "object 2 15 \"AB.02\n";
    for (const std::string& text : {cut, damaged}) {
        const std::string a = Write("a.vdoc", text), b = Write("b.vdoc", sheetB);
        std::string path = Write("list.vdoc", partsList);
        const std::string before = Slurp(a);
        velmar::platform::ClearMessageBoxes();
        SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
        ASSERT_TRUE(doc);
        EXPECT_EQ(BoxIds(), std::vector<unsigned>{8055}) << text;
        const std::string shown = velmar::platform::RecordedMessageBoxes()[0].text;
        EXPECT_NE(shown.find(a + ": line 7: "), std::string::npos) << shown;
        EXPECT_EQ(doc->description.editedSheets.size(), 2u) << "the sheet keeps its place";
        EXPECT_FALSE(Line(*doc, "AB.01"));
        ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));
        EXPECT_EQ(Slurp(a), before);
        DocSpcDescriptionEditor& editor = *SpcBlindArr::spcArr[0]->descriptionEditor;
        std::string other = Write("c.vdoc", text);
        EXPECT_FALSE(editor.AddSheet(other.c_str(), 2, false)) << "a damaged drawing is not linked";
        EXPECT_EQ(doc->description.editedSheets.size(), 2u);
        CloseAll();
        SpcBlindArr::editArr.Flush(DeleteItem);
    }
}

TEST_F(Synchronisation, InModeTwoADrawingJoiningRenumbersThePositionsOfEveryDrawing) {
    // Drawing a's lines each have a position leader (objects 1 and 2 of the drawing) showing an
    // old position.
    const std::string a = Write("a.vdoc", R"(velmar-document 1
type drawing
sheet A4
line 0 0 100 100
leader 10 10 40 40 "9"
leader 20 20 50 40 "9"
partlist "eskd.lyt" 1 owner "list.vdoc"
object 1 15 "AB.01" "Body" 1 geometry 0 1
object 2 15 "AB.02" "Cover" 2 note "painted" geometry 2
)");
    const std::string b = Write("b.vdoc", sheetB);
    const std::string d =
        Write("d.vdoc", "velmar-document 1\ntype drawing\nsheet A4\npartlist \"eskd.lyt\" 1\nobject 3 15 \"AB.00\" \"Base\" 1\n");
    WriteEskdLibrary(2);
    std::string path = Write("list.vdoc", partsList);
    ASSERT_TRUE(EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false));
    auto joining = Read(d);
    SpcBlindArr::spcArr[0]->InfoSynchronizationGrtoSP(*Description(*joining), false);
    // Sorted by section, then designation: AB.00, AB.01, AB.02 of section 15, then the bolt of 20;
    // the drawings' files carry the positions.
    struct Expected {
        std::string file;
        double number;
        int position;
    } expected[] = {{d, 3, 1}, {a, 1, 2}, {a, 2, 3}, {b, 7, 4}};
    for (const Expected& e : expected) {
        auto drawing = Read(e.file);
        EXPECT_EQ(Description(*drawing)->FindObj(e.number, true)->position, e.position) << e.file << " " << e.number;
    }
    // The leaders show the new positions.
    auto leaders = Read(a);
    const auto& objects = dynamic_cast<GrDocument&>(*leaders).objects;
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[1].text, "2");
    EXPECT_EQ(objects[2].text, "3");
    // The joining drawing now belongs to the parts list.
    EXPECT_EQ(Description(*Read(d))->OwnerName(), path);
}

TEST_F(Synchronisation, ASheetWithoutADescriptionGetsAnEmptyOneOwnedByTheList) {
    const std::string a = Write("a.vdoc", sheetA);
    const std::string c = Write("c.vdoc", "velmar-document 1\ntype drawing\nsheet A4\n");
    std::string path = Write("list.vdoc", std::string(partsList).replace(std::string(partsList).find("b.vdoc"), 6, "c.vdoc"));
    // Reading: the sheet has no description; No keeps it in the list.
    velmar::platform::QueueMessageBoxAnswers({IDNO});
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{8051});
    ASSERT_EQ(doc->description.editedSheets.size(), 2u);
    doc->description.objectsChanged = true;
    std::string report;
    SpcBlindArr::spcArr[0]->InfoSynchronizationSPtoGR(&report, true);
    auto drawingC = Read(c);
    ASSERT_TRUE(Description(*drawingC));
    EXPECT_EQ(Description(*drawingC)->OwnerName(), path);
    // The new description counts as a change: reported under 8016 with the file name.
    EXPECT_EQ(report, "\n" + std::string("Изменен документ\n") + c + "\n");
}

TEST_F(Synchronisation, OwnershipIsCheckedAfterReading) {
    struct Case {
        const char* owner; // of sheet a
        std::vector<int> answers;
        std::vector<unsigned> boxes;
        size_t sheets; // kept after reading
        bool dropped = false; // the drawing's user took the sheet out of the list
    } cases[] = {
        // A sheet taken out of the list is dropped without a question, also when another list
        // owns it.
        {"list.vdoc", {}, {}, 1, true},
        {"other.vdoc", {}, {}, 1, true},
        // Another parts list: No drops the sheet, Yes takes it over.
        {"other.vdoc", {IDNO}, {8049}, 1},
        {"other.vdoc", {IDYES}, {8049}, 2},
        // No owner: the question 8050.
        {nullptr, {IDNO}, {8050}, 1},
        // Another spelling of the same file is the same owner: no question.
        {"./sub/../list.vdoc", {}, {}, 2},
        {"link.vdoc", {}, {}, 2},
        // A name in other letter case is another file here: it asks as for another list.
        {"LIST.VDOC", {IDNO}, {8049}, 1},
    };
    for (const Case& c : cases) {
        std::string text = sheetA;
        const size_t at = text.find(" owner \"list.vdoc\"");
        text.replace(at, std::strlen(" owner \"list.vdoc\""),
                     (c.owner ? std::string(" owner \"") + c.owner + "\"" : "") +
                         (c.dropped ? " dropped" : ""));
        Write("a.vdoc", text), Write("b.vdoc", sheetB);
        std::string path = Write("list.vdoc", partsList);
        std::error_code ignored;
        std::filesystem::create_directory(Path("sub"), ignored);
        std::filesystem::create_symlink(path, Path("link.vdoc"), ignored);
        velmar::platform::ClearMessageBoxes();
        for (int answer : c.answers) velmar::platform::QueueMessageBoxAnswers({answer});
        SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
        ASSERT_TRUE(doc);
        EXPECT_EQ(BoxIds(), c.boxes) << (c.owner ? c.owner : "none");
        EXPECT_EQ(doc->description.editedSheets.size(), c.sheets) << (c.owner ? c.owner : "none");
        CloseAll();
        SpcBlindArr::editArr.Flush(DeleteItem);
    }
}

// A drawing whose author locked its parts lists is read into the list but never changed or
// written by it, nor named among the changed documents.
// A copy of a parts list names the drawings of the original. Opened, the copy asks whether to take
// them over; answered No it drops them from itself but leaves the original's lines in the drawing,
// and the original then opens as it was.
TEST_F(Synchronisation, ACopyOfAListLeavesTheOriginalsDrawingAlone) {
    const std::string a = Write("a.vdoc", sheetA), b = Write("b.vdoc", sheetB);
    std::string path = Write("list.vdoc", partsList);
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));
    CloseAll();
    SpcBlindArr::editArr.Flush(DeleteItem);
    const std::string drawingA = Slurp(a), drawingB = Slurp(b);
    std::string copy = Path("copy.vdoc");
    std::filesystem::copy_file(path, copy);
    velmar::platform::ClearMessageBoxes();
    velmar::platform::QueueMessageBoxAnswers({IDNO, IDNO});
    doc = EDITSPECIFICATIONDOCUMENT(copy.data(), false, false, false);
    ASSERT_TRUE(doc);
    EXPECT_EQ(BoxIds(), (std::vector<unsigned>{8049, 8049}));
    EXPECT_TRUE(doc->description.editedSheets.empty());
    ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(copy.c_str()));
    CloseAll();
    SpcBlindArr::editArr.Flush(DeleteItem);
    EXPECT_EQ(Slurp(a), drawingA);
    EXPECT_EQ(Slurp(b), drawingB);
    velmar::platform::ClearMessageBoxes();
    doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{});
    EXPECT_EQ(doc->description.objects.size(), 3u);
}

TEST_F(Synchronisation, ALockedDrawingIsReadButLeftAsItIs) {
    const std::string a = Write("a.vdoc", std::string(sheetA) + "partlist-locked\n"),
                      b = Write("b.vdoc", sheetB);
    const std::string before = Slurp(a);
    std::string path = Write("list.vdoc", partsList);
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(Line(*doc, "AB.01"));
    const_cast<SpcObject*>(Line(*doc, "AB.01"))->name = "Housing";
    const_cast<SpcObject*>(Line(*doc, "GOST 7798"))->quantity = 6;
    doc->description.objectsChanged = true;
    ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));
    EXPECT_EQ(Slurp(a), before);
    auto drawingB = Read(b);
    EXPECT_EQ(Description(*drawingB)->FindObj(7, true)->quantity, 6);
    const auto& boxes = velmar::platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Изменен документ\n" + b + "\n");
    // Marking the sheets changed or unchanged leaves it alone too.
    SpcBlindArr::spcArr[0]->descriptionEditor->ChangePartner(nullptr);
    SpcBlindArr::spcArr[0]->descriptionEditor->UnChanged(nullptr, -1);
    SpcBlindArr::IdleAction(true);
    EXPECT_EQ(Slurp(a), before);
}

TEST_F(Synchronisation, ReadingASheetOfAnotherPartsListLeavesTheListUntouched) {
    std::string text = sheetA;
    text.replace(text.find("list.vdoc"), 9, "other.vdoc");
    Write("a.vdoc", text), Write("b.vdoc", sheetB);
    std::string path = Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\nlinked \"b.vdoc\"\n");
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    const size_t before = doc->description.objects.size();
    DocSpcDescriptionEditor& editor = *SpcBlindArr::spcArr[0]->descriptionEditor;
    EXPECT_FALSE(editor.AddSheet(Path("a.vdoc").c_str(), 1, false));
    EXPECT_EQ(doc->description.objects.size(), before);
    EXPECT_EQ(doc->description.editedSheets.size(), 1u);
    const auto& boxes = velmar::platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 8048u);
    EXPECT_EQ(boxes[0].text, "Документ\n" + Path("a.vdoc") + "\nподключен к другой спецификации\n" + Path("other.vdoc"));
    EXPECT_EQ(boxes[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
}

TEST_F(Synchronisation, ADrawingOfAnotherStyleIsNeverCopied) {
    Write("a.vdoc", sheetA), Write("b.vdoc", sheetB);
    std::string path = Write("list.vdoc", partsList);
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    GrDocument drawing;
    drawing.fileName = Path("d.vdoc");
    CmSpcDescription other(&drawing);
    other.SetStyle("other.lyt", 3);
    other.objects.push_back(SpcObject{});
    const size_t before = doc->description.objects.size();
    SpcBlindArr::spcArr[0]->InfoSynchronizationGrtoSP(other, true);
    EXPECT_EQ(doc->description.objects.size(), before);
    EXPECT_TRUE(other.descrChanged);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{8052});
}

TEST_F(Synchronisation, ADrawingOfTheStyleJoinsTheListWhenForced) {
    Write("a.vdoc", sheetA), Write("b.vdoc", sheetB);
    const std::string d = Write("d.vdoc", "velmar-document 1\ntype drawing\nsheet A4\npartlist \"eskd.lyt\" 1\nobject 3 25 \"\" \"Washer 8\" 8\n");
    WriteEskdLibrary(0);
    std::string path = Write("list.vdoc", partsList);
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    auto drawing = Read(d);
    // Mode 0 without force copies nothing and shows nothing.
    SpcBlindArr::spcArr[0]->InfoSynchronizationGrtoSP(*Description(*drawing), false);
    EXPECT_EQ(doc->description.objects.size(), 3u);
    EXPECT_TRUE(BoxIds().empty());
    SpcBlindArr::spcArr[0]->InfoSynchronizationGrtoSP(*Description(*drawing), true);
    ASSERT_EQ(doc->description.objects.size(), 4u);
    EXPECT_EQ(doc->description.editedSheets.size(), 3u);
    EXPECT_EQ(doc->description.objects.back().name, "Washer 8");
    EXPECT_EQ(doc->description.objects.back().links[0].sheet, 2);
    // The report starts with 8015 and the parts list's name.
    const auto& boxes = velmar::platform::RecordedMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text.rfind("Изменена спецификация\n\"" + path + "\"", 0), 0u) << boxes.back().text;
}

TEST_F(Synchronisation, AnAssemblyModelIsOpenedSavedAndClosedByTheHost) {
    const std::string a = Write("a.vdoc", sheetA);
    const std::string m = Write("m.vdoc", assemblyModel);
    std::string path = Write("list.vdoc", listWithModel);
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(Line(*doc, "U.00"));
    EXPECT_EQ(Line(*doc, "U.00")->links[0].sheet, 1);
    ASSERT_EQ(main_->models.Open().size(), 1u);
    const_cast<SpcObject*>(Line(*doc, "U.00"))->name = "Unit assembly";
    doc->description.objectsChanged = true;
    ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));
    EXPECT_EQ(Description(*Read(m))->FindObj(5, true)->name, "Unit assembly");
    // The model is a linked sheet of its own: listed among the 3D models of the parts list.
    ASSERT_EQ(SpcBlindArr::spcArr[0]->Get3dModelArr().count, 1u);
    EXPECT_EQ(*SpcBlindArr::spcArr[0]->Get3dModelArr()[0], m);
    // Closing the parts list closes its models with one request.
    ASSERT_TRUE(CLOSESPECIFICATIONFILEDOCUMENT(path.c_str()));
    EXPECT_EQ(main_->models.closeRequests, 1);
    EXPECT_TRUE(main_->models.Open().empty());
    EXPECT_EQ(SpcBlindArr::editArr.count, 0u);
}

TEST_F(Synchronisation, ALineDeletedFromThePartsListLeavesTheModelThatHadIt) {
    const std::string a = Write("a.vdoc", sheetA);
    const std::string m = Write("m.vdoc", R"(velmar-document 1
type assembly
model "unit.stp"
partlist "eskd.lyt" 1 owner "list.vdoc"
object 5 10 "U.00" "Unit" 1 model "unit.stp"
object 6 10 "U.01" "Frame" 1 model "frame.stp"
object 8 10 "U.02" "Cover" 1
)");
    std::string path = Write("list.vdoc", listWithModel);
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    DocSpcDescription& d = doc->description;
    // One line stands for a component, the other for none: both leave the model.
    for (const char* gone : {"U.00", "U.02"}) {
        auto* line = const_cast<SpcObject*>(Line(*doc, gone));
        ASSERT_TRUE(line) << gone;
        SpcBlindArr::spcArr[0]->descriptionEditor->DeleteCopies(*line);
        d.objects.erase(d.objects.begin() + (line - d.objects.data()));
    }
    d.objectsChanged = true;
    ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));
    auto model = Read(m);
    EXPECT_FALSE(Description(*model)->FindObj(5, true));
    EXPECT_FALSE(Description(*model)->FindObj(8, true));
    EXPECT_TRUE(Description(*model)->FindObj(6, true));
    // Read again, the parts list does not get the line back from the model.
    CloseAll();
    SpcBlindArr::editArr.Flush(DeleteItem);
    doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(Line(*doc, "U.00"));
    EXPECT_FALSE(Line(*doc, "U.02"));
    EXPECT_TRUE(Line(*doc, "U.01"));
}

TEST_F(Synchronisation, AnAssemblyIsReadWithTheHostsMessageWhenThe3DApplicationIsMissing) {
    Write("a.vdoc", sheetA);
    std::string m = Write("m.vdoc", "velmar-document 1\ntype assembly\nmodel \"unit.stp\"\npartlist \"eskd.lyt\" 1\n"
                                    "object 5 10 \"U.00\" \"Unit\" 1\n");
    std::string path =
        Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\nlinked \"a.vdoc\"\n");
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    velmar::host::SetThreeDApplication(false);
    ASSERT_TRUE(SpcBlindArr::spcArr[0]->descriptionEditor->AddSheet(m.data(), 1, false));
    // Once, for the assembly alone; its line is read all the same.
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{368});
    ASSERT_TRUE(Line(*doc, "U.00"));
    EXPECT_EQ(Line(*doc, "U.00")->links[0].sheet, 1);
    EXPECT_EQ(doc->description.objects.size(), 3u);
}

TEST_F(Synchronisation, SavingGivesTheDrawingsObjectsToTheModelsItsViewsShow) {
    Write("a.vdoc", R"(velmar-document 1
type drawing
sheet A3
view "asm.vdoc"
sheet A4
view "asm.vdoc"
partlist "eskd.lyt" 1 owner "list.vdoc"
object 1 15 "AB.01" "Body" 1 model "body.stp"
)");
    const std::string assembly = Write("asm.vdoc", R"(velmar-document 1
type assembly
model "unit.stp"
partlist "eskd.lyt" 1
object 9 15 "OLD.01" "Old body" 1 model "body.stp"
object 10 15 "AB.05" "Shaft" 1 model "shaft.stp"
)");
    std::string path = Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\nlinked \"a.vdoc\"\n");
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(Line(*doc, "AB.01"));
    const_cast<SpcObject*>(Line(*doc, "AB.01"))->name = "Housing";
    doc->description.objectsChanged = true;
    ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));

    auto model = Read(assembly);
    const CmSpcDescription* d = Description(*model);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->objects[0].name, "Housing");
    EXPECT_EQ(d->objects[0].designation, "AB.01");
    EXPECT_EQ(d->objects[0].model, "body.stp");
    EXPECT_EQ(d->objects[1].name, "Shaft") << "another component keeps its values";
    // The model, shown on both sheets, was handled once and closed again.
    ASSERT_EQ(SpcBlindArr::spcArr[0]->Get3dModelArr().count, 1u);
    EXPECT_EQ(*SpcBlindArr::spcArr[0]->Get3dModelArr()[0], assembly);
    EXPECT_TRUE(main_->models.Open().empty());
}

TEST_F(Synchronisation, ASheetLeavingTheListIsClearedAndNamedInTheReport) {
    const std::string a = Write("a.vdoc", sheetA), b = Write("b.vdoc", sheetB);
    std::string path = Write("list.vdoc", partsList);
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    std::string name = b;
    SpcBlindArr::spcArr[0]->DeleteSheetFromSPC(name, false);
    EXPECT_EQ(doc->description.objects.size(), 2u);
    EXPECT_FALSE(Line(*doc, "GOST 7798"));
    velmar::platform::ClearMessageBoxes();
    std::string report;
    SpcBlindArr::spcArr[0]->InfoSynchronizationSPtoGR(&report, true);
    EXPECT_EQ(report, "\nИзменен документ\n" + b + "\n");
    EXPECT_TRUE(Description(*Read(b))->OwnerName().empty());
    EXPECT_EQ(Description(*Read(a))->OwnerName(), path);
    EXPECT_EQ(doc->description.linkedSheets.size(), 1u);
}

// A model that the 3D application shows in a window of its own is the application's: the parts
// list reads and clears its description there, keeps no editor of it and writes nothing, so the
// description tells the application's document that it changed.
TEST_F(Synchronisation, AModelLeavingTheListThatTheHostShowsIsToldItChanged) {
    const std::string a = Write("a.vdoc", sheetA);
    const std::string m = Write("m.vdoc", assemblyModel);
    ModelDocument* shown = main_->models.ShowInWindow(m);
    ASSERT_TRUE(shown);
    std::string path = Write("list.vdoc", listWithModel);
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(Line(*doc, "U.00"));
    EXPECT_TRUE(main_->models.Open().empty());
    std::string name = m;
    SpcBlindArr::spcArr[0]->DeleteSheetFromSPC(name, false);
    CmSpcDescription* d = Description(*shown);
    ASSERT_TRUE(d);
    d->SetDescrChanged(false);
    EXPECT_FALSE(shown->flags & VelmarDocument::Modified);
    std::string report;
    SpcBlindArr::spcArr[0]->InfoSynchronizationSPtoGR(&report, true);
    EXPECT_EQ(report, "\nИзменен документ\n" + m + "\n");
    EXPECT_TRUE(d->OwnerName().empty());
    EXPECT_TRUE(d->descrChanged);
    EXPECT_TRUE(shown->flags & VelmarDocument::Modified);
    EXPECT_EQ(SpcBlindArr::CheckDocEditorInWork(m.c_str(), 0), -1);
    // The file is the application's to write: it still names the parts list.
    EXPECT_EQ(Description(*Read(m))->OwnerName(), path);
}

TEST_F(Synchronisation, UnchangedForOneSheetWritesItButReportsNothing) {
    const std::string a = Write("a.vdoc", sheetA), b = Write("b.vdoc", sheetB);
    std::string path = Write("list.vdoc", partsList);
    ASSERT_TRUE(EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false));
    BlindEditor* editor = SpcBlindArr::editArr[0];
    Description(*editor->editor->GetDocument())->objects[0].note = "checked";
    editor->editor->SetModified(true);
    std::string report;
    SpcBlindArr::spcArr[0]->descriptionEditor->UnChanged(&report, 0);
    EXPECT_TRUE(report.empty());
    EXPECT_EQ(Description(*Read(a))->objects[0].note, "checked");
    SpcBlindArr::spcArr[0]->descriptionEditor->UnChanged(&report, -1);
    EXPECT_EQ(report, "\nИзменены документы\n" + a + "\n" + b + "\n");
}

TEST_F(Synchronisation, AStyleChangeAsksOnceWhetherOldDescriptionsAreRebuilt) {
    for (const int answer : {IDYES, IDNO}) {
        const std::string a = Write("a.vdoc", std::string(sheetA) + "partlist \"new.lyt\" 2\nobject 8 15 \"N.1\" \"New\" 1\n");
        const std::string b = Write("b.vdoc", sheetB);
        std::string path = Write("list.vdoc", partsList);
        SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
        ASSERT_TRUE(doc);
        velmar::platform::ClearMessageBoxes();
        // The user chose another style in the parts list's options.
        DocSpcDescription& d = doc->description;
        d.previousLibrary = d.styleLibrary, d.previousNumber = d.styleNumber;
        d.SetStyle("new.lyt", 2);
        // Sheet a's two descriptions are shown in windows of their own.
        GrDocument& sheet = *SpcBlindArr::editArr[uint32_t(SpcBlindArr::CheckDocEditorInWork(a.c_str(), 1))]
                                 ->editor->GetDocument();
        const auto show = [this](CmSpcDescription* description) {
            auto* window = new ApSpcEdit(nullptr, 17491, description, tesChild, 1);
            (new SpcFrame(Client(), window, tctSpecification))->Create();
            return window;
        };
        ApSpcEdit* oldWindow = show(Description(sheet));
        ApSpcEdit* newWindow = show(sheet.partsLists->GetDescription("new.lyt", 2));
        ASSERT_EQ(newWindow->Rows().size(), 1u);
        velmar::platform::QueueMessageBoxAnswers({answer});
        SpcBlindArr::spcArr[0]->descriptionEditor->OptionsChanged(-1);
        EXPECT_EQ(BoxIds(), std::vector<unsigned>{8032});
        auto drawingA = Read(a), drawingB = Read(b);
        MSG closing{};
        const bool newClosing =
            PeekMessageA(&closing, newWindow->GetParentO()->GetHandle(), WM_CLOSE, WM_CLOSE, PM_NOREMOVE);
        if (answer == IDYES) {
            // The rebuilt description's window shows it in its new style; the window of the one
            // that gave way forgets it and its frame is asked to close.
            EXPECT_EQ(oldWindow->GetDescription(), sheet.partsLists->GetDescription("new.lyt", 2));
            EXPECT_EQ(oldWindow->Rows().size(), 2u);
            EXPECT_FALSE(newWindow->GetDescription());
            EXPECT_TRUE(newClosing);
            // The old descriptions take the new style; the new one of sheet a gives way.
            ASSERT_EQ(drawingA->partsLists->descriptions.size(), 1u);
            EXPECT_EQ(drawingA->partsLists->GetDescription("new.lyt", 2)->objects.size(), 2u);
            EXPECT_TRUE(drawingB->partsLists->GetDescription("new.lyt", 2));
            EXPECT_EQ(d.objects.size(), 3u);
        } else {
            // Old descriptions stay; their lines leave the parts list, the new ones come in.
            EXPECT_EQ(drawingA->partsLists->descriptions.size(), 2u);
            ASSERT_EQ(d.objects.size(), 1u);
            EXPECT_EQ(d.objects[0].name, "New");
            EXPECT_EQ(d.objects[0].links[0].sheet, 0);
            EXPECT_FALSE(newClosing);
            EXPECT_EQ(newWindow->Rows().size(), 1u);
        }
        // The windows go before the drawing.
        delete oldWindow->GetParentO();
        delete newWindow->GetParentO();
        CloseAll();
        SpcBlindArr::editArr.Flush(DeleteItem);
    }
}

namespace {

// An A3 sheet across with zones: 420 mm are eight columns of 52.5 mm numbered from the right
// edge, 297 mm six rows of 49.5 mm lettered from the top. Body's leader starts in the top right
// zone, Cover's in the bottom left one; Pin has no leader.
const char* const zonedSheet = R"(velmar-document 1
type drawing
sheet A3 landscape
zones 1 1
leader 400 280 410 290 ""
leader 10 10 30 20 ""
line 0 0 10 10
partlist "eskd.lyt" 1 owner "list.vdoc"
object 1 15 "AB.01" "Body" 1 geometry 0 2
object 2 15 "AB.02" "Cover" 2 geometry 1
object 3 15 "AB.03" "Pin" 2
)";

const char* const zonedList = R"(velmar-document 1
type partlist
style "eskd.lyt" 1
linked "a.vdoc"
)";

std::vector<std::string> Zones(const SpcDocument& doc) {
    std::vector<std::string> zones;
    for (const char* designation : {"AB.01", "AB.02", "AB.03"}) {
        const SpcObject* line = Line(doc, designation);
        zones.push_back(line ? line->zone : "missing");
    }
    return zones;
}

} // namespace

TEST_F(Synchronisation, LinesTakeTheZonesTheirLeadersPointAtWhenTheStyleHasZones) {
    const std::string a = Write("a.vdoc", zonedSheet);
    std::string path = Write("list.vdoc", zonedList);
    // Zones off in the tuning: none are reckoned.
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Zones(*doc), (std::vector<std::string>{"", "", ""}));
    CloseAll();

    WriteEskdLibrary(1 | SpcTuningStyle::ZonesBit);
    doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Zones(*doc), (std::vector<std::string>{"А1", "Е8", ""}));
    // Saving writes the zones into the parts list and into the drawing's description.
    ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));
    auto drawing = Read(a);
    EXPECT_EQ(Description(*drawing)->FindObj(1, true)->zone, "А1");
    EXPECT_EQ(Description(*drawing)->FindObj(2, true)->zone, "Е8");
    auto saved = Read(path);
    EXPECT_EQ(Zones(dynamic_cast<SpcDocument&>(*saved)), (std::vector<std::string>{"А1", "Е8", ""}));
    // The printed table shows them in the style's zone column.
    SpcStyle style;
    style.columns.Add(new SpcStyleColumn("Зона", 2, 1, svt_String));
    style.columns.Add(new SpcStyleColumn("Обозначение", 4, 1, svt_String));
    const SpcTableLayout table(style, doc->description);
    std::vector<std::vector<std::string>> cells;
    for (const SpcTableLayout::Row& row : table.Rows()) cells.push_back(row.cells);
    EXPECT_EQ(cells,
              (std::vector<std::vector<std::string>>{{"А1", "AB.01"}, {"Е8", "AB.02"}, {"", "AB.03"}}));
    CloseAll();

    // Body's leader moves to the middle of the sheet: the line follows when the list is opened.
    std::string moved = zonedSheet;
    moved.replace(moved.find("leader 400 280"), 14, "leader 200 150");
    Write("a.vdoc", moved);
    doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Zones(*doc), (std::vector<std::string>{"В5", "Е8", ""}));
    // Clearing positions and zones takes them off every line.
    doc->description.ClearPosAndZone();
    EXPECT_EQ(Zones(*doc), (std::vector<std::string>{"", "", ""}));
}

TEST_F(Synchronisation, LinesOfAModelTakeTheMassesOfItsComponents) {
    // The model's current description holds masses of an older state of its components; the
    // description of style 2 is not the current one and keeps its own.
    const std::string m = Write("m.vdoc", R"(velmar-document 1
type assembly
model "unit.stp"
component "unit.stp" mass 0
component "shaft.stp" mass 1.25
component "pin.stp" mass 0.004
partlist "eskd.lyt" 2
object 1 20 "B.1" "Shaft" 1 model "shaft.stp" mass 9
partlist "eskd.lyt" 1 owner "list.vdoc" current
object 5 15 "U.00" "Unit" 1 model "unit.stp" block 1 head
object 6 20 "B.1" "Shaft" 2 model "shaft.stp" mass 1 block 1
object 7 20 "GOST 3128" "Pin" 6 model "pin.stp" block 1
object 8 20 "GOST 1" "Washer" 3 block 1
)");
    std::string path =
        Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\nlinked \"m.vdoc\"\n");
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(Line(*doc, "B.1") && Line(*doc, "GOST 3128") && Line(*doc, "GOST 1") && Line(*doc, "U.00"));
    EXPECT_DOUBLE_EQ(Line(*doc, "B.1")->mass, 1.25);
    EXPECT_DOUBLE_EQ(Line(*doc, "GOST 3128")->mass, 0.004);
    // A line of no component keeps what it had.
    EXPECT_DOUBLE_EQ(Line(*doc, "GOST 1")->mass, 0);
    // The unit's mass is its block's: 2 shafts and 6 pins.
    doc->description.CalcPositionZoneMass();
    EXPECT_DOUBLE_EQ(Line(*doc, "U.00")->mass, 2 * 1.25 + 6 * 0.004);
    // The model's own description took the masses; the other description kept its own.
    ModelDocument& model = *main_->models.Open().at(0);
    EXPECT_DOUBLE_EQ(Description(model)->FindObj(6, true)->mass, 1.25);
    EXPECT_DOUBLE_EQ(model.partsLists->GetDescription("eskd.lyt", 2)->FindObj(1, true)->mass, 9);
    EXPECT_TRUE(model.flags & VelmarDocument::Modified);
}

TEST_F(Synchronisation, AStyleChangeGivesThePartsListTheNewStylesTuningWhichItKeeps) {
    // Style 2 is a simple document whose tuning counts three executions, style 3 a group
    // document of variant "А"; each keeps its parts lists in step in its own mode.
    const auto library = [this](int mode2, int mode3) {
        std::vector<std::unique_ptr<SpcStyle>> styles;
        for (const auto& [number, kind, mode] : {std::tuple{2, 0, mode2}, std::tuple{3, 1, mode3}}) {
            styles.push_back(std::make_unique<SpcStyle>());
            styles.back()->number = number, styles.back()->kind = std::uint8_t(kind);
            styles.back()->tuning.options[0] = std::uint8_t(mode);
            styles.back()->tuning.executions = 3;
        }
        ASSERT_TRUE(WriteSpcStyles(Path("two.lyt"), styles));
    };
    struct Case {
        double style;
        int executions, mode;
    } cases[] = {{2, 1, 2}, {3, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        library(2, 0);
        Write("a.vdoc", sheetA), Write("b.vdoc", sheetB);
        std::string path = Write("list.vdoc", partsList);
        SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
        ASSERT_TRUE(doc);
        EXPECT_FALSE(doc->tuning);
        DocSpcDescription& d = doc->description;
        d.previousLibrary = d.styleLibrary, d.previousNumber = d.styleNumber;
        d.SetStyle(Path("two.lyt"), c.style);
        SpcBlindArr::spcArr[0]->descriptionEditor->OptionsChanged(-1);
        ASSERT_TRUE(doc->tuning);
        EXPECT_EQ(doc->tuning->executions, c.executions);
        EXPECT_EQ(doc->GetSpcStyleWithTuning()->tuning.SynchronisationMode(), c.mode);
        ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));
        CloseAll();
        SpcBlindArr::editArr.Flush(DeleteItem);
        // The library's tuning changes; the parts list read again keeps its own.
        library(1, 1);
        auto read = Read(path);
        auto& again = static_cast<SpcDocument&>(*read);
        ASSERT_TRUE(again.tuning);
        const std::unique_ptr<SpcStyle> style = again.GetSpcStyleWithTuning();
        ASSERT_TRUE(style);
        EXPECT_EQ(style->tuning.SynchronisationMode(), c.mode);
        EXPECT_EQ(style->tuning.executions, c.executions);
    }
}

TEST_F(Synchronisation, AStyleChangeGivesThePartsListTheTuningOfTheNewStylesSectionsWhichItKeeps) {
    // Style 2 tunes its section 15 sorted, with a subsection; then the library drops both.
    const auto library = [this](std::uint8_t flags, bool subsection) {
        std::vector<std::unique_ptr<SpcStyle>> styles;
        styles.push_back(std::make_unique<SpcStyle>());
        styles.back()->number = 2;
        auto* section = new SpcTuningSection(15);
        section->flags = flags;
        if (subsection) section->subsections.Add(new SpcStyleSubSection("Крепёж", 3));
        styles.back()->tuning.textsFile = subsection ? "texts.txt" : "";
        styles.back()->tuning.sections.Add(section);
        ASSERT_TRUE(WriteSpcStyles(Path("two.lyt"), styles));
    };
    // The style's one tuning section: its number, flags and number of subsections.
    const auto section = [](const SpcDocument& doc) {
        const std::unique_ptr<SpcStyle> style = doc.GetSpcStyleWithTuning();
        if (!style || style->tuning.sections.count != 1) return std::string();
        const SpcTuningSection& t = *style->tuning.sections[0];
        return std::to_string(t.number) + " " + std::to_string(t.flags) + " " +
               std::to_string(t.subsections.count);
    };
    library(SpcTuningSection::Sorted | SpcTuningSection::Positions, true);
    Write("a.vdoc", sheetA), Write("b.vdoc", sheetB);
    std::string path = Write("list.vdoc", partsList);
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    DocSpcDescription& d = doc->description;
    d.previousLibrary = d.styleLibrary, d.previousNumber = d.styleNumber;
    d.SetStyle(Path("two.lyt"), 2);
    d.SetDescrChanged(false);
    SpcBlindArr::spcArr[0]->descriptionEditor->OptionsChanged(-1);
    // The parts list's description is told that it changed.
    EXPECT_TRUE(d.descrChanged);
    EXPECT_EQ(section(*doc), "15 12 1");
    EXPECT_EQ(doc->GetSpcStyleWithTuning()->tuning.textsFile, "texts.txt");
    ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));
    CloseAll();
    SpcBlindArr::editArr.Flush(DeleteItem);
    library(0, false);
    auto read = Read(path);
    EXPECT_EQ(section(static_cast<SpcDocument&>(*read)), "15 12 1");
    // The rest of the tuning too.
    EXPECT_EQ(static_cast<SpcDocument&>(*read).GetSpcStyleWithTuning()->tuning.textsFile, "texts.txt");
}

TEST_F(Synchronisation, RebuildingPositionLeadersCountsEveryDrawingAsChanged) {
    // The drawings' objects and leaders show the positions the parts list gives them already.
    const std::string a = Write("a.vdoc", R"(velmar-document 1
type drawing
sheet A4
leader 10 10 40 40 "1"
leader 20 20 50 40 "2"
partlist "eskd.lyt" 1 owner "list.vdoc"
object 1 15 "AB.01" "Body" 1 position 1 geometry 0
object 2 15 "AB.02" "Cover" 2 position 2 geometry 1
)");
    const std::string b = Write("b.vdoc", R"(velmar-document 1
type drawing
sheet A4
partlist "eskd.lyt" 1 owner "list.vdoc"
object 7 20 "GOST 7798" "Bolt M8" 4 position 3
)");
    std::string path = Write("list.vdoc", partsList);
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    // An old time on the file shows whether it is written again.
    const auto before = std::filesystem::last_write_time(a) - std::chrono::hours(1);
    std::filesystem::last_write_time(a, before);
    doc->description.positionsChanged = true;
    std::string report;
    SpcBlindArr::spcArr[0]->InfoSynchronizationSPtoGR(&report, false);
    // The leaders are made anew on both drawings, each then reported and written.
    EXPECT_EQ(report, "\nИзменены документы\n" + a + "\n" + b + "\n");
    EXPECT_NE(std::filesystem::last_write_time(a), before);
    const auto written = Read(a);
    const auto& objects = dynamic_cast<GrDocument&>(*written).objects;
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].text, "1");
    EXPECT_EQ(objects[1].text, "2");
    EXPECT_FALSE(doc->description.positionsChanged);
}
