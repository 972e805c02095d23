/*
 * Runs the print filter dialog and the exclusion dialog under scripted users and checks what they
 * show, answer and store. A test queues a lambda with QueueDialogScript before it starts the
 * dialog; the lambda works the controls by id and ends the dialog by a button or by closing it. An
 * accepted filter goes both to the PrView layout and to the global ViewOpt::opt, so the fixture
 * resets the global around each test. The row texts and tick states live in FilterItems(), which
 * the dialogs share. The exclusion tests build on the filter fixture and add a view with three
 * document records.
 */
#include "pagescope/ExclusionDialog.h"
#include "pagescope/GrFilterDialog.h"
#include "pagescope/GrViewWindow.h"

#include "hostapi/OwlFixture.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/platform/LastError.h"
#include "hostapi/win/Gdi.h"
#include "hostapi/win/SyVars.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using velmar::owl::DialogUser;
using velmar::owl::QueueDialogScript;

// The host's main frame with one work window showing a layout; it counts the stored filters.
class MainFrame : public ItFrame {
public:
    MainFrame() : ItFrame(nullptr, "main", new TMDIClient()) {}
    int filterMessages = 0;
    // Counts the message and still hands it to ItFrame, so the frame behaves as it would without
    // the counter.
    LRESULT DefaultProcessing(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_FILTERCHANGED) ++filterMessages;
        return ItFrame::DefaultProcessing(msg, w, l);
    }
};

// The override counts and does not call the base version, so it invalidates nothing itself. A view
// found invalid afterwards was invalidated by the code that announced the new filter.
class CountingView : public GrViewWindow {
public:
    using GrViewWindow::GrViewWindow;
    int updates = 0;
    void UpdateFilter() override { ++updates; }
};

class FilterDialogTest : public OwlFixture {
protected:
    // Declared before the layout, which is given its address, so the document outlives the layout.
    GrDocument doc;
    std::unique_ptr<PrView> layout;
    // The drawing state and ViewOpt::opt are global, so they are reset here as well as in
    // TearDown; a filter stored by one test would otherwise show up in the next one.
    void SetUp() override {
        OwlFixture::SetUp();
        velmar::win::ResetGdi();
        ResetDrawingGlobals();
        ViewOpt::opt.Reset();
        doc.AddSheet(100, 50);
        layout = std::make_unique<PrView>(&doc, nullptr, false, nullptr, false);
    }
    void TearDown() override {
        // The layout goes first, while the drawing globals and the base fixture are still in
        // place.
        layout.reset();
        ViewOpt::opt.Reset();
        velmar::win::ResetGdi();
        ResetDrawingGlobals();
        OwlFixture::TearDown();
    }
    // Finds a row by its text and returns -1 if there is none. The first match wins: "Штриховки"
    // stands at row 27 as a group and at row 28 as a type, and this returns 27. The texts exist
    // only once a GrFilterDialog has been made.
    static int Row(const char* text) {
        for (int i = 0; i < FilterRowCount; ++i)
            if (!std::strcmp(FilterItems().texts[i].get(), text)) return i;
        return -1;
    }
    // The cast to a reference throws if the running dialog is of another class, so a script cannot
    // go on with the wrong one.
    static GrFilterDialog& Dialog(DialogUser& u) { return dynamic_cast<GrFilterDialog&>(u.Dialog()); }
};

// Pins the order, depth, kind and number of each row. The style rows run from 0 to 7 and then 9,
// and types such as 1, 17 and 41 have no row either; a later test relies on these gaps.
TEST_F(FilterDialogTest, TheSixtySixRows) {
    GrFilterDialog made(nullptr, layout.get()); // the row texts are made by the first dialog
    const GrCurveStylesBank& bank = GrCurveStylesBank::Get();
    const struct {
        const char* text;
        int level;
        char kind; // g group, t type, s style, w switch
        int number;
    } expected[FilterRowCount] = {
        {"Погашенные виды", 1, 'w', 0x0040}, {"Погашенные слои", 1, 'w', 0x0080}, {"Элементы листа", 1, 'g', 0},
        {"Внутренняя рамка и зоны", 2, 'w', 0x0001}, {"Внешняя рамка", 2, 'w', 0x0002}, {"Штамп", 2, 'w', 0x0004},
        {"Технические требования", 2, 'w', 0x0008}, {"Неуказанная шероховатость", 2, 'w', 0x0200},
        {"Спецификация на листе", 2, 'w', 0x0010}, {"Конструктивные элементы", 1, 'g', 0}, {"Точки", 2, 't', 0},
        {"Кривые", 2, 'g', 0}, {"Отрезки", 3, 't', 2}, {"Ломаные", 3, 't', 3}, {"Окружности", 3, 't', 4},
        {"Дуги", 3, 't', 5}, {"Эллипсы", 3, 't', 6}, {"Дуги эллипсов", 3, 't', 7}, {"Кривые Безье", 3, 't', 8},
        {"Nurbs - кривые", 3, 't', 9}, {"Прямоугольники", 3, 't', 11}, {"Правильные многоугольники", 3, 't', 12},
        {"Контура", 2, 't', 10}, {"Обозначения центра", 2, 't', 37}, {"Макроэлементы", 2, 't', 16},
        {"Вставки фрагментов", 2, 't', 29}, {"Растровые объекты", 2, 't', 39}, {"Штриховки", 1, 'g', 0},
        {"Штриховки", 2, 't', 13}, {"Фоновые заливки цветом", 2, 't', 14}, {"Элементы оформления", 1, 'g', 0},
        {"Тексты", 2, 't', 15}, {"Размеры", 2, 'g', 0}, {"Линейные размеры", 3, 't', 18},
        {"Линейные размеры с обрывом", 3, 't', 19}, {"Угловые размеры", 3, 't', 20},
        {"Угловые размеры с обрывом", 3, 't', 21}, {"Диаметральные размеры", 3, 't', 22},
        {"Радиальные размеры", 3, 't', 23}, {"Радиальные размеры с изломом", 3, 't', 24},
        {"Размеры высоты", 3, 't', 25}, {"Размеры дуги окружности", 3, 't', 38}, {"Таблицы", 2, 't', 26},
        {"Шероховатости", 2, 't', 27}, {"Допуски формы и расположения", 2, 'g', 0}, {"Обозначения баз", 3, 't', 28},
        {"Допуски формы и расположения", 3, 't', 34}, {"Обозначения", 2, 'g', 0}, {"Линии - выноски", 3, 't', 30},
        {"Обозначения маркировки", 3, 't', 31}, {"Обозначения клеймения", 3, 't', 32},
        {"Обозначения позиций", 3, 't', 33}, {"Линии разреза/сечения", 2, 'g', 0},
        {"Линии разреза/сечения", 3, 't', 35}, {"Стрелки взгляда", 3, 't', 36}, {"Стили кривых", 1, 'g', 0},
        {"Пользовательские стили", 2, 'w', 0x0100}, {nullptr, 2, 's', 0}, {nullptr, 2, 's', 1}, {nullptr, 2, 's', 2},
        {nullptr, 2, 's', 3}, {nullptr, 2, 's', 4}, {nullptr, 2, 's', 5}, {nullptr, 2, 's', 6}, {nullptr, 2, 's', 7},
        {nullptr, 2, 's', 9}};
    // Indexed by row.kind, so the letters must stand in the order of its values: group 0, type 1,
    // style 2, switch 3.
    const char kinds[] = {'g', 't', 's', 'w'};
    for (int i = 0; i < FilterRowCount; ++i) {
        const FilterRow& row = FilterRows()[i];
        // Rows with a null text in the table are curve styles, whose names come from the styles
        // bank by number.
        const char* text = expected[i].text ? expected[i].text : bank.Name(expected[i].number);
        ASSERT_NE(text, nullptr) << i;
        EXPECT_STREQ(FilterItems().texts[i].get(), text) << i;
        EXPECT_EQ(FilterItems().items[i].text, text) << i;
        EXPECT_EQ(row.level, expected[i].level) << i;
        EXPECT_EQ(FilterItems().items[i].level, expected[i].level) << i;
        EXPECT_EQ(kinds[row.kind], expected[i].kind) << i;
        EXPECT_EQ(row.number, expected[i].number) << i;
    }
    // Made once per module life: a second dialog keeps the same texts.
    const char* first = FilterItems().texts[0].get();
    // The comparison below is of addresses, so it also shows that pointers to the texts stay good
    // when another dialog is made. A null layout is accepted here.
    GrFilterDialog again(nullptr, nullptr);
    EXPECT_EQ(FilterItems().texts[0].get(), first);
}

TEST_F(FilterDialogTest, OpeningWithFilteringOffShowsTheRealStatesWithTheTreeDisabled) {
    // The flags passed are the switches that are on. RasterAsFrame, Stamp and the user styles are
    // left out, so their boxes and rows must show as unticked below.
    GrFilter f(nullptr, nullptr, GrFilter::TextAsFrame | GrFilter::MacroAndInserts | GrFilter::InsideFrame);
    f.EnableType(3, false);
    f.EnableStyle(2, false);
    // Switching off leaves the type and style exclusions in the filter, which is why the tree can
    // still show them.
    f.SwitchOff();
    layout->SetFilter(&f);
    bool ran = false;
    QueueDialogScript([&](DialogUser& u) {
        ran = true;
        EXPECT_EQ(u.ResourceId(), 7958u);
        EXPECT_EQ(u.Dialog().GetCaption(), "Установка фильтров вывода на печать");
        EXPECT_TRUE(Dialog(u).filtersOff);
        // While box 105 is ticked, the tree (101) and the all-objects control (102) are disabled.
        EXPECT_FALSE(u.IsEnabled(101));
        EXPECT_FALSE(u.IsEnabled(102));
        auto checked = [&](int id) { return dynamic_cast<TCheckBox*>(u.Dialog().GetControl(id))->GetCheck() == BF_CHECKED; };
        EXPECT_TRUE(checked(105));
        EXPECT_TRUE(checked(7970));
        EXPECT_FALSE(checked(7971));
        EXPECT_TRUE(checked(7972));
        // The tick states are read from the shared items, not from the tree control.
        const ItCheckListItem* items = FilterItems().items;
        EXPECT_FALSE(items[Row("Ломаные")].IsChecked());
        EXPECT_TRUE(items[Row("Отрезки")].IsChecked());
        EXPECT_FALSE(items[Row("Штамп")].IsChecked());
        EXPECT_TRUE(items[Row("Внутренняя рамка и зоны")].IsChecked());
        EXPECT_FALSE(items[Row(GrCurveStylesBank::Get().Name(2))].IsChecked());
        EXPECT_FALSE(items[Row("Пользовательские стили")].IsChecked());
        u.Press(2);
    });
    EXPECT_FALSE(RunFilterDialog(*layout));
    // Without this check a dialog that never opened would skip the expectations in the script and
    // still pass.
    EXPECT_TRUE(ran);
}

TEST_F(FilterDialogTest, OkStoresTheFilterEverywhereAndRowlessStatesStay) {
    MainFrame frame;
    // The application gets a pointer to a frame on the stack, so it is cleared at the end of the
    // test, before the frame is destroyed.
    GetApplicationObject()->SetMainWindow(&frame);
    frame.Create();
    auto* client = dynamic_cast<TMDIClient*>(frame.GetClientWindow());
    SArray<DocInfo> none(0, 1);
    auto* view = new CountingView(none, OutObjectColor, false, 100, 50, 0, nullptr);
    auto* child = new TMDIChild(*client, "preview", view);
    child->Create();
    // Clears what creating the window left to be painted, so the IsInvalid check at the end can
    // only be met by storing the filter.
    view->ValidateRect();

    GrFilter f;
    // None of these types has a row, nor has style 8 below. The dialog cannot show them, so it
    // must carry their state through from the old filter instead of rebuilding the filter from the
    // ticks alone.
    for (MdeObjectType t : {1, 17, 41}) f.EnableType(t, false);
    f.EnableStyle(8, false);
    f.EnableStyle(0xC001, false); // a user style: reported by the user-styles switch only
    layout->SetFilter(&f);
    QueueDialogScript([&](DialogUser& u) {
        // The tree shows the rows in their order.
        EXPECT_TRUE(u.CheckItem(101, Row("Отрезки"), false));
        // Box 7971 stands for the RasterAsFrame flag checked below.
        EXPECT_TRUE(u.Tick(7971));
        EXPECT_TRUE(u.Press(1));
    });
    EXPECT_TRUE(RunFilterDialog(*layout));
    const GrFilter* stored = layout->GetFilter();
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->IsType(2));
    EXPECT_TRUE(stored->IsType(3));
    for (MdeObjectType t : {1, 17, 41}) EXPECT_FALSE(stored->IsType(t)) << t;
    // The styles array holds the excluded styles, so finding 8 there means it is still switched
    // off.
    EXPECT_NE(stored->styles.Find(8), -1);
    EXPECT_TRUE(stored->flags & GrFilter::RasterAsFrame);
    EXPECT_EQ(stored->offState, 0);
    // The options and the active view window got the same filter.
    EXPECT_EQ(ViewOpt::opt.filter, *stored);
    // One OK gives one message to the main frame and one UpdateFilter call to the view, not one
    // per changed row.
    EXPECT_EQ(frame.filterMessages, 1);
    EXPECT_EQ(view->updates, 1);
    EXPECT_TRUE(view->IsInvalid());
    GetApplicationObject()->SetMainWindow(nullptr);
}

TEST_F(FilterDialogTest, ApplyThenCancelKeepsWhatWasApplied) {
    QueueDialogScript([&](DialogUser& u) {
        EXPECT_TRUE(u.Tick(7970));
        // Button 106 applies and leaves the dialog open. The change made after it is dropped by
        // Cancel, but the applied filter is not rolled back.
        EXPECT_TRUE(u.Press(106));
        EXPECT_TRUE(u.Tick(7970, false));
        EXPECT_TRUE(u.Press(2));
    });
    // False says only that the dialog was not closed with OK; the layout's filter may have changed
    // all the same.
    EXPECT_FALSE(RunFilterDialog(*layout));
    ASSERT_NE(layout->GetFilter(), nullptr);
    EXPECT_TRUE(layout->GetFilter()->flags & GrFilter::TextAsFrame);
    EXPECT_TRUE(ViewOpt::opt.GetFilter()->flags & GrFilter::TextAsFrame);
}

TEST_F(FilterDialogTest, TheOffSwitchStoredAtEveryApply) {
    // Apply with filtering switched off, then OK: the stored filter keeps filtering off, as the
    // box still shows.
    QueueDialogScript([&](DialogUser& u) {
        EXPECT_TRUE(u.Tick(105));
        EXPECT_FALSE(u.IsEnabled(101));
        EXPECT_TRUE(u.Press(106));
        EXPECT_NE(layout->GetFilter()->offState, 0);
        // Since this copy is cleared, the OK that follows cannot take the off state from it. It
        // has to come from the box again, or the second store would turn filtering back on.
        EXPECT_EQ(Dialog(u).filter.offState, 0); // the dialog's own copy is cleared after apply
        EXPECT_TRUE(u.Press(1));
    });
    EXPECT_TRUE(RunFilterDialog(*layout));
    EXPECT_NE(layout->GetFilter()->offState, 0);
    EXPECT_NE(ViewOpt::opt.GetFilter()->offState, 0);

    // Clearing the box when the off state is already 0 leaves it at 0; the tree comes back.
    QueueDialogScript([&](DialogUser& u) {
        // A new dialog takes the state from the layout's stored filter, so the box opens ticked.
        EXPECT_TRUE(Dialog(u).filtersOff);
        EXPECT_TRUE(u.Press(106));
        EXPECT_EQ(Dialog(u).filter.offState, 0);
        // The apply above has already brought the copy to 0 while the box stayed ticked. Clearing
        // the box must therefore set the state and not flip it.
        EXPECT_TRUE(u.Tick(105, false));
        EXPECT_EQ(Dialog(u).filter.offState, 0);
        EXPECT_TRUE(u.IsEnabled(101));
        EXPECT_TRUE(u.IsEnabled(102));
        EXPECT_TRUE(u.Press(1));
    });
    EXPECT_TRUE(RunFilterDialog(*layout));
    EXPECT_EQ(layout->GetFilter()->offState, 0);
}

TEST_F(FilterDialogTest, AllObjectsTicksEveryRow) {
    GrFilter f;
    // Types from different branches of the tree and one style, so that ticking a single group
    // would not be enough.
    for (MdeObjectType t : {0, 2, 15, 39}) f.EnableType(t, false);
    f.EnableStyle(3, false);
    layout->SetFilter(&f);
    QueueDialogScript([&](DialogUser& u) {
        EXPECT_TRUE(u.Tick(102));
        EXPECT_TRUE(u.Press(1));
    });
    EXPECT_TRUE(RunFilterDialog(*layout));
    for (MdeObjectType t : {0, 2, 15, 39}) EXPECT_TRUE(layout->GetFilter()->IsType(t)) << t;
    EXPECT_TRUE(layout->GetFilter()->IsStyle(3));
}

TEST_F(FilterDialogTest, ADialogThatCannotBeMadeAnswersZero) {
    TModule bare("bare");
    GrFilterDialog dialog(nullptr, layout.get());
    // With a module that holds no dialog resource the window cannot be created, so no script is
    // queued: none would run.
    dialog.SetModule(&bare);
    // Clears any earlier error, so the code checked below must come from this Execute.
    SetLastError(0);
    EXPECT_EQ(dialog.Execute(), 0);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // The layout started without a filter and still has none, so the failed run stored nothing.
    EXPECT_EQ(layout->GetFilter(), nullptr);
}

TEST_F(FilterDialogTest, TheSettingsPage) {
    SySetupEntry* entry = SsSet::sysSet.Find("Фильтры вывода на печать");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->group, "Графический редактор");
    EXPECT_FALSE(entry->flag);
    GrFilter f(nullptr, nullptr, GrFilter::Stamp);
    ViewOpt::opt.SetFilter(&f);
    // The factory's result is owned here; the dialog pointer below is another view of the same
    // object and must not be deleted.
    std::unique_ptr<SyDialog> page(entry->factory(nullptr));
    auto* dialog = dynamic_cast<GrFilterDialog*>(page.get());
    ASSERT_NE(dialog, nullptr);
    // A settings page has no layout, so it reads its filter from ViewOpt::opt and stores it back
    // there.
    EXPECT_EQ(dialog->layout, nullptr);
    EXPECT_EQ(dialog->filter, f); // filled from the options
    ASSERT_TRUE(page->Create());
    // The page is created directly and not run as a modal dialog, so the user is attached to it by
    // hand instead of through a queued script.
    DialogUser user(*page);
    EXPECT_TRUE(user.Tick(105));
    // Confirmed twice: both times stored with filtering off, as the box shows.
    for (int i = 0; i < 2; ++i) {
        // The first apply clears the off state in the page's own copy; the second pass fails if
        // the state is taken from there and not from the box.
        EXPECT_TRUE(page->SetupPageApply());
        EXPECT_NE(ViewOpt::opt.GetFilter()->offState, 0) << i;
        EXPECT_TRUE(ViewOpt::opt.GetFilter()->flags & GrFilter::Stamp);
    }
}

// A document that lists TrueType texts, or raster images and fills, and counts the queries.
class Queried : public TextDocument {
public:
    explicit Queried(SysDocumentType t = sdt_Text) : type(t) {}
    SysDocumentType type;
    int queries = 0;
    SysDocumentType DocType() const override { return type; }
    int DocRasterQuery(void*, SArray<unsigned>* trueType, SArray<unsigned>* raster) const override {
        // The query is const, so the counter needs the cast. This is well defined because the
        // Queried objects in the fixture are not const themselves.
        ++const_cast<Queried*>(this)->queries;
        // Either array may be null when the caller wants only one of the lists. The numbers are
        // object types from the filter rows: 15 texts, 39 raster objects, 14 colour fills.
        if (trueType) trueType->Add(15);
        if (raster) raster->Add(39), raster->Add(14);
        return HasTrueTypeText | HasRasterOrFill;
    }
};

class ExclusionDialogTest : public FilterDialogTest {
protected:
    Queried text;
    Queried model{sdt_Part};
    std::unique_ptr<PrView> view;
    // Both lists hold indexes into view->docs, not object types: records 0 and 1 have TrueType
    // texts, records 1 and 2 raster objects or fills.
    SArray<unsigned> trueType{0, 4}, raster{0, 4};
    void SetUp() override {
        FilterDialogTest::SetUp();
        text.pages = {{"a"}, {"b"}};
        view = std::make_unique<PrView>();
        MbRect r(0, 0, 100, 100);
        // AddEmpty supplies the slot and the record is constructed in place. The false near the
        // end means the record does not own its document, as the documents are fixture members.
        new (view->docs.AddEmpty()) DocInfo(&text, nullptr, 0, r, 1.0, "Текст (лист 1)", nullptr, false, 1);
        new (view->docs.AddEmpty()) DocInfo(&text, nullptr, 1, r, 1.0, "Текст (лист 2)", nullptr, false, 1);
        new (view->docs.AddEmpty()) DocInfo(&model, nullptr, 0, r, 1.0, "Деталь", nullptr, false, 1);
        trueType.Add(0), trueType.Add(1);
        raster.Add(1), raster.Add(2);
    }
    void TearDown() override {
        // The records point to the fixture's documents, so the view is dropped while these still
        // exist.
        view.reset();
        FilterDialogTest::TearDown();
    }
    static TTreeWindow& Tree(DialogUser& u, int id) { return dynamic_cast<TTreeWindow&>(*u.Dialog().GetControl(id)); }
};

TEST_F(ExclusionDialogTest, NodesAndTheirLazyChildren) {
    bool answer = false;
    QueueDialogScript([&](DialogUser& u) {
        EXPECT_EQ(u.ResourceId(), 7200u);
        EXPECT_EQ(u.Dialog().GetCaption(), "Вывод на печать");
        TTreeWindow& tt = Tree(u, 201);
        // Each text node starts with one blank child, which gives it an expand button before the
        // document has been asked. So tree 201 has 2 nodes + 2 blanks = 4 items, and tree 202 has
        // 2 nodes + 1 blank = 3.
        TTreeWindow& rt = Tree(u, 202);
        // Two sheets of one document: two nodes, each with its record's name and three blanks.
        ASSERT_EQ(tt.GetCount(), 4);
        EXPECT_EQ(tt.GetItemText(tt.ItemAt(0)), "Текст (лист 1)   ");
        EXPECT_EQ(tt.GetItemData(tt.ItemAt(0)), 0u);
        EXPECT_EQ(tt.GetItemText(tt.ItemAt(1)), "");
        EXPECT_EQ(tt.GetItemText(tt.ItemAt(2)), "Текст (лист 2)   ");
        EXPECT_EQ(tt.GetItemData(tt.ItemAt(2)), 1u);
        // The 3D model has no expand button.
        ASSERT_EQ(rt.GetCount(), 3);
        EXPECT_EQ(rt.GetItemText(rt.ItemAt(2)), "Деталь   ");
        EXPECT_EQ(rt.GetChild(rt.ItemAt(2)), 0u);

        EXPECT_TRUE(u.Expand(201, 0));
        EXPECT_EQ(tt.GetItemText(tt.ItemAt(1)), "Тексты");
        // The low word of the item data is the record index, and 0x10000 is added once the
        // children are filled in. That mark lets a later expansion skip the query.
        EXPECT_EQ(tt.GetItemData(tt.ItemAt(0)), 0x10000u);
        EXPECT_EQ(text.queries, 1);
        EXPECT_TRUE(u.Expand(201, 0)); // collapse
        EXPECT_TRUE(u.Expand(201, 0)); // and again: nothing asked, nothing added
        EXPECT_EQ(text.queries, 1);
        EXPECT_EQ(tt.GetCount(), 4);

        EXPECT_TRUE(u.Expand(202, 0));
        // Two types replace the one blank child: 3 - 1 + 2 = 4 items. The node stands for record
        // 1, hence 0x10001 below.
        ASSERT_EQ(rt.GetCount(), 4);
        EXPECT_EQ(rt.GetItemText(rt.ItemAt(1)), "Растровые объекты");
        EXPECT_EQ(rt.GetItemText(rt.ItemAt(2)), "Фоновые заливки цветом");
        EXPECT_EQ(rt.GetItemData(rt.ItemAt(0)), 0x10001u);
        EXPECT_TRUE(u.Press(2));
    });
    EXPECT_FALSE(ShowExclusionDialog(*view, trueType, raster, answer));
    EXPECT_FALSE(answer);
}

TEST_F(ExclusionDialogTest, TheAnswerForEachButton) {
    // A true result means do not print. The answer works both ways: it sets box 203 on entry, and
    // only button 1 writes the box back to it.
    const struct {
        bool entry;
        bool tick;
        int button;
        bool result;
        bool answer;
    } cases[] = {
        {false, true, 1, true, true},   // do not print, leave raster out
        {true, false, 1, true, false},  // the box was ticked on entry, the user cleared it
        {true, false, 2, false, true},  // print: the answer stays, whatever the box shows
        {false, true, 2, false, false},
    };
    for (const auto& c : cases) {
        bool answer = c.entry;
        QueueDialogScript([&](DialogUser& u) {
            auto* box = dynamic_cast<TCheckBox*>(u.Dialog().GetControl(203));
            EXPECT_EQ(box->GetCheck() == BF_CHECKED, c.entry);
            EXPECT_TRUE(u.Tick(203, c.tick));
            EXPECT_TRUE(u.Press(c.button));
        });
        // With button 2 the answer must equal the entry value even though the script changed the
        // box, which shows that the box is not written through as it is clicked.
        EXPECT_EQ(ShowExclusionDialog(*view, trueType, raster, answer), c.result) << c.button;
        EXPECT_EQ(answer, c.answer) << c.button;
    }
    // Only TrueType documents listed: the box is reported all the same.
    SArray<unsigned> none(0, 1);
    bool answer = false;
    QueueDialogScript([](DialogUser& u) {
        EXPECT_TRUE(u.Tick(203));
        EXPECT_TRUE(u.Press(1));
    });
    EXPECT_TRUE(ShowExclusionDialog(*view, trueType, none, answer));
    EXPECT_TRUE(answer);
    // Closed by its window: not printed-around, the answer unchanged.
    QueueDialogScript([](DialogUser& u) { EXPECT_TRUE(u.Close()); });
    // Closing the window counts as button 2 does, so printing goes on.
    EXPECT_FALSE(ShowExclusionDialog(*view, trueType, raster, answer));
    EXPECT_TRUE(answer);
}

} // namespace
