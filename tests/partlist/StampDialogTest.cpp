// The title block's additional parameters of a drawing sheet: the model that feeds the title
// block, and how the title block and the mass follow it.
#include "hostapi/OwlFixture.h"

#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/owl/TDialog.h"
#include "partlist/documents/StampADPDlg.h"
#include "partlist/partlist.h"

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
    // How a row draws the mark of the title block's model (bitmap 555 at 5, 1): its raster
    // operation, 0 without the mark.
    static DWORD Mark(DialogUser& u, int row) {
        const ListRowDrawing drawing = static_cast<ItListBox*>(u.Dialog().GetControl(382))->DrawItem(row);
        for (const auto& p : drawing.pictures)
            if (p.bitmap == 555 && p.x == 5 && p.y == 1) return p.rop;
        return 0;
    }
};

TEST_F(StampDialog, EachModelIsListedOnceAndTheTitleBlocksOneIsMarked) {
    View("gear.vmod"), View("shaft.vmod"), View("gear.vmod"), View("plain.vmod", false);
    sheet.SetStampAddParam(new P(sheet.views));
    sheet.GetStampAddParam()->model.SetFileName("shaft.vmod");
    EXPECT_TRUE(Run([](DialogUser& u) {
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
        u.Tick(377, false);
        u.Press(1);
    }));
    EXPECT_STREQ(sheet.GetStampAddParam()->model.GetFileName(), "gone.vmod");
    EXPECT_FALSE(sheet.GetStampAddParam()->flags & P::Synchronise);
}

TEST_F(StampDialog, UnitsAndSynchronisationEnableTheirControls) {
    View("gear.vmod");
    EXPECT_TRUE(Run([](DialogUser& u) {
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
        u.Tick(377, false);
        u.Press(2);
    }));
    ASSERT_TRUE(sheet.GetStampAddParam());
    const P& p = *sheet.GetStampAddParam();
    EXPECT_EQ(p.flags, P::Synchronise | P::Automatic | P::Mass | P::Kilograms);
    EXPECT_STREQ(p.model.GetFileName(), "gear.vmod");
}

} // namespace
