// The assembly-management dialog: the documents of a parts list attached, detached, reordered
// and opened, with the picture box's messages under the list.
#include "PartsListFixture.h"

#include "hostapi/owl/TDialog.h"
#include "hostapi/textkit/DocumentChoice.h"
#include "hostapi/win/Gdi.h"
#include "partlist/documents/SpcChoiceListDlg.h"
#include "partlist/documents/SpcFileViewBox.h"
#include "partlist/documents/SpcSbrListDlg.h"
#include "partlist/partlist.h"

#include <filesystem>

using velmar::owl::DialogUser;
using velmar::owl::QueueDialogScript;

namespace {

// The messages expected in control 327, under the list. The tests compare the whole text, so a new
// wording in the dialog has to be repeated here.
const char* const severalFiles = "Селектировано несколько файлов.";
const char* const noName = "Не определено имя файла документа";
const char* const notInFolder = "Файл документа не найден в данной папке.";
const char* const readError =
    "При считывании файла документа произошла ошибка. Документ, возможно, отображен некорректно.";
const char* const openInHost = "Документ загружен на редактирование.";
const char* const previewOff = "Просмотр выключен.";

class AssemblyDialog : public PartsListFixture {
protected:
    // Queued answers, recorded questions and the preview switch live outside the dialog, so
    // leftovers of one test would steer the next one.
    void SetUp() override {
        PartsListFixture::SetUp();
        velmar::host::ResetDocumentChoice();
        SpcPreviewSwitch() = true;
    }
    void TearDown() override {
        velmar::host::ResetDocumentChoice();
        SpcPreviewSwitch() = true;
        PartsListFixture::TearDown();
    }

    // A drawing of the parts list "list.vdoc" with one object of that designation.
    std::string Drawing(const std::string& name, const std::string& designation) {
        // The owner name ties the drawing to the parts list. The object line carries the
        // designation by which a test can later recognise which drawing a line came from.
        return Write(name, "velmar-document 1\ntype drawing\nsheet A4\npartlist \"eskd.lyt\" 1 owner \"list.vdoc\"\n"
                           "object 1 15 \"" + designation + "\" \"Part\" 1\n");
    }
    // Names of the description's edited sheets, without their folder.
    static std::vector<std::string> Sheets(const DocSpcDescription& d) {
        std::vector<std::string> names;
        for (const SpcDocumentItem& s : d.editedSheets) names.push_back(std::filesystem::path(s.fileName).filename().string());
        return names;
    }
    // The script is queued first because SpcRunSbrList returns only after the dialog has closed.
    // The result tells whether the list was changed, so OK without a change gives false.
    static bool Run(DocSpcDescription& d, velmar::owl::DialogScript script) {
        QueueDialogScript(std::move(script));
        return SpcRunSbrList(nullptr, &d);
    }
    static std::vector<int> Selected(DialogUser& u) {
        return dynamic_cast<SpcInsDelList*>(u.Dialog().GetControl(320))->GetSelIndexes();
    }
    // A box that has no picture cache gives 0.
    static int CacheHandle(DialogUser& u) { return dynamic_cast<SpcFileViewBox*>(u.Dialog().GetControl(326))->CacheHandle(); }
    // Object 1 "X" of section 15 with those links.
    static SpcObject Line(std::vector<SpcSheetLink> links) {
        // The first number of a link is the zero-based index of a sheet in the description.
        SpcObject o;
        o.number = 1, o.section = 15, o.designation = "X", o.name = "x", o.links = std::move(links);
        return o;
    }
    // A description listing files of the temporary folder (absolute names kept as given).
    DocSpcDescription Listing(std::initializer_list<std::string> names) const {
        DocSpcDescription d;
        // An empty name is kept empty, since the dialog has a message of its own for it, and it is
        // tested first so that its first character is never looked at.
        for (const std::string& n : names) d.editedSheets.push_back({n.empty() || n[0] == '/' ? n : Path(n), 1});
        return d;
    }

};

// Button 25001 attaches, 25002 detaches, 25003 opens, and 25004 and 25005 move a document up and
// down. Which of them are enabled depends on how many rows are selected and where they stand.
TEST_F(AssemblyDialog, SelectionDrivesThePictureAndTheButtons) {
    Drawing("a.vdoc", "A"), Drawing("b.vdoc", "B"), Drawing("c.vdoc", "C");
    DocSpcDescription d = Listing({"a.vdoc", "b.vdoc", "c.vdoc"});
    EXPECT_FALSE(Run(d, [&](DialogUser& u) {
        EXPECT_EQ(Selected(u), std::vector<int>{0});
        EXPECT_EQ(u.Text(327), "");
        EXPECT_FALSE(u.IsEnabled(25004));
        EXPECT_TRUE(u.IsEnabled(25005));
        EXPECT_TRUE(u.IsEnabled(25003));
        // Adds the third row to the first. Moving needs a single row, so both move buttons go off,
        // while detaching and opening work on several.
        EXPECT_TRUE(u.CheckItem(320, 2, true));
        EXPECT_EQ(u.Text(327), severalFiles);
        EXPECT_FALSE(u.IsEnabled(25004));
        EXPECT_FALSE(u.IsEnabled(25005));
        EXPECT_TRUE(u.IsEnabled(25002));
        EXPECT_TRUE(u.Press(25003));
        EXPECT_FALSE(u.IsEnabled(25003));
        // With no row left selected there is no file name to show and nothing to detach or open.
        u.CheckItem(320, 0, false), u.CheckItem(320, 2, false);
        EXPECT_EQ(u.Text(327), noName);
        EXPECT_FALSE(u.IsEnabled(25002));
        EXPECT_FALSE(u.IsEnabled(25003));
        u.Select(320, 2);
        EXPECT_EQ(u.Text(327), "");
        // Gone from disk, the file shown already is not drawn again, so nothing is told.
        std::filesystem::remove(Path("c.vdoc"));
        u.Select(320, 2);
        EXPECT_EQ(u.Text(327), "");
        EXPECT_TRUE(u.IsEnabled(25004));
        EXPECT_FALSE(u.IsEnabled(25005));
        // Going to another row and back makes the box load the third file afresh, and now it
        // notices that the file is gone.
        u.Select(320, 0);
        u.Select(320, 2);
        EXPECT_EQ(u.Text(327), noName);
        u.Press(1);
    }));
    // One press opened both selected documents, in list order. The later selections only previewed
    // files and asked for nothing.
    EXPECT_EQ(main_->openRequests, (std::vector<std::string>{Path("a.vdoc"), Path("c.vdoc")}));
}

TEST_F(AssemblyDialog, ThePictureBoxTellsWhatItCannotShow) {
    Drawing("a.vdoc", "A"), Drawing("w.vdoc", "W");
    // The last line gives words where coordinates belong, so the file is found but cannot be read
    // without an error.
    Write("broken.vdoc", "velmar-document 1\ntype drawing\nsheet A4\nline one two\n");
    // A folder exists under its name but is no document file. It gets a different message from a
    // name that does not exist at all.
    std::filesystem::create_directory(Path("folder"));
    OpenWindow(Path("w.vdoc"));
    std::string spc = Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\n");
    // Both w.vdoc, open in a window, and list.vdoc, open for editing, now count as loaded in the
    // host. These are the two cases in which the open button must be off.
    ASSERT_TRUE(EDITSPECIFICATIONDOCUMENT(spc.data(), false, false, false));
    struct Case {
        std::string file;
        const char* message;
        bool openEnabled;
    } cases[] = {{"a.vdoc", "", true},
                 {"moved.vdoc", noName, true},
                 {"folder", notInFolder, true},
                 {"", noName, true},
                 {"broken.vdoc", readError, true},
                 {"list.vdoc", openInHost, false},
                 {"w.vdoc", openInHost, false}};
    // Each box gives its picture cache back when it goes, so the next box gets the same handle.
    int handle = 0;
    for (const Case& c : cases) {
        DocSpcDescription d = Listing({c.file});
        Run(d, [&](DialogUser& u) {
            EXPECT_EQ(u.Text(327), c.message) << c.file;
            EXPECT_EQ(u.IsEnabled(25003), c.openEnabled) << c.file;
            // Boxes without a cache are skipped. The first handle seen becomes the yardstick, and
            // a box that failed to release its cache would make a later handle differ.
            if (CacheHandle(u)) {
                if (!handle) handle = CacheHandle(u);
                EXPECT_EQ(CacheHandle(u), handle) << c.file;
            }
            u.Press(1);
        });
    }
    // Guards against a loop in which no box had a cache, since then the comparison above would
    // never have run.
    EXPECT_NE(handle, 0);
}

TEST_F(AssemblyDialog, PreviewSwitchOutlivesTheDialog) {
    Drawing("a.vdoc", "A");
    DocSpcDescription d = Listing({"a.vdoc"});
    Run(d, [](DialogUser& u) {
        EXPECT_TRUE(u.Tick(329, true));
        EXPECT_EQ(u.Text(327), previewOff);
        u.Press(1);
    });
    // The dialog is closed by now, so the setting must have been kept outside it. The second run
    // starts from that setting.
    EXPECT_FALSE(SpcPreviewSwitch());
    Run(d, [](DialogUser& u) {
        EXPECT_EQ(u.Text(327), previewOff);
        // Turning the preview on loads the selected file at once, without a new selection, and so
        // clears the message.
        EXPECT_TRUE(u.Tick(329, false));
        EXPECT_EQ(u.Text(327), "");
        u.Press(1);
    });
    EXPECT_TRUE(SpcPreviewSwitch());
}

TEST_F(AssemblyDialog, DetachAsksFromTheHighestSelectedDown) {
    DocSpcDescription d = Listing({"1.vdoc", "2.vdoc", "3.vdoc", "4.vdoc", "5.vdoc"});
    // The line hangs on index 3, the fourth sheet, which is one of the two being detached.
    d.objects.push_back(Line({{3, 1}}));
    velmar::host::QueueConfirmAnswers({ConfirmYes, ConfirmYes});
    EXPECT_TRUE(Run(d, [](DialogUser& u) {
        // Selects rows 1 and 3, that is 2.vdoc and 4.vdoc. Taking the higher one first leaves the
        // index of the lower one valid.
        u.Select(320, 1), u.CheckItem(320, 3);
        u.Press(25002);
        // Row 1 is selected again after the removal, but it now holds 3.vdoc.
        EXPECT_EQ(Selected(u), std::vector<int>{1});
        u.Press(1);
    }));
    EXPECT_EQ(Sheets(d), (std::vector<std::string>{"1.vdoc", "3.vdoc", "5.vdoc"}));
    const auto& asked = velmar::host::ConfirmQuestions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Документ " + Path("4.vdoc") + "\n удаляется из списка документов спецификации");
    EXPECT_EQ(asked[0].title, "Отключение документов от спецификации");
    // The count is the number of documents still to be decided, this one included: 2 for the first
    // question and 1 for the second.
    EXPECT_EQ(asked[0].count, 2);
    EXPECT_EQ(asked[1].text, "Документ " + Path("2.vdoc") + "\n удаляется из списка документов спецификации");
    EXPECT_EQ(asked[1].count, 1);
    EXPECT_TRUE(d.objects.empty()) << "the line of the fourth sheet went with it";

    // Every answer No keeps the list but still counts as a change; No to all asks once.
    velmar::host::ResetDocumentChoice();
    // One answer is enough for three selected rows, because it also settles the two that follow.
    velmar::host::QueueConfirmAnswers({ConfirmNoToAll});
    EXPECT_TRUE(Run(d, [](DialogUser& u) {
        u.Select(320, 0), u.CheckItem(320, 1), u.CheckItem(320, 2);
        u.Press(25002);
        u.Press(1);
    }));
    EXPECT_EQ(Sheets(d), (std::vector<std::string>{"1.vdoc", "3.vdoc", "5.vdoc"}));
    EXPECT_EQ(velmar::host::ConfirmQuestions().size(), 1u);
}

TEST_F(AssemblyDialog, MovesCarryTheLinesWithTheirSheets) {
    DocSpcDescription d = Listing({"1.vdoc", "2.vdoc", "3.vdoc"});
    // The links point at the first and the third sheet, the two that change places, so both
    // indexes have to be rewritten.
    d.objects.push_back(Line({{0, 1}, {2, 4}}));
    EXPECT_FALSE(Run(d, [](DialogUser& u) { u.Press(1); }));
    EXPECT_TRUE(Run(d, [](DialogUser& u) {
        u.Select(320, 0);
        EXPECT_FALSE(u.Press(25004)) << "the first cannot go up";
        // The order goes from 1 2 3 to 2 1 3 and then 2 3 1 as the first document moves down
        // twice. Moving row 1 up afterwards gives 3 2 1. The selection follows the moved document,
        // so the second press needs no new choice.
        u.Press(25005);
        EXPECT_EQ(Selected(u), std::vector<int>{1});
        u.Press(25005);
        EXPECT_EQ(Selected(u), std::vector<int>{2});
        EXPECT_FALSE(u.IsEnabled(25005));
        u.Select(320, 1);
        u.Press(25004);
        u.Press(1);
    }));
    EXPECT_EQ(Sheets(d), (std::vector<std::string>{"3.vdoc", "2.vdoc", "1.vdoc"}));
    ASSERT_EQ(d.objects[0].links.size(), 2u);
    // The links keep their own order and only their sheet numbers change: 0 becomes 2 and 2
    // becomes 0.
    EXPECT_EQ(d.objects[0].links[0].sheet, 2);
    EXPECT_EQ(d.objects[0].links[1].sheet, 0);
}

TEST_F(AssemblyDialog, AttachInsertsAfterTheHighestSelectedAndKeysActAsButtons) {
    // The letter of the file name is repeated in the designation, which lets the end of the test
    // match each line with its sheet.
    for (const char* n : {"a", "b", "c", "d", "e", "f"}) Drawing(std::string(n) + ".vdoc", std::string("D.") + n);
    std::string path = Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\nlinked \"a.vdoc\"\n"
                                          "linked \"b.vdoc\"\nlinked \"c.vdoc\"\n");
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    DocSpcDescription& d = doc->description;
    // The file in the middle does not exist. It must be left out without stopping the one after
    // it.
    velmar::host::QueueFileSelection({Path("d.vdoc"), Path("missing.vdoc"), Path("e.vdoc")});
    velmar::host::QueueFileSelection({Path("f.vdoc")});
    velmar::host::QueueConfirmAnswers({ConfirmYes});
    EXPECT_TRUE(Run(d, [](DialogUser& u) {
        u.Select(320, 1);
        u.Press(25001);
        // The new rows go in below the selected one, giving a b d e c, so row 1 is still b and the
        // next insertion starts from the same place.
        EXPECT_EQ(Selected(u), std::vector<int>{1});
        // Insert then Delete in the list: f after the second, then the second goes.
        auto* list = u.Dialog().GetControl(320);
        // The message loop runs after each key so that the attachment is finished before Delete
        // arrives. Insert gives a b f d e c, and Delete then takes b away.
        for (WPARAM key : {VK_INSERT, VK_DELETE}) {
            list->HandleMessage(WM_KEYUP, key);
            for (MSG m; PeekMessageA(&m, nullptr, 0, 0, 1);) DispatchMessageA(&m);
        }
        u.Press(1);
    }));
    EXPECT_EQ(Sheets(d), (std::vector<std::string>{"a.vdoc", "f.vdoc", "d.vdoc", "e.vdoc", "c.vdoc"}));
    // Every line still names the sheet its object came from.
    for (const SpcObject& o : d.objects) {
        // A line with more or fewer links than one would mean that an attachment merged or lost
        // something.
        ASSERT_EQ(o.links.size(), 1u) << o.designation;
        EXPECT_EQ("D." + Sheets(d)[o.links[0].sheet].substr(0, 1), o.designation);
    }
    const auto& selections = velmar::host::FileSelections();
    ASSERT_EQ(selections.size(), 2u);
    EXPECT_EQ(selections[0].fileType, 2);
    EXPECT_EQ(selections[0].filter, GetFileFilter(48));
    EXPECT_NE(selections[0].preview, nullptr);
}

TEST_F(AssemblyDialog, SheetChoiceListsTheDrawingsAndReturnsTheirLinkedIndex) {
    Drawing("b.vdoc", "B"), Drawing("c.vdoc", "C");
    DocSpcDescription d;
    // The model comes first and is not listed, so row 0 of the list is linked index 1 and row 1 is
    // linked index 2.
    d.linkedSheets = {{Path("model.vmod"), 4}, {Path("b.vdoc"), 1}, {Path("c.vdoc"), 1}};
    struct Case {
        int index;    // on entry
        int pick;     // -1: keep the first selection
        int button;
        int selected; // selected on entry
        // On entry the index is a row of the list, and after OK it is an index into the linked
        // sheets. Entry 1 selects the second row, c.vdoc, and comes back as 2. Entry -3 falls back
        // to row 0 and comes back as 1. Cancelling leaves the index as it was.
        int result;
    } cases[] = {{0, 1, 1, 0, 2}, {-3, -1, 1, 0, 1}, {0, 1, 2, 0, 0}, {1, -1, 1, 1, 2}};
    for (const Case& c : cases) {
        int index = c.index;
        QueueDialogScript([&](DialogUser& u) {
            auto* list = dynamic_cast<SpcInsDelList*>(u.Dialog().GetControl(320));
            EXPECT_EQ(list->GetCount(), 2);
            // The number in front counts the listed rows from 1, so it is not the linked index.
            EXPECT_EQ(list->GetString(0), "  1\t" + Path("b.vdoc"));
            EXPECT_EQ(list->GetString(1), "  2\t" + Path("c.vdoc"));
            EXPECT_EQ(list->GetSelIndex(), c.selected);
            if (c.pick >= 0) u.Select(320, c.pick);
            u.Press(c.button);
        });
        EXPECT_EQ(SpcRunChoiceList(nullptr, &d, &index), c.button == 1);
        EXPECT_EQ(index, c.result) << c.index << " " << c.pick;
    }
}

TEST_F(AssemblyDialog, SheetChoiceScrollsAcrossItsWidestEntry) {
    const std::string shortName = Path("b.vdoc"), longName = Path("a-drawing-with-a-long-name.vdoc");
    Drawing("b.vdoc", "B"), Drawing("a-drawing-with-a-long-name.vdoc", "A");
    // Measured with the number and the tab, as the row is shown. Using the 1 for either position
    // relies on the digits 1 and 2 being equally wide.
    const long widest = GetTextSize(("  1\t" + longName).c_str(), nullptr, nullptr).cx;
    // Makes sure that the two entries really differ in width, for otherwise the order of the names
    // would prove nothing.
    ASSERT_GT(widest, GetTextSize(("  1\t" + shortName).c_str(), nullptr, nullptr).cx);
    // The longer entry first or last: the list scrolls as far as it is wide.
    for (const auto& names : {std::vector<std::string>{longName, shortName}, std::vector<std::string>{shortName, longName}}) {
        DocSpcDescription d;
        for (const std::string& name : names) d.linkedSheets.push_back({name, 1});
        int index = 0;
        QueueDialogScript([&](DialogUser& u) {
            auto* list = dynamic_cast<SpcInsDelList*>(u.Dialog().GetControl(320));
            EXPECT_EQ(list->GetHorizontalExtent(), widest) << names[0];
            u.Press(2);
        });
        EXPECT_FALSE(SpcRunChoiceList(nullptr, &d, &index));
    }
}

TEST_F(AssemblyDialog, OkWithNothingToChooseIsACancelledChoice) {
    DocSpcDescription d;
    // Linked documents, none of them a drawing: the list is empty.
    d.linkedSheets = {{Path("model.vmod"), 4}, {Path("other.vmod"), 6}};
    // Starts at a value other than 0, so that an index reset by the failed choice would be
    // noticed.
    int index = 1;
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(dynamic_cast<SpcInsDelList*>(u.Dialog().GetControl(320))->GetCount(), 0);
        u.Press(1);
    });
    EXPECT_FALSE(SpcRunChoiceList(nullptr, &d, &index));
    EXPECT_EQ(index, 1);
}

TEST_F(AssemblyDialog, PreviewTurnedOffInTheSheetChoiceStaysOffInTheAssemblyDialog) {
    Drawing("b.vdoc", "B");
    DocSpcDescription d = Listing({"b.vdoc"});
    // The sheet choice reads the linked sheets and the assembly dialog the edited ones, so both
    // lists need the drawing.
    d.linkedSheets = d.editedSheets;
    int index = 0;
    QueueDialogScript([](DialogUser& u) {
        u.Tick(329);
        EXPECT_EQ(u.Text(327), previewOff);
        // The choice is cancelled, yet the preview setting is kept: it takes effect when ticked
        // and does not wait for OK.
        u.Press(2);
    });
    SpcRunChoiceList(nullptr, &d, &index);
    Run(d, [](DialogUser& u) {
        EXPECT_EQ(u.Text(327), previewOff);
        u.Press(1);
    });
}

} // namespace
