// Saving a parts list under a new name, and the table re-sorted after an edit together with its
// copies in the linked drawings.
#include "PartsListFixture.h"

#include "hostapi/docs/FileSelection.h"
#include "hostapi/textkit/ApSpcEdit.h"
#include "partlist/partlist.h"

#include <filesystem>

namespace {

class SaveAs : public PartsListFixture {
protected:
    void SetUp() override {
        PartsListFixture::SetUp();
        velmar::docs::ResetFileSelection();
    }
    // The parts list opened on both drawings and saved once, so that its file holds its lines.
    SpcDocument* OpenSaved() {
        Write("a.vdoc", sheetA), Write("b.vdoc", sheetB);
        std::string path = Write("list.vdoc", partsList);
        SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
        EXPECT_TRUE(doc && SAVESPCDOCUMENTBYNAME(path.c_str()));
        velmar::platform::ClearMessageBoxes();
        return doc;
    }
    std::string Text(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string Owner(VelmarDocument& drawing) {
        CmSpcDescription* d = Description(drawing);
        return d ? d->ownerName : std::string();
    }
};

} // namespace

TEST_F(SaveAs, TheAnswerDecidesWhetherThePreviousDocumentIsDetached) {
    struct Case {
        int answer;
        bool saved, previousDetached;
    } cases[] = {{IDYES, true, true}, {IDNO, true, false}, {IDCANCEL, false, false}};
    for (const Case& c : cases) {
        SpcDocument* doc = OpenSaved();
        ASSERT_TRUE(doc);
        const std::string before = Text("list.vdoc");
        std::vector<double> numbers;
        for (const SpcObject& o : doc->description.objects) numbers.push_back(o.number);
        std::filesystem::remove(Path("new.vdoc"));
        velmar::platform::QueueMessageBoxAnswers({c.answer});
        EXPECT_EQ(doc->SaveAs(Path("new.vdoc").c_str(), false), c.saved) << c.answer;
        EXPECT_EQ(doc->description.saveResult, c.saved);
        // The question, then the report of both drawings written under the new owner.
        ASSERT_FALSE(velmar::platform::RecordedMessageBoxes().empty());
        EXPECT_EQ(velmar::platform::RecordedMessageBoxes()[0].style & MB_TYPEMASK, MB_YESNOCANCEL);
        const auto& boxes = velmar::platform::RecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), c.saved ? 2u : 1u);
        if (c.saved) {
            EXPECT_EQ(boxes[1].text, "Изменены документы\n" + Path("a.vdoc") + "\n" + Path("b.vdoc") + "\n");
        }
        EXPECT_EQ(std::filesystem::exists(Path("new.vdoc")), c.saved);
        // The drawings follow the parts list to its new name whenever it is written.
        EXPECT_EQ(Owner(*Read(Path("a.vdoc"))), Path(c.saved ? "new.vdoc" : "list.vdoc"));
        EXPECT_EQ(doc->fileName, Path(c.saved ? "new.vdoc" : "list.vdoc"));
        EXPECT_EQ(velmar::docs::UndoneFileChoices().size(), c.saved ? 0u : 1u);
        if (c.saved) {
            EXPECT_EQ(doc->description.editWindow->GetWindowText(), Path("new.vdoc"));
        }
        EXPECT_EQ(SpcBlindArr::spcArr.count, 1u);
        if (!c.previousDetached) {
            EXPECT_EQ(Text("list.vdoc"), before);
        } else {
            // The previous document keeps its lines, renumbered and linked to nothing.
            auto previous = Read(Path("list.vdoc"));
            auto& description = static_cast<SpcDocument&>(*previous).description;
            EXPECT_TRUE(description.editedSheets.empty());
            ASSERT_EQ(description.objects.size(), numbers.size());
            for (const SpcObject& o : description.objects) {
                EXPECT_TRUE(o.links.empty());
                EXPECT_EQ(std::count(numbers.begin(), numbers.end(), o.number), 0) << o.number;
            }
        }
        CloseAll();
        SpcBlindArr::editArr.Flush(DeleteItem);
        velmar::platform::ClearMessageBoxes();
        velmar::docs::ResetFileSelection();
    }
}

TEST_F(SaveAs, ACopyAsksNothingAndKeepsTheDocumentsName) {
    SpcDocument* doc = OpenSaved();
    ASSERT_TRUE(doc);
    const std::string before = Text("list.vdoc");
    EXPECT_TRUE(doc->SaveAs(Path("copy.vdoc").c_str(), true));
    EXPECT_TRUE(velmar::platform::RecordedMessageBoxes().empty());
    EXPECT_EQ(doc->fileName, Path("list.vdoc"));
    EXPECT_EQ(Text("list.vdoc"), before);
    ASSERT_TRUE(std::filesystem::exists(Path("copy.vdoc")));
    EXPECT_EQ(static_cast<SpcDocument&>(*Read(Path("copy.vdoc"))).description.objects.size(), 3u);
}

// Without linked sheets nothing is asked; after the write the window names the file the
// document now is, as it does after the question.
TEST_F(SaveAs, AfterTheWriteTheWindowNamesTheDocumentsFile) {
    struct Case {
        bool copy;
        const char* shown;
    } cases[] = {{false, "new.vdoc"}, {true, "list.vdoc"}};
    for (const Case& c : cases) {
        std::string path = Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\n"
                                              "object 1 15 \"AB.01\" \"Body\" 1\n");
        SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
        ASSERT_TRUE(doc);
        doc->description.objects[0].name = "Frame";
        EXPECT_TRUE(doc->SaveAs(Path("new.vdoc").c_str(), c.copy));
        EXPECT_TRUE(velmar::platform::RecordedMessageBoxes().empty());
        EXPECT_EQ(doc->fileName, Path(c.shown));
        EXPECT_EQ(doc->description.editWindow->GetWindowText(), Path(c.shown)) << c.copy;
        EXPECT_EQ(doc->description.editWindow->Rows(), (std::vector<std::string>{" | AB.01 | Frame | 1"}));
        CloseAll();
    }
}

TEST_F(SaveAs, AFileOpenInAnotherWindowIsNotWritten) {
    SpcDocument* doc = OpenSaved();
    ASSERT_TRUE(doc);
    std::string other = Write("other.vdoc", "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\n");
    ASSERT_TRUE(EDITSPECIFICATIONDOCUMENT(other.data(), false, false, false));
    const std::string before = Text("other.vdoc");
    for (bool copy : {false, true}) {
        velmar::docs::ResetFileSelection();
        EXPECT_FALSE(doc->SaveAs(other.c_str(), copy));
        EXPECT_EQ(Text("other.vdoc"), before);
        EXPECT_EQ(Owner(*Read(Path("a.vdoc"))), Path("list.vdoc"));
        // The file choice is undone unless the save was to make a copy.
        EXPECT_EQ(velmar::docs::UndoneFileChoices(), copy ? std::vector<std::string>{} : std::vector<std::string>{other});
    }
    EXPECT_EQ(BoxIds(), (std::vector<unsigned>{0, 0}));
    // Saved under its own name, the document's own window does not count.
    EXPECT_TRUE(SAVESPCDOCUMENTBYNAME(Path("list.vdoc").c_str()));
}

TEST_F(SaveAs, ChangeDrawTableSortsTheListAndTheDrawingsAndFollowsTheCurrentLine) {
    struct Case {
        int mode;
        bool clear, changedGiven, window;
    } cases[] = {
        {0, false, false, false}, {1, true, false, false}, {3, true, true, false}, {1, false, true, true}};
    for (const Case& c : cases) {
        SpcDocument* doc = OpenSaved();
        ASSERT_TRUE(doc);
        SpcDocumentEditor& companion = *SpcBlindArr::spcArr[0];
        CmSpcDescription* drawing = Description(*SpcBlindArr::editArr[0]->editor->GetDocument());
        ASSERT_TRUE(drawing);
        // The user edits the first line so that it now sorts after the second, in the list and in
        // the drawing; every line carries a position.
        DocSpcDescription& list = doc->description;
        ASSERT_EQ(list.objects[0].designation, "AB.01");
        list.objects[0].designation = "AB.09";
        drawing->objects[0].designation = "AB.09";
        for (SpcObject& o : list.objects) o.position = 5;
        for (SpcObject& o : drawing->objects) o.position = 5;
        // The edited line has a position leader in the drawing.
        GrDocument& sheet = *SpcBlindArr::editArr[0]->editor->GetDocument();
        GrObject leader;
        leader.kind = GrObject::Leader, leader.text = "5";
        sheet.objects.push_back(leader);
        drawing->objects[0].geometry.Add(unsigned(sheet.objects.size() - 1));
        const double edited = list.objects[0].number;
        // The drawing's description may be shown in a window of its own, where the user edited.
        std::unique_ptr<ApSpcEdit> window(c.window ? new ApSpcEdit(nullptr, 17491, drawing, tesChild, 1)
                                                   : nullptr);
        int row = 0;
        companion.ChangeDrawTable(c.mode, 0, row, c.changedGiven ? drawing : nullptr, c.clear);
        if (window) {
            // Its current row follows the edited line in its own table, which it shows sorted.
            EXPECT_EQ(row, 1);
            EXPECT_EQ(drawing->objects[1].designation, "AB.09");
            ASSERT_EQ(window->Rows().size(), 2u);
            EXPECT_NE(window->Rows()[1].find("AB.09"), std::string::npos) << window->Rows()[1];
            window.reset();
            EXPECT_FALSE(drawing->editWindow);
            CloseAll();
            SpcBlindArr::editArr.Flush(DeleteItem);
            continue;
        }
        // The table is always shown sorted; the current row follows the edited line unless the
        // edit happened in a drawing without a window.
        std::vector<std::string> order;
        for (const SpcObject& o : list.objects) order.push_back(o.designation);
        EXPECT_EQ(order, (std::vector<std::string>{"AB.02", "AB.09", "GOST 7798"}));
        EXPECT_EQ(row, c.changedGiven ? 0 : 1) << c.mode;
        if (!c.changedGiven) {
            EXPECT_EQ(list.objects[size_t(row)].number, edited);
        }
        EXPECT_EQ(drawing->objects[0].designation, c.mode & 1 ? "AB.02" : "AB.09") << c.mode;
        for (const SpcObject& o : list.objects) EXPECT_EQ(o.position, c.clear ? 0 : 5);
        for (const SpcObject& o : drawing->objects) EXPECT_EQ(o.position, c.clear ? 0 : 5);
        EXPECT_EQ(sheet.objects.back().text, c.clear ? "" : "5");
        EXPECT_EQ(doc->description.editWindow->Rows().size(), 3u);
        CloseAll();
        SpcBlindArr::editArr.Flush(DeleteItem);
    }
}

TEST_F(SaveAs, TheTitleBlocksLinksStayUnlessTheDocumentTookTheNewName) {
    struct Case {
        const char* what;
        std::string target;
        bool copy;
        int answer;
        bool saved, linksKept;
    } cases[] = {
        {"cancelled", Path("new.vdoc"), false, IDCANCEL, false, true},
        {"write failed", Path("missing/new.vdoc"), false, IDNO, false, true},
        {"copy", Path("copy.vdoc"), true, 0, true, true},
        {"new name", Path("new.vdoc"), false, IDNO, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("a.vdoc", sheetA), Write("b.vdoc", sheetB);
        std::string path =
            Write("list.vdoc", std::string(partsList) + "stamp 1 \"Редуктор\"\nlinker 5 \"asm.vdoc\" cells 1 2\n");
        std::filesystem::remove(c.target);
        SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));
        EXPECT_NE(Text("list.vdoc").find("linker 5 \"asm.vdoc\" cells 1 2"), std::string::npos);
        if (c.answer) velmar::platform::QueueMessageBoxAnswers({c.answer});
        EXPECT_EQ(doc->SaveAs(c.target.c_str(), c.copy), c.saved);
        EXPECT_EQ(bool(doc->linkers && doc->linkers->Find(5)), c.linksKept);
        // A file under a new name is written without the links, its own title block kept.
        if (c.saved) {
            const std::string written = Text(std::filesystem::path(c.target).filename().string());
            EXPECT_EQ(written.find("linker"), std::string::npos) << written;
            EXPECT_NE(written.find("stamp 1"), std::string::npos) << written;
        }
        EXPECT_NE(Text("list.vdoc").find("linker 5"), std::string::npos);
        // Still the document of its old name, the next ordinary save writes the links again.
        if (c.linksKept) {
            ASSERT_EQ(doc->fileName, path);
            ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));
            EXPECT_NE(Text("list.vdoc").find("linker 5 \"asm.vdoc\" cells 1 2"), std::string::npos);
        }
        CloseAll();
        SpcBlindArr::editArr.Flush(DeleteItem);
        velmar::platform::ClearMessageBoxes();
        velmar::docs::ResetFileSelection();
    }
}

TEST_F(SaveAs, TheDocumentsLinkedWithTheLinesNameTheFileThatHoldsThem) {
    // A drawing and a text document linked with the first two lines hold back links naming the
    // parts list; a third document's link names another holder and stays.
    const char* const linkedTo = "linker 1 \"list.vdoc\" cells 1 2 3\n";
    struct Case {
        const char* what;
        bool copy;
        const char* holder;
    } cases[] = {{"new name", false, "new.vdoc"}, {"copy", true, "list.vdoc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("a.vdoc", sheetA), Write("b.vdoc", sheetB);
        Write("det.vdoc", std::string("velmar-document 1\ntype drawing\nsheet A4\n") + linkedTo);
        Write("tt.vdoc", std::string("velmar-document 1\ntype text\npage\n") + linkedTo);
        Write("other.vdoc", "velmar-document 1\ntype text\npage\nlinker 1 \"elsewhere.vdoc\"\n");
        std::string path =
            Write("list.vdoc", std::string(partsList) +
                                   "object 1 15 \"AB.05\" \"Shaft\" 1 document \"det.vdoc\"\n"
                                   "object 2 15 \"AB.06\" \"Notes\" 1 document \"tt.vdoc\"\n"
                                   "object 3 15 \"AB.07\" \"Other\" 1 document \"other.vdoc\"\n");
        SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
        ASSERT_TRUE(doc);
        // The lines' numbers as the parts list gave them, which are the links' keys.
        std::map<std::string, double> keys;
        for (const SpcObject& o : doc->description.objects) keys[o.document] = o.number;
        for (const char* name : {"det.vdoc", "tt.vdoc", "other.vdoc"}) {
            auto linked = Read(Path(name));
            auto& links = *linked->GetLinkerContainer(true);
            for (uint32_t i = 0; i < links.linkers.count; ++i) links.linkers[i]->key = keys[Path(name)];
            ASSERT_TRUE(WriteDocument(*linked, Path(name)));
        }
        std::filesystem::remove(Path("new.vdoc"));
        if (!c.copy) velmar::platform::QueueMessageBoxAnswers({IDNO});
        ASSERT_TRUE(doc->SaveAs(Path("new.vdoc").c_str(), c.copy));
        for (const char* name : {"det.vdoc", "tt.vdoc"}) {
            auto linked = Read(Path(name));
            const BaseDocumentLinker* link =
                linked->linkers ? linked->linkers->Find(keys[Path(name)]) : nullptr;
            ASSERT_TRUE(link) << name;
            EXPECT_EQ(link->fileName, Path(c.holder)) << name;
            EXPECT_EQ(link->cells.count, 3u) << name;
        }
        auto other = Read(Path("other.vdoc"));
        ASSERT_TRUE(other->linkers && other->linkers->linkers.count == 1);
        EXPECT_EQ(other->linkers->linkers[0]->fileName, Path("elsewhere.vdoc"));
        // The drawings of the sheets follow the parts list the same way.
        EXPECT_EQ(Owner(*Read(Path("a.vdoc"))), Path(c.holder));
        CloseAll();
        SpcBlindArr::editArr.Flush(DeleteItem);
        velmar::platform::ClearMessageBoxes();
        velmar::docs::ResetFileSelection();
    }
}

TEST_F(SaveAs, APartsListWithoutANameLinksItsDocumentsWhenItTakesOne) {
    // Linked while the parts list had no name, the document kept no back link.
    Write("det.vdoc", "velmar-document 1\ntype drawing\nsheet A4\nstamp 1 \"Вал\"\n");
    SpcDocument* doc = NEWSPECIFICATIONDOCUMENT(false, false);
    ASSERT_TRUE(doc);
    doc->description.SetStyle(Path("eskd.lyt"), 1);
    SpcObject line;
    line.number = 4, line.name = "Вал", line.document = Path("det.vdoc"), line.cells[3] = "Сталь";
    doc->description.objects.push_back(line);
    ASSERT_TRUE(doc->SaveAs(Path("new.vdoc").c_str(), false));
    auto linked = Read(Path("det.vdoc"));
    const BaseDocumentLinker* link = linked->linkers ? linked->linkers->Find(4) : nullptr;
    ASSERT_TRUE(link);
    EXPECT_EQ(link->fileName, Path("new.vdoc"));
    std::vector<unsigned> cells;
    for (uint32_t i = 0; i < link->cells.count; ++i) cells.push_back(link->cells[i]);
    EXPECT_EQ(cells, (std::vector<unsigned>{1, 2, 3}));
}

TEST_F(SaveAs, SavingUnderANewNameReadsTheStyleAgain) {
    SpcDocument* doc = OpenSaved();
    ASSERT_TRUE(doc);
    const auto mode = [doc] { return doc->GetSpcStyleWithTuning()->tuning.SynchronisationMode(); };
    ASSERT_EQ(mode(), 1);
    // The library changes under the open parts list: it keeps the style it read.
    WriteEskdLibrary(2);
    EXPECT_EQ(mode(), 1);
    ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(doc->fileName.c_str()));
    EXPECT_EQ(mode(), 1) << "an ordinary save keeps the style";
    velmar::platform::QueueMessageBoxAnswers({IDNO});
    ASSERT_TRUE(doc->SaveAs(Path("new.vdoc").c_str(), false));
    EXPECT_EQ(mode(), 2);
}
