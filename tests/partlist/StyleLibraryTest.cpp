// The library of parts-list styles, edited from the host's entry point.
#include "StyleDialogFixture.h"

#include "hostapi/styles/SpcStyleFile.h"
#include "hostapi/styles/StyleLibraryDialog.h"
#include "hostapi/styles/StyleServices.h"
#include "hostapi/textkit/DocumentChoice.h"
#include "partlist/styles/LibSpcStyleDlg.h"
#include "partlist/styles/StyleResources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using velmar::owl::QueueDialogScript;

namespace {

// Drives the style library through its entry point CREATEEDITSPCSTYLES and judges the outcome
// mostly by the file it leaves. The first queued script answers the library dialog, the next ones
// the style dialogs opened from it; in these scripts 204 is the list of styles, 212 makes a new
// one, 224 edits the chosen one and 227 closes. The library's path lives in process-wide options
// and the form bank, so SetUp and TearDown set and clear them.
class StyleLibrary : public StyleDialogTest {
protected:
    std::filesystem::path folder;
    std::string library;
    std::string layouts;

    void SetUp() override {
        StyleDialogTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("velmar-library-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        library = (folder / "spc.lyt").string();
        layouts = (folder / "layouts.lyt").string();
        std::ofstream(layouts) << LayoutLibraryKind << "\n1|Первый лист\n2|Последующие листы\n";
        // Emptied so that the entry point has to take the library from the project option set
        // next; the first test checks that this path is written back here.
        DataBank::GetFormBank()->iniStyle.collections = WsStyleCollections{};
        SpcOptStyles::prjOpt.library = library;
    }
    void TearDown() override {
        SpcOptStyles::prjOpt.library.clear();
        DataBank::GetFormBank()->iniStyle.collections = WsStyleCollections{};
        std::filesystem::remove_all(folder);
        StyleDialogTest::TearDown();
    }
    // Writes the library afresh from number and name pairs. Every style gets layouts 1 and 2 of
    // the layout file, since editing a style whose layout is not found is refused before its
    // dialog opens.
    void WriteLibrary(std::initializer_list<std::pair<double, const char*>> entries) {
        std::vector<std::unique_ptr<SpcStyle>> styles;
        for (const auto& [number, name] : entries) {
            auto style = std::make_unique<SpcStyle>();
            style->number = number;
            style->name = name;
            style->firstLibrary = style->nextLibrary = layouts;
            style->firstLayout = 1;
            style->nextLayout = 2;
            styles.push_back(std::move(style));
        }
        ASSERT_TRUE(WriteSpcStyles(library, styles));
    }
    std::vector<std::unique_ptr<SpcStyle>> ReadLibrary() const {
        std::vector<std::unique_ptr<SpcStyle>> styles;
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns one.
        EXPECT_TRUE(ReadSpcStyles(library, styles));
        return styles;
    }
};

// Starts from one style numbered 4 and expects 5 for the new one, which takes over the chosen
// style's layouts but not its name. Ticking 600 gives the group variant 2, and ticking 617 divides
// the style, which brings one system section and one tuning for it.
TEST_F(StyleLibrary, ANewStyleGetsTheNextFreeNumberAndIsWrittenWithItsStructure) {
    WriteLibrary({{4, "ГОСТ 2.106"}});
    const int notified = SyFileObserver::Notifications();
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.ResourceId(), 8101u);
        u.Select(204, 0);
        u.Press(212);
        u.Press(227);
    });
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.ResourceId(), 8107u);
        EXPECT_EQ(u.Text(550), "") << "a copy of the selected style without its name";
        EXPECT_EQ(u.Text(551), "5");
        // Tabs separate the fields of the file's records, so a name holding one shows that it is
        // written in a form that reads back.
        u.Type(550, "Групповая\tспецификация");
        u.Tick(600, true);
        u.Tick(617, true);
        u.Press(1);
    });
    CREATEEDITSPCSTYLES();
    EXPECT_EQ(DataBank::GetFormBank()->iniStyle.collections.names[0], library)
        << "the project's library, written back to the form bank";
    EXPECT_EQ(SyFileObserver::Notifications(), notified + 1);
    const auto styles = ReadLibrary();
    ASSERT_EQ(styles.size(), 2u);
    const SpcStyle& made = *styles[1];
    EXPECT_EQ(made.name, "Групповая\tспецификация");
    EXPECT_EQ(made.number, 5.0);
    EXPECT_EQ(made.Variant(), 2);
    EXPECT_TRUE(made.IsDivided());
    EXPECT_EQ(made.firstLibrary, layouts);
    EXPECT_EQ(made.nextLayout, 2.0);
    ASSERT_EQ(made.sections.count, 1u);
    EXPECT_TRUE(made.sections[0]->IsSystem());
    EXPECT_EQ(made.tuning.sections.count, 1u);
}

// The style library's entry numbers and the file dialog's filter texts are two services of one
// process: neither may stand in for the other.
TEST_F(StyleLibrary, FilterNumbersAndFilterTextsAreDistinctServices) {
    WsStyleDefinitionContainer *first = nullptr, *second = nullptr, *third = nullptr;
    WsStyleCollections collections;
    bool flagA = false, flagB = false;
    LibSpcStyleDlg dialog(nullptr, first, second, third, collections, flagA, flagB);
    int extension = 0, filter = 0;
    dialog.LoadRes(extension, filter);
    // LoadRes answers with two numbers in a row, twice the file type for the extension and one
    // more for the filter; GetFileExtension answers with text in the same process.
    EXPECT_EQ(extension, 2 * StyleLibraryFileType);
    EXPECT_EQ(filter, 2 * StyleLibraryFileType + 1);
    EXPECT_STREQ(GetFileExtension(48), "vdoc");
}

TEST_F(StyleLibrary, FreeNumbersAndRefusals) {
    // An empty library: the free number 0 gives style 1.
    WriteLibrary({});
    // Both presses of 212 open a style dialog: the first is named and accepted, the second
    // cancelled, so the file must end with one style.
    QueueDialogScript([](DialogUser& u) {
        u.Press(212);
        u.Press(212);
        u.Press(227);
    });
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.Text(551), "1");
        u.Type(550, "Первый");
        u.Press(1);
    });
    QueueDialogScript([](DialogUser& u) { u.Press(2); }); // cancelled: nothing is added
    CREATEEDITSPCSTYLES();
    auto styles = ReadLibrary();
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0]->number, 1.0);

    // A library that cannot be opened gives no free number: no style dialog at all.
    DataBank::GetFormBank()->iniStyle.collections.names[0] = (folder / "missing.lyt").string();
    // No script is queued for a style dialog, and the last one executed must be the library's own,
    // 8101. The missing file must not be created by the attempt either.
    QueueDialogScript([](DialogUser& u) {
        u.Press(212);
        u.Press(227);
    });
    CREATEEDITSPCSTYLES();
    EXPECT_EQ(velmar::owl::ExecutedDialogs().back().resId, 8101u);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.lyt"));
}

TEST_F(StyleLibrary, EditingChecksTheLayoutsFirst) {
    WriteLibrary({{1, "Без оформления"}});
    {
        auto styles = ReadLibrary();
        // The library is written whole first and then given a first layout that its file lacks;
        // the following sheets' layout stays valid.
        styles[0]->firstLayout = 9; // not in its library
        ASSERT_TRUE(WriteSpcStyles(library, styles));
    }
    QueueDialogScript([](DialogUser& u) {
        u.Select(204, 0);
        u.Press(224);
        u.Press(227);
    });
    CREATEEDITSPCSTYLES();
    EXPECT_EQ(velmar::owl::ExecutedDialogs().size(), 1u) << "no style dialog";
    EXPECT_EQ(velmar::platform::RecordedMessageBoxes().size(), 1u)
        << "one refusal: the second check is not made";

    WriteLibrary({{1, "Обычный"}});
    QueueDialogScript([](DialogUser& u) {
        u.Select(204, 0);
        u.Press(224);
        u.Press(227);
    });
    QueueDialogScript([](DialogUser& u) {
        u.Type(550, "Переименованный");
        u.Press(1);
    });
    CREATEEDITSPCSTYLES();
    EXPECT_EQ(ReadLibrary()[0]->name, "Переименованный");
}

TEST_F(StyleLibrary, StylesSurviveTheirFile) {
    SpcStyle style;
    style.name = "Полный";
    style.number = 2.5;
    style.kind = SpcStyle::Divided | SpcStyle::Descending | 1;
    style.format = {true, true, 3, 2, 123.5f, 456.25f};
    style.columns.Add(new SpcStyleColumn("Поз.", sct_Position, 1, svt_Integer));
    // Holds a tab, which separates fields, and a backslash, so both need escaping to come back
    // unchanged.
    style.columns[0]->attrLibrary = "a\tb\\c";
    style.columns[0]->keys[2] = 7;
    // 0.1 has no exact binary form; the equality below holds only if the file keeps enough digits
    // of the double, 17 at most.
    style.columns[0]->minimum = 0.1;
    style.addColumns.Add(new SpcStyleColumn("Доп.", sct_User, 3, svt_Record));
    uint32_t at = 0;
    // A line break inside the name would split a record in a file read line by line unless it is
    // written another way.
    auto* section = new SpcStyleSection("Детали\r\nи узлы", 4);
    section->sortColumn = 65536 + 3, section->sortType = 5;
    section->AssignArrColumn(style.columns, style.addColumns);
    style.sections.AddSorted(section, at);
    auto* tuning = new SpcTuningSection(4);
    tuning->flags = 0x1F, tuning->reserveLines = 3;
    tuning->subsections.Add(new SpcStyleSubSection("Крепеж", 2));
    style.tuning.sections.AddSorted(tuning, at);
    style.tuning.options[1] = 0xA4;
    style.tuning.SectionTextStyle(1, false).SetAlignment(2);
    style.tuning.objectFont.fontName = "Arial";
    std::vector<std::unique_ptr<SpcStyle>> out;
    out.push_back(std::make_unique<SpcStyle>(style));
    ASSERT_TRUE(WriteSpcStyles(library, out));

    const auto in = ReadLibrary();
    ASSERT_EQ(in.size(), 1u);
    const SpcStyle& back = *in[0];
    EXPECT_EQ(back.number, 2.5);
    EXPECT_EQ(back.kind, style.kind);
    EXPECT_EQ(back.format.width, 123.5f);
    EXPECT_TRUE(back.format.orientation);
    ASSERT_EQ(back.columns.count, 1u);
    EXPECT_EQ(back.columns[0]->attrLibrary, "a\tb\\c");
    EXPECT_EQ(back.columns[0]->keys[2], 7);
    EXPECT_EQ(back.columns[0]->minimum, 0.1);
    EXPECT_EQ(back.addColumns[0]->valueType, svt_Record);
    ASSERT_EQ(back.sections.count, 1u);
    EXPECT_EQ(back.sections[0]->name, "Детали\r\nи узлы");
    EXPECT_EQ(back.sections[0]->sortType, 5);
    EXPECT_EQ(back.sections[0]->columns.count, 1u);
    EXPECT_EQ(back.sections[0]->addColumns.count, 1u);
    EXPECT_EQ(back.tuning.sections[0]->flags, 0x1F);
    EXPECT_EQ(back.tuning.sections[0]->subsections[0]->name, "Крепеж");
    EXPECT_EQ(back.tuning.options[1], 0xA4);
    EXPECT_EQ(back.tuning.SectionTextStyle(1, false).Alignment(), 2);
    EXPECT_EQ(back.tuning.objectFont.fontName, "Arial");
    // Readers of the entries alone see the style and skip its body.
    std::vector<StyleFileEntry> entries;
    ASSERT_TRUE(ReadStyleLibrary(library, LayoutLibraryKind, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Полный");
}

// A library that does not read whole (cut off inside a line, or a record that does not read) is
// refused with its line and never written over; a library that cannot be written is told and
// counted, and keeps its text.
TEST_F(StyleLibrary, ALibraryThatDoesNotReadWholeOrCannotBeWrittenStaysAsItIs) {
    WriteLibrary({{1, "ГОСТ 2.106"}, {2, "Групповая"}});
    std::ifstream in(library, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), {});
    const size_t tuning = whole.find(" tuning");
    // Ends nine characters into the record, that is after the seven of its tag and two more, so
    // the file stops inside a line without a newline.
    const std::string cut = whole.substr(0, tuning + 9);
    std::string damaged = whole;
    // Replaces the record up to its newline by a much shorter one, and the lines after it stay as
    // they were.
    damaged.replace(tuning, whole.find('\n', tuning) - tuning, " tuning\t8\t0");
    const int tuningLine = int(std::count(whole.begin(), whole.begin() + long(tuning), '\n')) + 1;
    struct Case {
        std::string text;
        bool readOnly;
    } cases[] = {{cut, false}, {damaged, false}, {whole, true}};
    for (const Case& c : cases) {
        std::filesystem::permissions(library, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        std::ofstream(library, std::ios::binary | std::ios::trunc) << c.text;
        if (c.readOnly) std::filesystem::permissions(library, std::filesystem::perms::owner_read);
        std::vector<std::unique_ptr<SpcStyle>> styles;
        std::string error;
        // The read-only case holds the whole text, so reading succeeds there and only the writing
        // fails.
        EXPECT_EQ(ReadSpcStyles(library, styles, &error), c.readOnly);
        if (!c.readOnly) {
            // rfind with position 0 matches only at the start of the text, so this asks that the
            // error begin with the line number.
            EXPECT_EQ(error.rfind("line " + std::to_string(tuningLine) + ": ", 0), 0u) << error;
        }
        velmar::platform::ClearMessageBoxes();
        WsCatalogListBox::failedSaves = 0;
        // The user makes a new style, which writes the library.
        QueueDialogScript([](DialogUser& u) {
            u.Press(212);
            u.Press(227);
        });
        QueueDialogScript([](DialogUser& u) {
            u.Type(550, "Новый");
            u.Press(1);
        });
        CREATEEDITSPCSTYLES();
        EXPECT_EQ(WsCatalogListBox::failedSaves, 1);
        const auto texts = BoxTexts();
        // A damaged library gives two boxes, one for the reading and one for the writing; the
        // read-only one is read without complaint and gives only the second.
        ASSERT_EQ(texts.size(), c.readOnly ? 1u : 2u);
        if (!c.readOnly) {
            EXPECT_NE(texts[0].find("не прочитана целиком"), std::string::npos) << texts[0];
            EXPECT_NE(texts[0].find("line " + std::to_string(tuningLine) + ": "), std::string::npos)
                << texts[0];
        }
        EXPECT_NE(texts.back().find("не записана"), std::string::npos) << texts.back();
        std::ifstream after(library, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), c.text);
    }
}

// Records that do not read whole (a word for a number, a number beyond its field, a tag or line
// the library does not know, the tuning of a section the style lacks) are refused with their line:
// they were read cut, wrapped or not at all, and the next edit wrote the library without them.
TEST_F(StyleLibrary, DamagedRecordsAreRefusedWithTheirLine) {
    WriteLibrary({{1, "ГОСТ 2.106"}});
    std::ifstream in(library, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), {});
    const size_t style = whole.find("\n", whole.find("|")) + 1; // the body's first line, line 3
    // In order: a word for the type, 300 in a field that cannot hold it, a section number beyond
    // 32 bits, 1e3 in a tuning's last field, an unknown tag, a line without the leading space, and
    // the tuning of section 7 when only section 1 has been put in.
    for (const char* record :
         {" column\tX\tx\t1\t8\t0\t0\t\t0\t0\t0\t0\t1\t20",
          " column\tX\t10\t1\t8\t300\t0\t\t0\t0\t0\t0\t1\t20", " section\tX\t99999999999\t0\t0\t0",
          " tuning\t8\t0\t0\t1\t\t1e3", " colour\t1\t2", "a line of no style", " tsection\t0\t0\t7"}) {
        std::string text = whole;
        text.insert(style, std::string(" section\tA\t1\t0\t0\t0\n") + record + "\n");
        std::ofstream(library, std::ios::binary | std::ios::trunc) << text;
        std::vector<std::unique_ptr<SpcStyle>> styles;
        std::string error;
        EXPECT_FALSE(ReadSpcStyles(library, styles, &error)) << record;
        EXPECT_EQ(error.rfind("line 4: ", 0), 0u) << record << ": " << error;
    }
    // A record before any style belongs to none.
    std::ofstream(library, std::ios::binary | std::ios::trunc)
        << std::string(whole).insert(whole.find('\n') + 1, " style\t\t0\t\t0\t0\t0\t4\t1\t210\t297\t0\n");
    std::string error;
    std::vector<std::unique_ptr<SpcStyle>> styles;
    EXPECT_FALSE(ReadSpcStyles(library, styles, &error));
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
}

// A section written without its tuning gets one when its style is edited: the style dialog no
// longer reaches past the tuning's sections.
TEST_F(StyleLibrary, ASectionWithoutItsTuningGetsOneInTheDialog) {
    WriteLibrary({{1, "Разделы"}});
    {
        auto styles = ReadLibrary();
        // Only the section is added; no tuning with number 5 goes with it, so the file holds the
        // mismatch the dialog has to mend.
        styles[0]->sections.Add(new SpcStyleSection("Детали", 5));
        ASSERT_TRUE(WriteSpcStyles(library, styles));
    }
    QueueDialogScript([](DialogUser& u) {
        u.Select(204, 0);
        u.Press(224);
        u.Press(227);
    });
    // OK without a change is enough: the file then has a tuning with the section's number 5.
    QueueDialogScript([](DialogUser& u) { u.Press(1); });
    CREATEEDITSPCSTYLES();
    const auto styles = ReadLibrary();
    ASSERT_EQ(styles[0]->tuning.sections.count, 1u);
    EXPECT_EQ(styles[0]->tuning.sections[0]->number, 5u);
}

// A dialog whose OK was refused writes nothing: Cancel after the refusal, then OK in the dialogs
// around it, leaves the library byte for byte as a plain OK does. Each case reaches one dialog
// from the style's dialog and gives it values it refuses.
TEST_F(StyleLibrary, ARefusedDialogLeavesTheLibraryAsItWas) {
    {
        SpcStyle style;
        style.name = "Разделы";
        style.number = 1;
        style.kind = SpcStyle::Divided;
        style.firstLibrary = style.nextLibrary = layouts;
        style.firstLayout = 1, style.nextLayout = 2;
        style.columns.Add(new SpcStyleColumn("Поз.", sct_Position, 1, svt_Integer));
        style.columns.Add(new SpcStyleColumn("Наименование", sct_Name, 1, svt_String));
        // The heading mark sits on column 1. The column cases tick it on another column before the
        // refused OK, so a mark moved too early would show up in the file.
        style.columns[1]->flags = SpcStyleColumn::Headings;
        style.columns.Add(new SpcStyleColumn("Масса", sct_User, 2, svt_Real));
        style.columns.Add(new SpcStyleColumn("Материал", sct_User, 3, svt_Record));
        style.columns[3]->attrLibrary = (folder / "attrs.lat").string();
        uint32_t at = 0;
        for (const auto& [name, number] : {std::pair{"Детали", 15}, std::pair{"Стандартные изделия", 20}}) {
            auto* section = new SpcStyleSection(name, std::uint16_t(number));
            section->AssignArrColumn(style.columns, style.addColumns);
            style.sections.AddSorted(section, at);
            auto* tuning = new SpcTuningSection(std::uint16_t(number));
            tuning->flags = SpcTuningSection::Subsections;
            tuning->subsections.Add(new SpcStyleSubSection("Крепеж", 2));
            style.tuning.sections.AddSorted(tuning, at);
        }
        std::vector<std::unique_ptr<SpcStyle>> styles;
        styles.push_back(std::make_unique<SpcStyle>(style));
        ASSERT_TRUE(WriteSpcStyles(library, styles));
    }
    using Script = velmar::owl::DialogScript;
    // OK is pressed and the dialog must stay open, so the script can go on to Cancel or correct
    // the values.
    const auto refused = [](DialogUser& u) {
        EXPECT_TRUE(u.Press(1));
        EXPECT_FALSE(u.Dialog().HasEnded()) << "OK was taken";
    };
    // Opens the column (page 2) or section (page 3) of that row for editing.
    const auto open = [](int page, int row) {
        // Returns a script step that keeps page and row by value. The nested dialog runs inside
        // the last Press, so whatever the caller does next happens after it has closed.
        return [page, row](DialogUser& u) {
            ASSERT_TRUE(u.Select(552, page));
            ASSERT_TRUE(u.Select(page == 2 ? 630 : 622, row));
            ASSERT_TRUE(u.Press(page == 2 ? 629 : 616));
        };
    };
    // The library dialog's script goes first and the nested ones follow in the order their dialogs
    // open, because the queue is used up in that order.
    const auto run = [&](const std::vector<Script>& nested) {
        QueueDialogScript([](DialogUser& u) {
            u.Select(204, 0);
            u.Press(224);
            u.Press(227);
        });
        for (const Script& script : nested) QueueDialogScript(script);
        CREATEEDITSPCSTYLES();
    };
    const auto libraryText = [this] {
        std::ifstream in(library, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The library as an OK without changes writes it.
    run({[](DialogUser& u) { u.Press(1); }});
    // The reference text comes from an OK without changes rather than straight from
    // WriteSpcStyles, so that only what a refused dialog leaves behind can make a difference.
    const std::string before = libraryText();
    ASSERT_FALSE(before.empty());

    // Each case ends with OK in the style dialog, unless that is the dialog refused, so leftovers
    // of a refused dialog would be written. Three of the values lie past a numeric limit: 1e39 is
    // above the largest float, about 3.4e38, 100001 is one above 100000, and 70000 is above the
    // 65535 of 16 bits.
    const struct Case {
        const char* what;
        std::vector<Script> scripts; // the style's dialog first, then the dialogs it opens
    } cases[] = {
        {"column: a limit beyond single reals, with the heading ticked",
         {[&](DialogUser& u) { open(2, 2)(u), u.Press(1); },
          [&](DialogUser& u) { u.Tick(848), u.Type(861, "1e39"), refused(u), u.Press(2); }}},
        {"column: a key above 100000, with the heading ticked",
         {[&](DialogUser& u) { open(2, 3)(u), u.Press(1); },
          [&](DialogUser& u) { u.Tick(848), u.Type(855, "100001"), refused(u), u.Press(2); }}},
        {"column: the type and number of another column, with the heading ticked",
         {[&](DialogUser& u) { open(2, 2)(u), u.Press(1); },
          [&](DialogUser& u) { u.Tick(848), u.Select(842, sct_Position - 1), u.Type(843, "1"), refused(u), u.Press(2); }}},
        {"section: a number of no section",
         {[&](DialogUser& u) { open(3, 0)(u), u.Press(1); },
          [&](DialogUser& u) { u.Type(551, "0"), refused(u), u.Press(2); }}},
        {"section: another section's name, subsections switched off and on again",
         {[&](DialogUser& u) { open(3, 0)(u), u.Press(1); },
          [&](DialogUser& u) {
              // Subsections go off together with a name already in use, so the OK is refused; the
              // next line switches them on again and is accepted. The subsection "Крепеж" must
              // still be there, and it would be lost had the refused OK applied the tick.
              u.Tick(750, false), u.Type(651, "Стандартные изделия"), refused(u);
              u.Tick(750, true), u.Type(651, "Детали"), u.Press(1);
          }}},
        {"subsection: a number beyond its range",
         {[&](DialogUser& u) { open(3, 0)(u), u.Press(1); },
          [&](DialogUser& u) { u.Press(752), u.Press(1); },
          [&](DialogUser& u) { u.Type(937, "Узлы"), u.Type(936, "70000"), refused(u), u.Press(2); }}},
        {"style: no name", {[&](DialogUser& u) { u.Type(550, ""), refused(u), u.Press(2); }}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same text, so a change made by one does not fail the next.
        std::ofstream(library, std::ios::binary) << before;
        velmar::platform::ClearMessageBoxes();
        run(c.scripts);
        EXPECT_FALSE(velmar::platform::RecordedMessageBoxes().empty()) << "the refusal said nothing";
        EXPECT_EQ(libraryText(), before);
    }
}

} // namespace
