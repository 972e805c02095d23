// The parts-list style dialog with its columns and sections pages.
#include "StyleDialogFixture.h"

#include "hostapi/owl/TListWindow.h"
#include "hostapi/owl/TTabControl.h"
#include "hostapi/styles/StyleServices.h"
#include "partlist/styles/SpcStyleSetupDlg.h"
#include "partlist/styles/StyleResources.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

using velmar::owl::QueueDialogScript;

namespace {

// Runs the style dialog on a style held by the fixture: a test fills style, queues scripts, calls
// Run and checks what the dialog left in style. The layout library is a real file in a temporary
// folder, and the file chooser is replaced so that choosing a style library yields that file.
class StyleDialog : public StyleDialogTest {
protected:
    SpcStyle style;
    std::filesystem::path folder;
    std::string layouts;

    void SetUp() override {
        StyleDialogTest::SetUp();
        // The process id and the test's name keep tests that run at the same time in separate
        // folders.
        folder = std::filesystem::temp_directory_path() /
                 ("velmar-styles-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // Layout 1 carries title block 7 whose parts-list table has these cells: format, zone,
        // position, designation, name, two quantities, a second designation (2012) and a note.
        layouts = (folder / "layouts.lyt").string();
        // The unnamed stream is destroyed at the end of this statement, so the file is closed and
        // complete before a dialog reads it.
        std::ofstream(layouts) << LayoutLibraryKind << "\n1|Первый лист|stamp=7\n2|Последующие листы\n"
                               << "stamp 7|Спецификация|1011 1002 1003 1004 1005 3001 3002 2012 1007\n";
        style.name = "ГОСТ";
        style.number = 3;
        // Other file types get an empty path. The lambda keeps a pointer to the fixture, which is
        // why TearDown removes it.
        SetFileChooser([this](int type, const std::string&) {
            return type == StyleLibraryFileType ? layouts : std::string();
        });
    }
    void TearDown() override {
        SetFileChooser(nullptr);
        std::filesystem::remove_all(folder);
        StyleDialogTest::TearDown();
    }
    // Execute returns once the queued script has ended the dialog, so scripts and message-box
    // answers must be queued before this call. The result is the closing button's code, IDOK after
    // an accepted OK.
    int Run() {
        SpcTuningStyle* tuning = nullptr;
        std::unique_ptr<SpcStyleSetupDlg> dialog(CreateSpcStyleSetupDlg(nullptr, style, tuning));
        return dialog->Execute();
    }
    // Gives both kinds of sheet a layout that exists, 1 with the title block and 2 without. The
    // dialog refuses its columns page when no layout is set, as GroupVariantsAndTheLayoutCheck
    // shows.
    void WithLayouts() {
        style.firstLibrary = style.nextLibrary = layouts;
        style.firstLayout = 1;
        style.nextLayout = 2;
    }
    static std::string Selected(DialogUser& u, int id) {
        auto* list = static_cast<TListBox*>(u.Dialog().GetControl(id));
        return list->GetString(list->GetSelIndex());
    }
    // One column of a list window, from top to bottom; a control of another class gives an empty
    // vector.
    static std::vector<std::string> Rows(DialogUser& u, int id, int column) {
        auto* list = dynamic_cast<TListWindow*>(u.Dialog().GetControl(id));
        std::vector<std::string> rows;
        for (int i = 0; list && i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i, column));
        return rows;
    }
};

// Only the first sheet has a library at first, and its layout 9 is not among the file's 1 and 2,
// so list 608 shows no text and list 611 is disabled. Pressing 607 fills both libraries; rows 0
// and 1 then give layouts 1 and 2.
TEST_F(StyleDialog, LayoutsComeFromTheirLibrary) {
    style.firstLibrary = layouts;
    style.firstLayout = 9; // not in the library
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.Text(608), "");
        EXPECT_EQ(u.Text(614), " A4 - 210 x 297");
        EXPECT_FALSE(u.IsEnabled(611)) << "no library for the following sheets";
        u.Press(607); // the first-sheet library again: the following sheets take it too
        EXPECT_EQ(u.Text(612), u.Text(609));
        u.Select(608, 0);
        u.Select(611, 1);
        u.Press(1);
    });
    ASSERT_EQ(Run(), IDOK);
    EXPECT_EQ(style.firstLayout, 1.0);
    EXPECT_EQ(style.nextLibrary, layouts);
    EXPECT_EQ(style.nextLayout, 2.0);
}

// A multiple stretches the short side of the sheet: A4 is 210 x 297, and times three gives 297 x
// 630. The second flag turns the sheet, so A3 reads 420 x 297, and the first one takes the given
// size instead, whose 100.5 is shown as 100.
TEST_F(StyleDialog, FormatTexts) {
    const struct {
        DataSheetFormat format;
        const char* text;
    } cases[] = {{{false, false, 4, 3, 0, 0}, " A4x3 - 297 x 630"},
                 {{false, true, 3, 1, 0, 0}, " A3 - 420 x 297"},
                 {{true, false, 4, 1, 100.5f, 250.0f}, " Пользовательский - 100 x 250"}};
    for (const auto& c : cases) {
        style.format = c.format;
        QueueDialogScript([&](DialogUser& u) {
            EXPECT_EQ(u.Text(614), c.text);
            u.Press(2);
        });
        Run();
    }
}

TEST_F(StyleDialog, GroupVariantsAndTheLayoutCheck) {
    QueueDialogScript([](DialogUser& u) {
        u.Tick(600, true);
        EXPECT_EQ(u.Text(595), "Б") << "a simple document turned group gives variant 2";
        u.Select(595, 0);
        // Ticking 599 makes the document a simple one again, which disables list 595, but the
        // choice of row 0 (variant 1) is remembered.
        u.Tick(599, true);
        EXPECT_FALSE(u.IsEnabled(595));
        u.Tick(600, true);
        EXPECT_EQ(u.Text(595), "А") << "the variant set before comes back";
        // No layouts: the columns page is refused.
        u.Select(552, 2);
        EXPECT_EQ(static_cast<TTabControl*>(u.Dialog().GetControl(552))->GetSel(), 1)
            << "back to the layouts";
        u.Press(1);
    });
    ASSERT_EQ(Run(), IDOK);
    EXPECT_EQ(style.Variant(), 1);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_NO_LAYOUT});
}

TEST_F(StyleDialog, OkNeedsANameAndWritesBothDeletionBits) {
    style.name.clear();
    // A bit outside the pair is set beforehand: ticking 586 must give 0x80 | 0x60 = 0xE0 and
    // unticking it 0x80 again, so a write to the whole byte would be noticed.
    style.tuning.options[0] = 0x80;
    QueueDialogScript([](DialogUser& u) {
        u.Tick(586, true);
        u.Press(1);
        EXPECT_FALSE(u.Dialog().HasEnded());
        u.Type(550, "Новый стиль");
        u.Type(551, "12");
        u.Press(1);
    });
    ASSERT_EQ(Run(), IDOK);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_ENTER_STYLE_NAME});
    EXPECT_EQ(style.name, "Новый стиль");
    EXPECT_EQ(style.number, 12.0);
    EXPECT_EQ(style.tuning.options[0], 0x80 | 0x60);
    QueueDialogScript([](DialogUser& u) {
        u.Tick(586, false);
        u.Press(1);
    });
    ASSERT_EQ(Run(), IDOK);
    EXPECT_EQ(style.tuning.options[0], 0x80);
}

// A byte keeps the executions and a word the first position: a number beyond them is refused with
// the range's message, never stored wrapped (300 would be 44, 70000 would be 4464).
TEST_F(StyleDialog, CountsOutOfTheirRangeAreRefused) {
    struct Case {
        int id;
        const char* typed;
        const char* kept;
    };
    // Each row types a refused number and then one that is taken: above the range in the first
    // two, below it in the last two. The kept 30000 and 1 are the ends themselves, and 200 needs
    // all eight bits of the byte.
    const Case cases[] = {{593, "300", "200"}, {602, "70000", "30000"}, {593, "0", "1"}, {602, "-5", "7"}};
    for (const Case& c : cases) {
        // The loop is one test, so SetUp does not run between cases; without this the count of one
        // box below would grow. The style's fields are set again for the same reason.
        velmar::platform::ClearMessageBoxes();
        style.name = "Стиль";
        style.kind = 1; // group A: the executions can be typed
        style.tuning.executions = 3, style.tuning.startPosition = 2;
        QueueDialogScript([&c](DialogUser& u) {
            u.Type(c.id, c.typed);
            u.Press(1);
            EXPECT_FALSE(u.Dialog().HasEnded()) << c.typed;
            u.Type(c.id, c.kept);
            u.Press(1);
        });
        ASSERT_EQ(Run(), IDOK);
        ASSERT_EQ(BoxTexts().size(), 1u) << c.typed;
        EXPECT_NE(BoxTexts()[0].find(c.id == 593 ? "от 1 до 255" : "от 1 до 30000"), std::string::npos);
        EXPECT_EQ(c.id == 593 ? int(style.tuning.executions) : int(style.tuning.startPosition), std::atoi(c.kept));
        // The field that was not typed into keeps its starting value: position 2 or executions 3.
        EXPECT_EQ(c.id == 593 ? int(style.tuning.startPosition) : int(style.tuning.executions), c.id == 593 ? 2 : 3);
    }
}

// Pressing 627 asks before it drops the old column, then makes one column per cell of title block
// 7. The nine cells give nine rows; 3001 and 3002 become quantities [0] and [1], which is why
// executions ends at 2.
TEST_F(StyleDialog, DefaultColumnsFromTheTitleBlock) {
    WithLayouts();
    style.columns.Add(new SpcStyleColumn("старая", sct_Name, 1, svt_String));
    velmar::platform::QueueMessageBoxAnswers({IDYES});
    std::vector<std::string> types, data;
    QueueDialogScript([&](DialogUser& u) {
        u.Press(627);
        types = Rows(u, 630, 1);
        data = Rows(u, 630, 5);
        u.Press(1);
    });
    ASSERT_EQ(Run(), IDOK);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_DELETE_ALL_COLUMNS});
    EXPECT_EQ(types, (std::vector<std::string>{"ФОРМАТ[1]", "ЗОНА[1]", "ПОЗИЦИЯ[1]", "ОБОЗНАЧЕНИЕ[1]",
                                               "НАИМЕНОВАНИЕ[1]", "КОЛИЧЕСТВО[0]", "КОЛИЧЕСТВО[1]",
                                               "ОБОЗНАЧЕНИЕ[2]", "ПРИМЕЧАНИЕ[1]"}));
    EXPECT_EQ(data[4], "+") << "headings go into the first name column";
    EXPECT_EQ(style.tuning.executions, 2);
    EXPECT_EQ(style.columns[0]->link, 32u);
    EXPECT_EQ(style.columns[2]->valueType, svt_Integer);
    ASSERT_EQ(style.sections.count, 1u);
    EXPECT_EQ(style.sections[0]->columns.count, 9u) << "the system section follows the style's columns";
    EXPECT_EQ(style.tuning.modified, 1);
}

// Two sections are added as 1 and 2, the second is renumbered to 7 and the first deleted, leaving
// one section whose tuning must carry 7 as well. Deleting that last one in a second run puts the
// system section back.
TEST_F(StyleDialog, RealSectionsReplaceTheSystemSectionAndBringItBack) {
    WithLayouts();
    style.columns.Add(new SpcStyleColumn("Наименование", sct_Name, 1, svt_String));
    style.kind = SpcStyle::Divided;
    velmar::platform::QueueMessageBoxAnswers({IDYES});
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(Selected(u, 622), "Системный");
        u.Press(623);
        u.Press(623);
        u.Select(622, 1);
        u.Press(616); // renumber "Детали" 2 -> 7
        u.Select(622, 0);
        u.Press(624); // delete "Документация"
        u.Press(1);
    });
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.Text(551), "1");
        u.Type(651, "Документация");
        u.Press(1);
    });
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.Text(551), "2");
        u.Type(651, "Детали");
        u.Press(1);
    });
    QueueDialogScript([](DialogUser& u) {
        u.Type(551, "7");
        u.Press(1);
    });
    ASSERT_EQ(Run(), IDOK);
    ASSERT_EQ(style.sections.count, 1u);
    EXPECT_EQ(style.sections[0]->name, "Детали");
    EXPECT_EQ(style.sections[0]->number, 7);
    ASSERT_EQ(style.tuning.sections.count, 1u);
    EXPECT_EQ(style.tuning.sections[0]->number, 7u);

    style.tuning.modified = 0;
    velmar::platform::QueueMessageBoxAnswers({IDYES});
    QueueDialogScript([](DialogUser& u) {
        u.Select(622, 0);
        u.Press(624);
        EXPECT_EQ(Selected(u, 622), "Системный");
        // Cancel ends the dialog, yet the checks below find the system section in style: the
        // deletion took effect when it was confirmed.
        u.Press(2);
    });
    Run();
    ASSERT_EQ(style.sections.count, 1u);
    EXPECT_TRUE(style.sections[0]->IsSystem());
    EXPECT_EQ(style.sections[0]->columns.count, 1u);
    EXPECT_EQ(style.tuning.modified, 0) << "deleting leaves the modified flag";
}

TEST_F(StyleDialog, AdditionalColumnsAreOrderedByTheUser) {
    WithLayouts();
    style.kind = SpcStyle::Divided;
    uint32_t at = 0;
    style.sections.AddSorted(new SpcStyleSection("Детали", 1), at);
    style.tuning.sections.AddSorted(new SpcTuningSection(1), at);
    QueueDialogScript([&](DialogUser& u) {
        u.Press(632);
        u.Press(632);
        EXPECT_EQ(Rows(u, 637, 1), (std::vector<std::string>{"ПОЛЬЗОВАТЕЛЬСКАЯ[1]", "ПОЛЬЗОВАТЕЛЬСКАЯ[2]"}));
        EXPECT_FALSE(u.IsEnabled(636)) << "the last row is chosen";
        // Moves the second column up past the first. The second nested dialog named it, so the
        // name is then expected at index 0 and number 1 at index 1.
        u.Press(635);
        u.Press(1);
    });
    QueueDialogScript([](DialogUser& u) { u.Press(1); });
    QueueDialogScript([](DialogUser& u) {
        u.Type(841, "Масса детали");
        u.Press(1);
    });
    ASSERT_EQ(Run(), IDOK);
    ASSERT_EQ(style.addColumns.count, 2u);
    EXPECT_EQ(style.addColumns[0]->name, "Масса детали");
    EXPECT_EQ(style.addColumns[1]->number, 1);
    ASSERT_EQ(style.sections[0]->addColumns.count, 2u);
    EXPECT_EQ(style.sections[0]->addColumns[0]->name, "Масса детали") << "the section's copies move alike";

    style.tuning.modified = 0;
    velmar::platform::QueueMessageBoxAnswers({IDYES});
    QueueDialogScript([](DialogUser& u) {
        u.Select(637, 0);
        u.Press(633);
        u.Press(1);
    });
    ASSERT_EQ(Run(), IDOK);
    EXPECT_EQ(style.addColumns.count, 1u);
    EXPECT_EQ(style.sections[0]->addColumns.count, 1u);
    EXPECT_EQ(style.tuning.modified, 0);
}

// Three sections whose status pictures (subsections 554, title block 555, sorted 556, geometry
// 557, positions 558) stand at 151 + 25 pixels per place in the row.
void StatusSections(SpcStyle& style) {
    style.kind |= SpcStyle::Divided;
    const struct {
        const char* name;
        std::uint8_t tuning, fillingMode;
        std::uint32_t sortColumn;
    } rows[] = {{"Сборочные единицы", SpcTuningSection::Subsections | SpcTuningSection::Geometry, 0, 0},
                {"Детали", 0, 1, 5 * 65536u + 1},
                {"Стандартные изделия", SpcTuningSection::Positions | SpcTuningSection::Sorted, 0, 0}};
    for (unsigned n = 0; n < std::size(rows); ++n) {
        uint32_t at = 0;
        auto* section = new SpcStyleSection(rows[n].name, n + 1);
        section->fillingMode = rows[n].fillingMode;
        section->sortColumn = rows[n].sortColumn;
        style.sections.AddSorted(section, at);
        auto* tuning = new SpcTuningSection(n + 1);
        tuning->flags = rows[n].tuning;
        style.tuning.sections.AddSorted(tuning, at);
    }
}

TEST_F(StyleDialog, SectionRowsShowTheirStatusAndTheCurrentColumnRowItsPicture) {
    WithLayouts();
    StatusSections(style);
    for (const char* name : {"Поз.", "Обозначение", "Наименование"})
        style.columns.Add(new SpcStyleColumn(name, sct_Name, 1, svt_String));
    QueueDialogScript([](DialogUser& u) {
        using V = std::vector<std::string>;
        // A picture keeps its own place even when those before it are absent: 557 is the fourth,
        // so it stands at 151 + 3 * 25 = 226.
        EXPECT_EQ(Pictures(u, 622, 0), (V{"554@151", "557@226"}));
        EXPECT_EQ(Pictures(u, 622, 1), (V{"555@176", "556@201"})) << "sorted by its sort column";
        EXPECT_EQ(Pictures(u, 622, 2), (V{"558@251"})) << "the tuning's sort bit is not the section's";
        auto* list = static_cast<ItListBox*>(u.Dialog().GetControl(622));
        EXPECT_EQ(list->DrawItem(1).texts[0].text, "Детали");

        auto* columns = dynamic_cast<TListWindow*>(u.Dialog().GetControl(630));
        auto images = [&] {
            std::vector<int> all;
            for (int i = 0; i < columns->GetItemCount(); ++i) all.push_back(columns->GetItemImage(i));
            return all;
        };
        EXPECT_EQ(images(), (std::vector<int>{1, 0, 0}));
        u.Select(630, 2);
        EXPECT_EQ(images(), (std::vector<int>{0, 0, 1}));
        u.Press(2);
    });
    Run();
}

} // namespace
