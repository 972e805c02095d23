// The title block's additional parameters of a drawing sheet: the model that feeds the title
// block, and how the title block and the mass follow it.
#include "hostapi/OwlFixture.h"

#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/win/Gdi.h"
#include "hostapi/win/GdiFixture.h"
#include "partlist/documents/StampADPDlg.h"
#include "partlist/partlist.h"

#include <algorithm>
#include <memory>

using velmar::owl::DialogUser;
using velmar::owl::QueueDialogScript;
using P = StampAdditionalParam;

namespace {

class StampDialog : public OwlFixture {
protected:
    GrSheet sheet;

    void TearDown() override {
        EXPECT_EQ(velmar::owl::QueuedDialogScripts(), 0) << "a scripted dialog never ran";
        velmar::owl::ResetDialogScripts();
        OwlFixture::TearDown();
    }

    void View(const char* model, bool associative = true) {
        sheet.views.views.push_back({associative, std::make_shared<MdViewAssociation3D>(model)});
    }
    bool Run(velmar::owl::DialogScript script) {
        QueueDialogScript(std::move(script));
        return StampEditAdditionParametrs(nullptr, &sheet);
    }
    static StampADPDlg& Dialog(DialogUser& u) { return dynamic_cast<StampADPDlg&>(u.Dialog()); }
    static TListBox& List(DialogUser& u) { return *static_cast<TListBox*>(u.Dialog().GetControl(382)); }
    // The model list as it paints itself now, read back from its picture.
    std::unique_ptr<velmar::test::Png> Picture(DialogUser& u) const {
        List(u).Invalidate();
        List(u).UpdateWindow();
        EXPECT_TRUE(velmar::win::WriteWindowPicture(List(u).GetHandle(), Path("list.png")));
        return std::make_unique<velmar::test::Png>(Path("list.png"));
    }
    // How a row shows the mark of the title block's model (the dark square of bitmap 555 at 5, 1
    // of the row): light on a selected row's highlight (MERGEPAINT), dark on a plain row's window
    // colour (SRCAND), 0 without the mark; 1 for anything else.
    DWORD Mark(DialogUser& u, int row) const {
        const auto picture = Picture(u);
        const int y = row * List(u).GetItemHeight() + 1 + 6;
        const unsigned mark = picture->Pixel(5 + 6, y), beside = picture->Pixel(2, y);
        if (mark == beside) return 0;
        if (mark == 0xFFFFFFu && beside == Highlight) return MERGEPAINT;
        if (mark == 0x000000u && beside == 0xFFFFFFu) return SRCAND;
        return 1;
    }
    // The classic scheme's highlight as a picture's pixel.
    static constexpr unsigned Highlight = 0x000080u;
};

TEST_F(StampDialog, EachModelIsListedOnceAndTheTitleBlocksOneIsMarked) {
    View("gear.vmod"), View("shaft.vmod"), View("gear.vmod"), View("plain.vmod", false);
    sheet.SetStampAddParam(new P(sheet.views));
    sheet.GetStampAddParam()->model.SetFileName("shaft.vmod");
    EXPECT_TRUE(Run([&](DialogUser& u) {
        EXPECT_EQ(Dialog(u).GetModels(), (std::vector<std::string>{"gear.vmod", "shaft.vmod"}));
        EXPECT_EQ(Dialog(u).GetChosen(), 1);
        EXPECT_EQ(Mark(u, 1), MERGEPAINT) << "on the selected row";
        // Selecting alone does not move the mark; a double click links the model.
        u.Select(382, 0);
        EXPECT_EQ(Dialog(u).GetChosen(), 1);
        EXPECT_EQ(Mark(u, 0), 0u);
        EXPECT_EQ(Mark(u, 1), SRCAND);
        u.DoubleClick(382, 0);
        EXPECT_EQ(Dialog(u).GetChosen(), 0);
        EXPECT_EQ(Mark(u, 0), MERGEPAINT);
        EXPECT_EQ(Mark(u, 1), 0u);
        u.Press(1);
    }));
    EXPECT_STREQ(sheet.GetStampAddParam()->model.GetFileName(), "gear.vmod");
}

TEST_F(StampDialog, AModelGoneFromTheSheetGivesWayToTheFirst) {
    View("gear.vmod"), View("shaft.vmod");
    sheet.SetStampAddParam(new P(sheet.views));
    sheet.GetStampAddParam()->model.SetFileName("removed.vmod");
    EXPECT_FALSE(Run([](DialogUser& u) {
        EXPECT_EQ(Dialog(u).GetChosen(), 0);
        u.Press(2);
    }));
    EXPECT_STREQ(sheet.GetStampAddParam()->model.GetFileName(), "removed.vmod") << "Cancel keeps the sheet's";
    EXPECT_TRUE(Run([](DialogUser& u) { u.Press(1); }));
    EXPECT_STREQ(sheet.GetStampAddParam()->model.GetFileName(), "gear.vmod");
}

TEST_F(StampDialog, WithoutModelsThereIsNothingToLink) {
    View("plain.vmod", false);
    sheet.SetStampAddParam(new P(sheet.views));
    sheet.GetStampAddParam()->model.SetFileName("gone.vmod");
    EXPECT_TRUE(Run([](DialogUser& u) {
        EXPECT_TRUE(Dialog(u).GetModels().empty());
        EXPECT_FALSE(u.IsEnabled(381));
        EXPECT_TRUE(u.IsEnabled(1));
        // The rest of the dialog works as ever.
        ASSERT_TRUE(u.Select(374, 1));
        EXPECT_TRUE(u.Tick(377, false));
        u.Press(1);
    }));
    EXPECT_STREQ(sheet.GetStampAddParam()->model.GetFileName(), "gone.vmod");
    EXPECT_FALSE(sheet.GetStampAddParam()->flags & P::Synchronise);
}

TEST_F(StampDialog, UnitsAndSynchronisationEnableTheirControls) {
    View("gear.vmod");
    EXPECT_TRUE(Run([](DialogUser& u) {
        ASSERT_TRUE(u.Select(374, 1));
        EXPECT_TRUE(u.IsEnabled(389));
        EXPECT_FALSE(u.IsEnabled(388));
        u.Tick(385);
        EXPECT_TRUE(u.IsEnabled(388));
        EXPECT_FALSE(u.IsEnabled(389));
        EXPECT_FALSE(u.IsEnabled(387));
        u.Type(388, "гр");
        u.Type(391, "5");
        // Synchronisation off: everything else on the page is off, the unit stays chosen.
        u.Tick(377, false);
        for (int id : {378, 379, 380, 384, 385, 386, 387, 388, 389, 391})
            EXPECT_FALSE(u.IsEnabled(id)) << id;
        u.Press(1);
    }));
    const P& p = *sheet.GetStampAddParam();
    EXPECT_EQ(p.flags, P::Automatic | P::Mass | P::Grams);
    EXPECT_EQ(p.unitTexts[1], "гр");
    EXPECT_EQ(p.decimals, 5);

    // Synchronised on request, without the mass: the units are off, the way of synchronising on.
    EXPECT_TRUE(Run([](DialogUser& u) {
        ASSERT_TRUE(u.Select(374, 1));
        u.Tick(377, true);
        u.Tick(379);
        u.Tick(380, false);
        EXPECT_TRUE(u.IsEnabled(378));
        for (int id : {384, 385, 386, 388, 391}) EXPECT_FALSE(u.IsEnabled(id)) << id;
        u.Press(1);
    }));
    EXPECT_EQ(sheet.GetStampAddParam()->flags, P::Synchronise | P::Grams);
}

TEST_F(StampDialog, CancelKeepsTheSheetsParametersOrTheDefaultsMadeForIt) {
    EXPECT_FALSE(StampEditAdditionParametrs(nullptr, nullptr));
    View("gear.vmod");
    EXPECT_FALSE(Run([](DialogUser& u) {
        ASSERT_TRUE(u.Select(374, 1));
        EXPECT_TRUE(u.Tick(377, false));
        u.Press(2);
    }));
    ASSERT_TRUE(sheet.GetStampAddParam());
    const P& p = *sheet.GetStampAddParam();
    EXPECT_EQ(p.flags, P::Synchronise | P::Automatic | P::Mass | P::Kilograms);
    EXPECT_STREQ(p.model.GetFileName(), "gear.vmod");
}

TEST_F(StampDialog, ThePagesShowTheirOwnControlsAndTheDialogOpensOnTheModel) {
    View("gear.vmod");
    auto shown = [](DialogUser& u, std::initializer_list<int> ids) {
        std::vector<int> visible;
        for (int id : ids)
            if (u.Dialog().GetControl(id)->IsWindowVisible()) visible.push_back(id);
        return visible;
    };
    const std::initializer_list<int> model{382, 381, 329}, synchronisation{377, 380, 384, 389, 391};
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_FALSE(Run([&](DialogUser& u) {
            EXPECT_EQ(u.Dialog().GetControl(374)->FindItemText("Модель"), 0);
            EXPECT_EQ(u.Dialog().GetControl(374)->FindItemText("Синхронизация"), 1);
            EXPECT_EQ(shown(u, model), std::vector<int>(model)) << pass;
            EXPECT_TRUE(shown(u, synchronisation).empty()) << pass;
            EXPECT_FALSE(u.Tick(377, false)) << "not on this page";
            ASSERT_TRUE(u.Select(374, 1));
            EXPECT_TRUE(shown(u, model).empty());
            EXPECT_EQ(shown(u, synchronisation), std::vector<int>(synchronisation));
            u.Press(2);
        }));
}

TEST_F(StampDialog, ModelRowsAreMeasuredAndDrawnWithTheirColoursAndFocus) {
    View("gear.vmod"), View("shaft.vmod");
    sheet.SetStampAddParam(new P(sheet.views));
    sheet.GetStampAddParam()->model.SetFileName("gear.vmod");
    EXPECT_TRUE(Run([&](DialogUser& u) {
        TListBox& list = List(u);
        // The taller of an "H" in the list's font and the 12-dot mark, and 2 more.
        const int h = std::max(int(GetTextSize("H", nullptr, nullptr).cy), 12) + 2;
        EXPECT_EQ(list.GetItemHeight(), h);
        EXPECT_EQ(list.GetItemWidth(), 355);
        auto picture = Picture(u);
        // Row 0, chosen and selected: highlight over the whole row, the light mark, light text
        // from 35 dots in; row 1: the window colour with dark text from 35 dots in.
        EXPECT_EQ(picture->Pixel(0, 0), Highlight);
        EXPECT_EQ(picture->Pixel(list.Attr.W - 1, h - 1), Highlight);
        EXPECT_EQ(picture->Pixel(0, h), 0xFFFFFFu);
        // The columns of a row's dots that differ from its background.
        auto inked = [&](int row, unsigned background) {
            std::vector<int> columns;
            for (int y = row * h; y < (row + 1) * h; ++y)
                for (int x = 0; x < list.Attr.W; ++x)
                    if (picture->Pixel(x, y) != background) columns.push_back(x);
            std::sort(columns.begin(), columns.end());
            return columns;
        };
        const std::vector<int> chosen = inked(0, Highlight), plain = inked(1, 0xFFFFFFu);
        ASSERT_FALSE(chosen.empty());
        ASSERT_FALSE(plain.empty());
        EXPECT_EQ(chosen.front(), 5 + 1) << "the mark's square, one dot in from its bitmap's edge";
        EXPECT_EQ(picture->Pixel(5 + 6, 1 + 6), 0xFFFFFFu) << "light on the highlight";
        EXPECT_GT(chosen.back(), 35) << "the name";
        EXPECT_GE(plain.front(), 35) << "no mark, the name from 35 dots in";
        EXPECT_LE(plain.back(), 35 + 320);
        // The focus frames the selected row with inverted edges; losing it repaints the row
        // without the frame.
        list.SetFocus();
        picture = std::make_unique<velmar::test::Png>(
            (velmar::win::WriteWindowPicture(list.GetHandle(), Path("focus.png")), Path("focus.png")));
        EXPECT_EQ(picture->Pixel(0, 0), 0xFFFF7Fu);
        EXPECT_EQ(picture->Pixel(list.Attr.W - 1, h - 1), 0xFFFF7Fu);
        EXPECT_EQ(picture->Pixel(1, 1), Highlight);
        EXPECT_EQ(picture->Pixel(0, h), 0xFFFFFFu) << "the next row is not framed";
        u.Dialog().GetControl(1)->SetFocus();
        picture = std::make_unique<velmar::test::Png>(
            (velmar::win::WriteWindowPicture(list.GetHandle(), Path("blur.png")), Path("blur.png")));
        EXPECT_EQ(picture->Pixel(0, 0), Highlight);
        u.Press(1);
    }));
}

} // namespace
