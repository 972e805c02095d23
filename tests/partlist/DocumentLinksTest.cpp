// Links of parts-list objects with documents: back links and title-block texts moved between a
// document and an object, judged from the documents' files read back. Documents are met unopened,
// open in a window of the host, or held by a windowless editor.
#include "PartsListFixture.h"

#include "hostapi/docs/GrClip.h"
#include "hostapi/owl/SyFileObserver.h"
#include "hostapi/docs/TeEditDoc.h"
#include "hostapi/textkit/ApGraphWindow.h"
#include "hostapi/textkit/ApSpcEdit.h"
#include "partlist/partlist.h"

namespace {

// The same title block in each kind of document.
const char* const stampLines = "stamp 1 \"Корпус\"\nstamp 2 \"АБВ.001\"\nstamp 3 \"Сталь 45\"\n";

// The body follows the title block of the only sheet, so a test can append graphics, a parts-list
// description or a change list to the same drawing.
std::string Drawing(const std::string& body = {}) {
    return "velmar-document 1\ntype drawing\nsheet A4\n" + std::string(stampLines) + body;
}
std::string TextDoc() {
    return "velmar-document 1\ntype text\n" + std::string(stampLines) + "page\ntext \"Технические требования\"\n";
}
std::string PartsList() {
    return "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\n" + std::string(stampLines);
}
std::string Model() {
    return "velmar-document 1\ntype part\nmodel \"gear.stp\"\n" + std::string(stampLines);
}

// The order of the ids counts: the text at each position of a Texts list belongs to the cell id at
// the same position here.
SArray<unsigned int> Cells(std::initializer_list<unsigned int> ids) {
    SArray<unsigned int> cells;
    for (unsigned int id : ids) cells.Add(id);
    return cells;
}

// New title-block texts, matched by position with a list of cell ids. With the cells 2, 1, 7 the
// first text is the designation, the second the name and the third goes to cell 7.
struct Texts : PArray<TeBaseElmText> {
    Texts(std::initializer_list<const char*> texts) : PArray<TeBaseElmText>(0, 1, true) {
        for (const char* t : texts) Add(new TeBaseElmText{t});
    }
};

} // namespace

// Sends link requests and new title-block texts through SpcBlindArr and checks both ends: the
// object in memory and the document read back from its file. The object's number 5 is also the key
// of the back link, and list.vdoc is the owner that the link names. Request builds the call from
// document to object or back, Holder builds a document whose link points at an object's file, and
// Link and Cell read the results.
class DocumentLinks : public PartsListFixture {
protected:
    void SetUp() override {
        PartsListFixture::SetUp();
        // The list of own changes is static and outlives a test, so it is emptied before a test
        // compares it.
        SyFileObserver::ownChanges.clear();
        object.number = 5, object.designation = "OLD.1", object.name = "Old";
    }
    void TearDown() override {
        // Tests put text documents into this static list by hand. They are deleted and the list
        // emptied before the base class is torn down, so that no later test meets a deleted
        // document.
        for (TeEditDoc* open : TeEditDoc::windows) delete open;
        TeEditDoc::windows.clear();
        PartsListFixture::TearDown();
    }

    // The request points at the fixture's object, so texts taken from a title block show up in it
    // directly. Cells 1, 2 and 3 arrive as the name, the designation and cell 3 of the object.
    SpcLinkerStruct Request(const std::string& document, unsigned char state, bool keep) {
        SpcLinkerStruct request;
        request.object = &object;
        request.document = document;
        request.owner = Path("list.vdoc");
        request.cells = Cells({1, 2, 3});
        request.state = state;
        request.keep = keep;
        return request;
    }
    // The back link of key 5 in a document file, or null.
    static const BaseDocumentLinker* Link(const VelmarDocument& doc) {
        // A document without links may have no container at all, hence the first check. The result
        // points into the document, so it may be kept only as long as the document lives.
        return doc.linkers ? doc.linkers->Find(5) : nullptr;
    }
    // A cell of a title block: the main one, or a further sheet's.
    static std::string Cell(VelmarDocument& doc, unsigned int id, size_t sheet = 0) {
        const std::vector<TitleBlock*> blocks = doc.TitleBlocks();
        // A missing sheet, a missing cell and an empty text all give an empty string; a test that
        // expects "" does not tell them apart.
        if (sheet >= blocks.size() || !blocks[sheet]->count(id)) return {};
        return blocks[sheet]->at(id);
    }
    std::string FileText(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A text document holding a back link of key 5 to the object in that file.
    std::unique_ptr<VelmarDocument> Holder(std::string objectFile, std::initializer_list<unsigned int> cells) {
        auto holder = Read(Write("t.vdoc", TextDoc()));
        SArray<unsigned int> ids = Cells(cells);
        // The link is added after reading and is not written back, so it exists in the returned
        // document only and t.vdoc on disk stays without it.
        holder->AddDocLinker(5, objectFile, ids);
        return holder;
    }
    ApGraphWindow* OpenWindow(const std::string& path) {
        auto doc = Read(path);
        // The window takes over the document that Read returned. The cast holds for drawings only,
        // so the path must name one.
        auto* window = new ApGraphWindow(nullptr, std::unique_ptr<GrDocument>(static_cast<GrDocument*>(doc.release())));
        (new TMDIChild(Client(), nullptr, window))->Create();
        return window;
    }

    SpcObject object;
};

TEST_F(DocumentLinks, LinkingAnUnopenedDocumentOfEachKindWritesTheBackLinkAndTakesTheTitleBlock) {
    const struct {
        const char* file;
        std::string text;
    } kinds[] = {{"d.vdoc", Drawing()}, {"t.vdoc", TextDoc()}, {"s.vdoc", PartsList()}, {"m.vdoc", Model()}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.file);
        const std::string path = Write(kind.file, kind.text);
        // A fresh object for each kind: otherwise the texts taken in the previous round would
        // satisfy the checks even if nothing were taken now.
        object = SpcObject(), object.number = 5;
        SpcLinkerStruct request = Request(path, 1, true);
        SpcBlindArr::LinkerDocuments(request);
        EXPECT_EQ(request.state, 1);
        EXPECT_EQ(object.name, "Корпус");
        EXPECT_EQ(object.designation, "АБВ.001");
        EXPECT_EQ(object.cells[3], "Сталь 45");
        auto doc = Read(path);
        const BaseDocumentLinker* link = Link(*doc);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->fileName, Path("list.vdoc"));
        ASSERT_EQ(link->cells.count, 3u);
        EXPECT_EQ(link->cells[2], 3u);
        EXPECT_EQ(Cell(*doc, 1), "Корпус");
        // What was opened for the link is closed again.
        EXPECT_EQ(SpcBlindArr::editArr.count, 0u);
        EXPECT_EQ(SpcBlindArr::spcArr.count, 0u);
        EXPECT_TRUE(main_->models.Open().empty());
        EXPECT_TRUE(BoxIds().empty());
    }
    // The program's own writes are told to the file observer (3D models are the host's).
    EXPECT_EQ(SyFileObserver::ownChanges, (std::vector<std::string>{Path("d.vdoc"), Path("t.vdoc")}));
}

TEST_F(DocumentLinks, StateKeepAndOwnerDecideLinkTextsAndWriting) {
    // States 1 and 3 take the texts, 0 and 2 leave the object alone; 3 is the one state that makes
    // no link. Without keep the texts are still taken but the file is not written. Without an
    // owner there is nothing for a link to name, yet the file is written.
    const struct {
        unsigned char state;
        bool keep, owner;
        bool linked, texts, written;
    } cases[] = {
        {1, true, true, true, true, true},    {3, true, true, false, true, true},
        {0, true, true, true, false, true},   {2, true, true, true, false, true},
        {1, false, true, false, true, false}, {1, true, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.state) << c.keep << c.owner);
        // The file is written anew for each case, so a link from the case before cannot be
        // mistaken for one made now.
        const std::string path = Write("d.vdoc", Drawing("line 0 0 10 10\n"));
        SyFileObserver::ownChanges.clear();
        object.name = "Old";
        SpcLinkerStruct request = Request(path, c.state, c.keep);
        if (!c.owner) request.owner.clear();
        SpcBlindArr::LinkerDocuments(request);
        // The state is an answer as well as a request: after success it is 1, whichever of 0 to 3
        // went in.
        EXPECT_EQ(request.state, 1);
        EXPECT_EQ(object.name, c.texts ? "Корпус" : "Old");
        auto doc = Read(path);
        EXPECT_EQ(Link(*doc) != nullptr, c.linked);
        EXPECT_EQ(SyFileObserver::ownChanges.size(), c.written ? 1u : 0u);
        // Whatever happened, the drawing's own contents are whole.
        EXPECT_EQ(static_cast<GrDocument&>(*doc).objects.size(), 1u);
        EXPECT_EQ(Cell(*doc, 3), "Сталь 45");
    }
}

TEST_F(DocumentLinks, DocumentsOpenInWindowsAreLinkedInMemoryAndLeftOpen) {
    const std::string drawing = Write("d.vdoc", Drawing()), text = Write("t.vdoc", TextDoc());
    const std::string list = Write("s.vdoc", PartsList());
    ApGraphWindow* window = OpenWindow(drawing);
    TeEditDoc::windows.push_back(GetTextDocument(text.c_str(), nullptr, false));
    SpcDocument* spc = EDITSPECIFICATIONDOCUMENT(const_cast<char*>(list.c_str()), false, false, false);
    ASSERT_TRUE(spc);
    // The three documents in the order of the files below, taken from the drawing's window, the
    // list of text windows and the open parts list.
    const VelmarDocument* inMemory[] = {window->GetEditor()->GetDocument(), TeEditDoc::windows[0]->GetDocument(), spc};
    const std::string files[] = {drawing, text, list};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(files[i]);
        object.name = "Old";
        SpcLinkerStruct request = Request(files[i], 1, true);
        SpcBlindArr::LinkerDocuments(request);
        EXPECT_EQ(request.state, 1);
        EXPECT_EQ(object.name, "Корпус");
        EXPECT_TRUE(Link(*inMemory[i]));
        // The file on disk has no link yet: an open document is changed in memory only, and saving
        // it is left to whoever opened it.
        EXPECT_FALSE(Link(*Read(files[i])));
    }
    EXPECT_TRUE(SyFileObserver::ownChanges.empty());
    EXPECT_EQ(PMA::CheckFileInWork(drawing.c_str()), 0);
    EXPECT_EQ(SpcBlindArr::editArr.count, 0u);
    EXPECT_EQ(SpcBlindArr::CheckSpcDocInWork(list.c_str()), 0);
    // The link exists only in memory, so the editor must count as modified.
    EXPECT_TRUE(window->GetEditor()->IsModified());
}

// A drawing a parts list holds in a windowless editor keeps the link in that editor until it is
// written; closing that editor here would lose it.
TEST_F(DocumentLinks, ADrawingHeldWindowlessKeepsItsEditorAndTheLink) {
    std::string drawing = Write("d.vdoc", Drawing());
    bool openedNow = false;
    // Opens the windowless editor first, so that linking finds the drawing already held and has to
    // use this editor.
    BlindEditor* held = SpcBlindArr::GetDocumentEditor(false, drawing, nullptr, 0, 0, 0, &openedNow);
    ASSERT_TRUE(held);
    SpcLinkerStruct request = Request(drawing, 1, true);
    SpcBlindArr::LinkerDocuments(request);
    EXPECT_EQ(request.state, 1);
    ASSERT_EQ(SpcBlindArr::editArr.count, 1u);
    // The very same editor must still be there; a closed and reopened one would have read the
    // drawing from disk without the link.
    EXPECT_EQ(SpcBlindArr::editArr[0], held);
    EXPECT_FALSE(Link(*Read(drawing)));
    SpcBlindArr::SaveBlindEdit(drawing.c_str(), false);
    EXPECT_TRUE(Link(*Read(drawing)));
}

TEST_F(DocumentLinks, MissingOrUnlinkableDocuments) {
    // State 3 goes in because a missing document must leave the state as it was, and 3 differs
    // from the answers 0 and 1.
    SpcLinkerStruct missing = Request(Path("none.vdoc"), 3, true);
    SpcBlindArr::LinkerDocuments(missing);
    EXPECT_EQ(missing.state, 3);
    ASSERT_EQ(velmar::platform::RecordedMessageBoxes().size(), 1u);
    const auto& box = velmar::platform::RecordedMessageBoxes()[0];
    EXPECT_EQ(box.textId, 8037u);
    EXPECT_EQ(box.text, "Не найден документ\n\"" + Path("none.vdoc") + "\"");
    EXPECT_EQ(box.style, unsigned(MB_OK | MB_ICONEXCLAMATION));

    // A fragment has no title block to link: state 0, the file untouched.
    const std::string fragment = Write("f.vdoc", "velmar-document 1\ntype fragment\nsheet A4\n");
    SpcLinkerStruct request = Request(fragment, 1, true);
    SpcBlindArr::LinkerDocuments(request);
    EXPECT_EQ(request.state, 0);
    EXPECT_EQ(FileText(fragment), "velmar-document 1\ntype fragment\nsheet A4\n");
    EXPECT_EQ(object.name, "Old");
}

TEST_F(DocumentLinks, RefreshValueFindsTheObjectInTheFileThatHoldsIt) {
    // The object is line 5 of a drawing's parts-list description, or of its change list; the
    // link comes from the title block of document t.vdoc.
    const struct {
        // An object numbered 5 is refreshed if it names t.vdoc, or, as in the change list, names
        // no document. Number 5 with other.vdoc and number 6 are not matched, and the link is
        // marked broken.
        const char* body;
        bool refreshed;
    } cases[] = {
        {"partlist \"eskd.lyt\" 1 owner \"list.vdoc\"\nobject 5 15 \"OLD.1\" \"Old\" 1 document \"t.vdoc\"\n", true},
        {"partlist \"eskd.lyt\" 1\nobject 4 15 \"X\" \"Other\" 1\nchange-list\nobject 5 1 \"OLD.1\" \"Old\" 1\n", true},
        // Another document's object of that number is not this link's.
        {"partlist \"eskd.lyt\" 1\nobject 5 15 \"OLD.1\" \"Old\" 1 document \"other.vdoc\"\n", false},
        {"partlist \"eskd.lyt\" 1\nobject 6 15 \"OLD.1\" \"Old\" 1\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string drawing = Write("d.vdoc", Drawing(c.body));
        // The link's cells are 2, 1, 7, so the texts below are the designation, the name and cell
        // 7, in that order.
        auto holder = Holder(drawing, {2, 1, 7});
        BaseDocumentLinkerContainer* links = holder->linkers.get();
        Texts texts{"НОВ.002", "Крышка", "лит. А"};
        SpcBlindArr::RefreshValue(links->Find(5), &texts);
        EXPECT_EQ(links->Find(5)->broken, c.refreshed ? 0 : 1);
        auto doc = Read(drawing);
        // With a change list the wanted object is its first one; the description then holds only
        // object 4. In the other cases it is the description's last object.
        const SpcObject& o = doc->partsLists->changeList ? doc->partsLists->changeList->objects[0]
                                                         : Description(*doc)->objects.back();
        EXPECT_EQ(o.designation, c.refreshed ? "НОВ.002" : "OLD.1");
        EXPECT_EQ(o.name, c.refreshed ? "Крышка" : "Old");
        if (c.refreshed) {
            EXPECT_EQ(o.cells.at(7), "лит. А");
        }
        EXPECT_EQ(SpcBlindArr::editArr.count, 0u);
    }
}

TEST_F(DocumentLinks, RefreshValueInAPartsListPushesTheLineIntoItsDrawing) {
    const std::string drawing = Write("a.vdoc", sheetA);
    const std::string list = Write("list.vdoc", partsList + std::string("object 5 15 \"AB.01\" \"Body\" 1 from 0 1\n"));
    Write("b.vdoc", sheetB);
    auto holder = Holder(list, {1});
    Texts texts{"Корпус сварной"};

    // Unopened: the parts list is read, changed, written and closed.
    SpcBlindArr::RefreshValue(holder->linkers->Find(5), &texts);
    EXPECT_EQ(holder->linkers->Find(5)->broken, 0);
    EXPECT_EQ(static_cast<SpcDocument&>(*Read(list)).description.objects[0].name, "Корпус сварной");
    EXPECT_EQ(Description(*Read(drawing))->objects[0].name, "Корпус сварной");
    EXPECT_EQ(SpcBlindArr::spcArr.count, 0u);
    ASSERT_FALSE(BoxIds().empty());
    // A search back from position 0 can match only at the very start, so the result 0 means that
    // the message begins with this text.
    EXPECT_EQ(velmar::platform::RecordedMessageBoxes().back().text.rfind("Изменена спецификация\n\"" + list + "\"", 0), 0u);

    // Open in its window: refreshed in memory and shown, not written.
    SpcDocument* spc = EDITSPECIFICATIONDOCUMENT(const_cast<char*>(list.c_str()), false, false, false);
    ASSERT_TRUE(spc);
    Texts again{"Основание"};
    SpcBlindArr::RefreshValue(holder->linkers->Find(5), &again);
    EXPECT_EQ(spc->description.objects[0].name, "Основание");
    EXPECT_NE(spc->description.editWindow->Rows()[0].find("Основание"), std::string::npos);
    // The file still has the name from the first refresh, since the open list was changed in
    // memory only.
    EXPECT_EQ(static_cast<SpcDocument&>(*Read(list)).description.objects[0].name, "Корпус сварной");
    EXPECT_EQ(SpcBlindArr::CheckSpcDocInWork(list.c_str()), 0);
}

TEST_F(DocumentLinks, ModelsAreServedByTheHost) {
    const std::string model = Write("m.vdoc", Model() + "partlist \"eskd.lyt\" 1\nobject 5 15 \"OLD.1\" \"Old\" 1\n");
    auto holder = Holder(model, {1});
    Texts texts{"Шестерня"};
    SpcBlindArr::RefreshValue(holder->linkers->Find(5), &texts);
    EXPECT_EQ(holder->linkers->Find(5)->broken, 0);
    EXPECT_EQ(Description(*Read(model))->objects[0].name, "Шестерня");

    // State 0 leaves the object's texts alone; the new texts go the other way, into the model's
    // title block, and the back link is written with them.
    SpcLinkerStruct request = Request(model, 0, true);
    Texts stamp{"Вал", "ВЛ.01", "Сталь 40Х"};
    SpcBlindArr::RefreshStamp(request, stamp);
    auto doc = Read(model);
    EXPECT_TRUE(Link(*doc));
    EXPECT_EQ(Cell(*doc, 3), "Сталь 40Х");
    SpcBlindArr::RemoveLinkerDocument(5, request.document);
    EXPECT_FALSE(Link(*Read(model)));
    EXPECT_TRUE(main_->models.Open().empty());

    // Without the host's main window nothing is refreshed.
    GetApplicationObject()->SetMainWindow(nullptr);
    SpcBlindArr::RefreshValue(holder->linkers->Find(5), &texts);
    // Put back before the check, since the fixture still needs its main window when it is torn
    // down.
    GetApplicationObject()->SetMainWindow(main_);
    EXPECT_EQ(holder->linkers->Find(5)->broken, 1);
}

TEST_F(DocumentLinks, RefreshValueOnAMissingFileMarksTheLinkBroken) {
    BaseDocumentLinker link;
    link.fileName = Path("gone.vdoc");
    link.key = 5;
    Texts texts{"x"};
    SpcBlindArr::RefreshValue(&link, &texts);
    EXPECT_EQ(link.broken, 1);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{8037});
}

TEST_F(DocumentLinks, RefreshStampAndRemoveOnEachKind) {
    const struct {
        const char* file;
        std::string text;
    } kinds[] = {{"d.vdoc", Drawing()}, {"t.vdoc", TextDoc()}, {"s.vdoc", PartsList()}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.file);
        const std::string path = Write(kind.file, kind.text);
        SpcLinkerStruct request = Request(path, 0, true);
        // Cell 1 is left out and must keep its text, while the empty text given for cell 3 clears
        // it.
        request.cells = Cells({2, 3});
        Texts texts{"НОВ.002", ""};
        SpcBlindArr::RefreshStamp(request, texts);
        EXPECT_EQ(request.state, 1);
        auto doc = Read(path);
        ASSERT_TRUE(Link(*doc));
        EXPECT_EQ(Cell(*doc, 1), "Корпус");
        EXPECT_EQ(Cell(*doc, 2), "НОВ.002");
        EXPECT_EQ(Cell(*doc, 3), "");
        // A second link stays when the first goes.
        std::string owner = Path("other.vdoc");
        SArray<unsigned int> cells = Cells({1});
        // The second link has another key and another owner. It is written to the file before the
        // removal, because RemoveLinkerDocument works from the file's path, not from this document
        // in memory.
        doc->AddDocLinker(6, owner, cells);
        ASSERT_TRUE(WriteDocument(*doc, path));
        std::string name = path;
        SpcBlindArr::RemoveLinkerDocument(5, name);
        doc = Read(path);
        EXPECT_FALSE(Link(*doc));
        ASSERT_TRUE(doc->linkers->Find(6));
        EXPECT_EQ(doc->linkers->Find(6)->fileName, owner);
        EXPECT_EQ(SpcBlindArr::editArr.count + SpcBlindArr::spcArr.count, 0u);
    }
    SpcLinkerStruct missing = Request(Path("none.vdoc"), 2, true);
    Texts texts{"x"};
    SpcBlindArr::RefreshStamp(missing, texts);
    std::string none = Path("none.vdoc");
    SpcBlindArr::RemoveLinkerDocument(5, none);
    EXPECT_EQ(missing.state, 2);
    // One box for each call: the refresh and the removal both report the missing file, and the
    // refresh leaves state 2 as it was.
    EXPECT_EQ(BoxIds(), (std::vector<unsigned>{8037, 8037}));
}

// A drawing's title block takes texts only in the sheet editor's title-block editing, which the
// refresh enters and leaves; the window's editor is then told that the title block was edited,
// and shows it anew.
TEST_F(DocumentLinks, RefreshStampIntoAnOpenWindowEditsItsTitleBlockAndWritesNothing) {
    const std::string drawing = Write("d.vdoc", Drawing());
    ApGraphWindow* window = OpenWindow(drawing);
    GrDocument& shown = *window->GetEditor()->GetDocument();
    SpcLinkerStruct request = Request(drawing, 0, true);
    request.cells = Cells({1});
    Texts outside{"Вне режима"};
    // Outside title-block editing the text is dropped without an error, so cell 1 keeps its old
    // value. This shows that the refresh below has to enter that mode itself.
    shown.GetLinkerContainer(true)->SetStampTexts(5, outside, request.cells);
    EXPECT_EQ(Cell(shown, 1), "Корпус");
    // Clears any repaint still pending from opening the window, so that the invalid state checked
    // below comes from the refresh.
    window->ValidateRect(nullptr);
    Texts texts{"Кронштейн"};
    SpcBlindArr::RefreshStamp(request, texts);
    EXPECT_EQ(Cell(shown, 1), "Кронштейн");
    EXPECT_FALSE(shown.stampEditing);
    EXPECT_TRUE(window->GetEditor()->IsModified());
    EXPECT_TRUE(window->IsInvalid());
    // As with links, an open drawing is changed in memory and its file keeps the old text.
    EXPECT_EQ(Cell(*Read(drawing), 1), "Корпус");
    EXPECT_EQ(SpcBlindArr::editArr.count, 0u);
}

TEST_F(DocumentLinks, EachSheetOfADrawingHasItsOwnTitleBlock) {
    // The main title block (first sheet) names the part; the further sheets carry the designation
    // and cells of their own; the third has none yet.
    const std::string drawing = Write("d.vdoc", "velmar-document 1\ntype drawing\n"
                                                "sheet A3\nstamp 1 \"Корпус\"\nstamp 2 \"АБВ.001\"\nstamp 3 \"Сталь 45\"\n"
                                                "sheet A4\nstamp 2 \"СТАРОЕ.001\"\nstamp 3 \"Лист 2\"\n"
                                                "sheet A4\n");
    SpcLinkerStruct link = Request(drawing, 1, true);
    SpcBlindArr::LinkerDocuments(link);
    EXPECT_EQ(object.name, "Корпус");
    EXPECT_EQ(object.designation, "АБВ.001");
    EXPECT_EQ(object.cells[3], "Сталь 45");

    SpcLinkerStruct request = Request(drawing, 0, true);
    // The name and cell 3 go to the first sheet only, while the designation goes to all three. So
    // "Лист 2" on the second sheet survives, and the third sheet gains cell 2 and nothing else.
    Texts texts{"Вал", "ВЛ.01", "Сталь 40Х"};
    SpcBlindArr::RefreshStamp(request, texts);
    auto doc = Read(drawing);
    const struct {
        size_t sheet;
        unsigned int cell;
        const char* text;
    } cells[] = {{0, 1, "Вал"}, {0, 2, "ВЛ.01"}, {0, 3, "Сталь 40Х"}, {1, 1, ""},      {1, 2, "ВЛ.01"},
                 {1, 3, "Лист 2"}, {2, 1, ""},  {2, 2, "ВЛ.01"},     {2, 3, ""}};
    for (const auto& c : cells) EXPECT_EQ(Cell(*doc, c.cell, c.sheet), c.text) << c.sheet << " " << c.cell;
}

TEST_F(DocumentLinks, NewDrawingSheetsTakeTheObjectsFormat) {
    // Paper sizes of the formats (GOST 2.301): A3 297 x 420, A4 210 x 297; a multiple lengthens
    // the short side. Only A4 stands upright.
    const struct {
        // A4x3 gives 3 x 210 = 630 wide and 297 high, and А4х4 gives 840. Small letters are
        // accepted, and so are Cyrillic А and х. An empty format, an unknown one such as B5 and an
        // unfinished one such as A4x all fall back to upright A4.
        const char* format;
        double width, height;
    } cases[] = {{"", 210, 297}, {"A4", 210, 297}, {"А3", 420, 297}, {"A4x3", 630, 297},
                 {"a1", 841, 594}, {"А4х4", 840, 297}, {"B5", 210, 297}, {"A4x", 210, 297}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        object.format = c.format;
        SpcLinkerStruct request = Request(Path("new.cdw.vdoc"), 0, true);
        Texts texts{"Кронштейн", "КР.001", "Сталь 3"};
        // Each round creates the document over the one left by the round before, so an existing
        // file must be replaced together with its sheet size.
        SpcBlindArr::CreateDocument(request, texts);
        EXPECT_EQ(request.state, 1);
        EXPECT_EQ(request.document, Path("new.cdw.vdoc"));
        auto doc = Read(request.document);
        ASSERT_EQ(doc->DocType(), sdt_Drawing);
        const auto& sheets = static_cast<GrDocument&>(*doc).sheets;
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0].width, c.width);
        EXPECT_EQ(sheets[0].height, c.height);
        EXPECT_EQ(Cell(*doc, 2), "КР.001");
        ASSERT_TRUE(Link(*doc));
        EXPECT_EQ(Link(*doc)->fileName, Path("list.vdoc"));
    }
}

TEST_F(DocumentLinks, NewDocumentsOfEachKind) {
    const struct {
        // The ending decides the type, in capitals or not and with or without .vdoc after it: spw
        // gives a parts list, zrt a text, and a name with neither a drawing.
        const char* file;
        SysDocumentType type;
        bool keep;
    } cases[] = {{"plan.spw.vdoc", sdt_Specification, true}, {"Notes.Zrt", sdt_Text, true},
                 {"a.SPW", sdt_Specification, false}, {"b.zrt.vdoc", sdt_Text, false}, {"c.vdoc", sdt_Drawing, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SpcLinkerStruct request = Request(Path(c.file), 0, c.keep);
        Texts texts{"Пояснительная записка"};
        request.cells = Cells({1});
        SpcBlindArr::CreateDocument(request, texts);
        EXPECT_EQ(request.state, 1);
        EXPECT_EQ(GetDocType(Path(c.file).c_str(), false), c.type);
        auto doc = Read(Path(c.file));
        EXPECT_EQ(Cell(*doc, 1), "Пояснительная записка");
        // Without keep the document is still created and filled; only the back link is left out.
        EXPECT_EQ(Link(*doc) != nullptr, c.keep);
    }
    // New parts lists are not told to the observer, whether linked or not, which leaves the two
    // texts and the drawing in the order of the cases.
    EXPECT_EQ(SyFileObserver::ownChanges,
              (std::vector<std::string>{Path("Notes.Zrt"), Path("b.zrt.vdoc"), Path("c.vdoc")}));
}

TEST_F(DocumentLinks, ANewSheetTakesTheOwnerDrawingsGroupLaidOutOnIt) {
    const std::string owner =
        Write("list.vdoc", "velmar-document 1\ntype drawing\nsheet A4\nsheet A3\n"
                           "line 1 2 3 4\ncircle 50 60 7\nline 5 5 9 9\nline 0 0 400 250\n");
    ApGraphWindow* window = OpenWindow(owner);
    // The field inside a sheet's frame lies 20 mm from its left edge and 5 mm from the others. The
    // group's box is moved into the middle of the field; a sheet whose object gives no format takes
    // the smallest of A4 to A0 whose field holds the group.
    const struct {
        // Members are positions in the owner's list of objects: 0 is the first line, 1 the circle,
        // 3 the long line. The shift dx, dy is the middle of the field less the middle of the
        // group's box. In the first case the box's middle is (1 + 57) / 2 = 29 and (2 + 67) / 2 =
        // 34.5, so the group moves by 83.5 and 114.
        std::vector<unsigned> members;
        const char* format;
        double width, height, dx, dy;
    } cases[] = {
        // x 1 to 57 (the circle's edge), y 2 to 67: A4's field, 20 to 205 by 5 to 292, holds it.
        {{0, 1}, "", 210, 297, 112.5 - 29, 148.5 - 34.5},
        // 400 by 250 is wider than the fields of A4 (185) and A3 across (395): A2 across, whose
        // field is 20 to 589 by 5 to 415.
        {{3}, "", 594, 420, 304.5 - 200, 210 - 125},
        // The object's format stays, however large the group.
        {{3}, "A4", 210, 297, 112.5 - 200, 148.5 - 125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.members.size()) + " " + c.format);
        object.format = c.format;
        MdBaseGroup group;
        group.members = c.members;
        SpcLinkerStruct request = Request(Path("new.vdoc"), 0, true);
        // The request only points at the group, which must therefore live until CreateDocument
        // returns.
        request.group = &group;
        Texts texts{"Узел"};
        request.cells = Cells({1});
        SpcBlindArr::CreateDocument(request, texts);
        auto doc = Read(Path("new.vdoc"));
        const GrDocument& sheet = static_cast<GrDocument&>(*doc);
        ASSERT_EQ(sheet.sheets.size(), 1u);
        EXPECT_EQ(sheet.sheets[0].width, c.width);
        EXPECT_EQ(sheet.sheets[0].height, c.height);
        const auto& objects = sheet.objects;
        // Only the members are copied, in their order; the owner's other objects stay behind.
        ASSERT_EQ(objects.size(), c.members.size());
        if (c.members.size() == 2) {
            EXPECT_EQ(objects[0].kind, GrObject::Line);
            EXPECT_DOUBLE_EQ(objects[0].p1.x, 1 + c.dx);
            EXPECT_DOUBLE_EQ(objects[0].p2.y, 4 + c.dy);
            EXPECT_EQ(objects[1].kind, GrObject::Circle);
            EXPECT_DOUBLE_EQ(objects[1].p1.x, 50 + c.dx);
            EXPECT_DOUBLE_EQ(objects[1].p1.y, 60 + c.dy);
            // The group is moved but not scaled, so the radius is unchanged.
            EXPECT_EQ(objects[1].radius, 7);
        } else {
            // The long line starts at 0, 0 in the owner, so its new start is the shift itself. On
            // the A4 sheet dx is 112.5 - 200 = -87.5: a group too large for the field is still
            // centred and sticks out on both sides.
            EXPECT_DOUBLE_EQ(objects[0].p1.x, c.dx);
            EXPECT_DOUBLE_EQ(objects[0].p1.y, c.dy);
            EXPECT_DOUBLE_EQ(objects[0].p2.x, 400 + c.dx);
            EXPECT_DOUBLE_EQ(objects[0].p2.y, 250 + c.dy);
        }
    }
    // The owner drawing was open in its window: it stays so, unchanged.
    EXPECT_EQ(PMA::CheckFileInWork(owner.c_str()), 0);
    // The group was copied out, not moved: all four objects are still in the owner.
    EXPECT_EQ(window->GetEditor()->GetDocument()->objects.size(), 4u);
    EXPECT_EQ(SpcBlindArr::editArr.count, 0u);
}
