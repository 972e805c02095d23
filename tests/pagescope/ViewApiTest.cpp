/*
 * Exercises the flat view functions, from creating a view to painting, turning, scaling and
 * destroying it. View_Create enters a view in ViewRegistry, and the other view functions act on a
 * view found there and refuse one built directly. A drawing that logs its surroundings while it is
 * drawn shows what View_Paint sets up around the document. The drawing variables and the GDI
 * recorder are shared state, so they are reset before and after each test. Recording device
 * contexts stand in for a screen and a metafile.
 */
#include "pagescope/ViewApi.h"

#include "hostapi/OwlFixture.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/textkit/MdFragmentsContainer.h"
#include "hostapi/textkit/ViewI.h"
#include "hostapi/win/Gdi.h"
#include "hostapi/win/SyVars.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

namespace {

using velmar::win::CreateRecordingDC;
using velmar::win::DeviceKind;

// A drawing that notes the colour mode it is drawn in and the drawing variables' depth.
class NotingDrawing : public GrDocument {
public:
    // The diagonal spans the whole 100 x 50 sheet, so the document's bounds come out as exactly
    // 100 x 50, which the size and scale tests count on.
    NotingDrawing() {
        AddSheet(100, 50);
        GrObject line;
        line.p1 = MbCartPoint(0, 0), line.p2 = MbCartPoint(100, 50);
        objects.push_back(line);
    }
    std::vector<int> colorTypes;
    std::vector<int> depths;
    // The notes are taken before the base class draws, so they hold what the caller had set up on
    // entry. Each paint appends one entry to both vectors.
    void DocDrawByTool() override {
        colorTypes.push_back(SyVars::colorType);
        depths.push_back(SyVars::Depth());
        GrDocument::DocDrawByTool();
    }
};

// The drawing is a member, so it outlives the views that a test body makes of it. Those views must
// therefore not own it.
class ViewApiTest : public OwlFixture {
protected:
    NotingDrawing doc;
    void SetUp() override {
        OwlFixture::SetUp();
        velmar::win::ResetGdi();
        ResetDrawingGlobals();
    }
    // Undone in the reverse order of SetUp: the base fixture goes last because the resets run on
    // top of it.
    void TearDown() override {
        velmar::win::ResetGdi();
        ResetDrawingGlobals();
        OwlFixture::TearDown();
    }
};

// Callers that go through ViewI reach the flat functions by these pointers, so an entry left empty
// or set to another function shows up here.
TEST_F(ViewApiTest, TheHookTableHoldsTheFlatFunctions) {
    ASSERT_TRUE(ViewI::IsFilled());
    EXPECT_EQ(ViewI::Create, &View_Create);
    EXPECT_EQ(ViewI::GetFileName, &View_GetDocFileName);
    EXPECT_EQ(ViewI::EditLineInDialog, &EditLineInDialog);
    EXPECT_EQ(ViewI::FrgContainerIncDec, &View_FrgContainerIncDec);
}

TEST_F(ViewApiTest, ViewsLiveFromCreateToDestroy) {
    TextDocument text;
    PrView* view = nullptr;
    EXPECT_FALSE(View_Create(view, &text, nullptr, false)); // not a graphic document
    EXPECT_EQ(view, nullptr);
    // The registry is shared by the whole process, so later counts are compared with this starting
    // value and not with zero.
    const uint32_t before = ViewRegistry().count;

    ASSERT_TRUE(View_Create(view, &doc, nullptr, true));
    PrView* first = view;
    // The pointer still holds a registered view. That view is replaced, so the count stays at one
    // above the start and does not reach two.
    ASSERT_TRUE(View_Create(view, &doc, nullptr, true)); // the first one is deleted
    EXPECT_NE(view, nullptr);
    EXPECT_EQ(ViewRegistry().count, before + 1);
    // The new view may be allocated at the address just freed. Then looking up the old pointer
    // finds the new view; otherwise the old pointer must be gone from the registry and give -1.
    EXPECT_EQ(ViewRegistry().IndexOf(first), first == view ? ViewRegistry().IndexOf(view) : -1);
    EXPECT_TRUE(view->paperMode);
    EXPECT_FALSE(view->docs[0].ownsDoc);

    // A pointer that holds a view not made here is left alone.
    PrView stray;
    // This view lives on the stack, so deleting it the way a registered one is deleted would
    // corrupt memory. The pointer is simply overwritten with the new view.
    PrView* strayPointer = &stray;
    ASSERT_TRUE(View_Create(strayPointer, &doc, nullptr, false));
    EXPECT_NE(strayPointer, &stray);
    EXPECT_TRUE(View_Destroy(strayPointer));

    EXPECT_TRUE(View_Destroy(view));
    EXPECT_EQ(view, nullptr);
    // Destroying sets the pointer to null, so a repeated call finds nothing to destroy and reports
    // false.
    EXPECT_FALSE(View_Destroy(view));
    EXPECT_EQ(ViewRegistry().count, before);
}

// Outputs start with recognisable values to tell a cleared result from an untouched one: the
// document pointer and the size are cleared, while the type, the name and the number of turns keep
// what the caller had.
TEST_F(ViewApiTest, AViewNotMadeHereGetsNothingDone) {
    PrView stray(&doc, nullptr, false, nullptr, false);
    PrView* p = &stray;
    VelmarDocument* d = &doc;
    SysDocumentType type = sdt_Text;
    double w = 5, h = 5, scale = 0, x = 0, y = 0;
    int turns = 7, ix = 0, iy = 0;
    TRect r;
    std::string name = "kept";
    Catalog catalog;
    const TPoint pt(3, 4);
    HDC dc = CreateRecordingDC(DeviceKind::Display, 96, 96, 100, 100);
    // The wrapper does not delete the device context, which leaves that to the DeleteDC call at
    // the end.
    GDC gdc(dc, GDC::NoAutoDelete);
    EXPECT_FALSE(View_GetDoc(p, d));
    EXPECT_EQ(d, nullptr);
    EXPECT_FALSE(View_GetDocType(p, type));
    EXPECT_EQ(type, sdt_Text);
    EXPECT_FALSE(View_GetDocGab(p, w, h));
    EXPECT_EQ(w, 0);
    EXPECT_FALSE(View_GetDocFileName(p, name));
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(View_WriteDoc(p, catalog), 0);
    EXPECT_TRUE(catalog.items.empty());
    EXPECT_FALSE(View_GetViewArea(p, r));
    EXPECT_FALSE(View_GetHoleDocArea(p, r));
    EXPECT_FALSE(View_SetViewArea(p, TRect(0, 0, 10, 10)));
    EXPECT_FALSE(View_SetViewSize(p, TSize(10, 10)));
    EXPECT_FALSE(View_ReCalc(p));
    EXPECT_FALSE(View_Paint(p, gdc, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(View_GetOrigin(p, x, y));
    EXPECT_FALSE(View_SetOrigin(p, 5, 5));
    EXPECT_FALSE(View_GetScale(p, scale));
    EXPECT_FALSE(View_SetScale(p, 2.0, nullptr, ScaleKeepPoint));
    EXPECT_FALSE(View_ChangeScale(p, 2.0, nullptr, ScaleKeepPoint));
    EXPECT_FALSE(View_Shift(p, pt));
    EXPECT_FALSE(View_DPtoLP(p, pt, ix, iy));
    EXPECT_FALSE(View_DPtoPP(p, pt, x, y));
    EXPECT_FALSE(View_RotateDoc(p, 1));
    EXPECT_FALSE(View_SetDocSlope(p, 1));
    EXPECT_FALSE(View_GetDocSlope(p, turns));
    EXPECT_EQ(turns, 7);
    // The refused turn and scale calls must leave no trace in the view itself, not merely return
    // false.
    EXPECT_EQ(stray.docs[0].quarterTurns, 0);
    EXPECT_DOUBLE_EQ(stray.GetScale(), 1.0);
    // An empty record shows that the paint was refused before anything reached the device.
    EXPECT_TRUE(velmar::win::RecordedCalls(dc).empty());
    DeleteDC(dc);
}

TEST_F(ViewApiTest, QueriesTurnsScaleAndOrigin) {
    doc.fileName = "/tmp/plate.vdoc";
    PrView* view = nullptr;
    ASSERT_TRUE(View_Create(view, &doc, nullptr, false));
    SysDocumentType type = sdt_None;
    EXPECT_TRUE(View_GetDocType(view, type));
    EXPECT_EQ(type, sdt_Drawing);
    double w = 0, h = 0;
    EXPECT_TRUE(View_GetDocGab(view, w, h));
    EXPECT_DOUBLE_EQ(w, 100);
    EXPECT_DOUBLE_EQ(h, 50);
    std::string name;
    EXPECT_TRUE(View_GetDocFileName(view, name));
    EXPECT_EQ(name, "/tmp/plate.vdoc");
    Catalog catalog;
    EXPECT_EQ(View_WriteDoc(view, catalog), 1);
    ASSERT_EQ(catalog.items.size(), 1u);
    EXPECT_EQ(catalog.items[0].type, sdt_Drawing);
    std::string error;
    // Parsing the written text back proves that the catalog item holds a complete document,
    // including its one line object.
    std::unique_ptr<VelmarDocument> back = ParseDocument(catalog.items[0].text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(dynamic_cast<GrDocument&>(*back).objects.size(), 1u);

    // Turns: -1 is three quarter turns, 9 is one; the slope sets them outright.
    int turns = -1;
    const struct {
        bool rotate;
        int n;
        int expected;
    } cases[] = {{true, -1, 3}, {true, 9, 0}, {true, 2, 2}, {false, -5, 3}, {false, 4, 0}, {false, 6, 2}};
    // The rotations add up, modulo 4: 0 - 1 gives 3, 3 + 9 = 12 gives 0, and 0 + 2 gives 2. The
    // slopes ignore the previous state: -5 gives 3, 4 gives 0 and 6 gives 2.
    for (const auto& c : cases) {
        EXPECT_TRUE(c.rotate ? View_RotateDoc(view, c.n) : View_SetDocSlope(view, c.n));
        EXPECT_TRUE(View_GetDocSlope(view, turns));
        EXPECT_EQ(turns, c.expected) << c.rotate << " " << c.n;
    }
    // The last case left two quarter turns. They are taken back so that the measurements below
    // start from an unturned document.
    View_SetDocSlope(view, 0);

    // Area 0..202 x 0..102: the 100 x 50 mm document fits 200 x 100 units, centred.
    EXPECT_TRUE(View_SetViewArea(view, TRect(0, 0, 202, 102)));
    TRect area;
    EXPECT_TRUE(View_GetViewArea(view, area));
    EXPECT_EQ(area, TRect(0, 0, 202, 102));
    double scale = 0;
    ASSERT_TRUE(View_GetScale(view, scale));
    EXPECT_FALSE(View_SetScale(view, scale, nullptr, ScaleKeepPoint)); // factor 1 is refused
    EXPECT_FALSE(View_ReCalc(view));                                   // nothing left to change
    TRect whole;
    EXPECT_TRUE(View_GetHoleDocArea(view, whole));
    // The fitted width of 200 is widened by 1 on both sides, giving 202, and the height of 100
    // gives 102 in the same way. The tolerance covers rounding to whole units.
    EXPECT_NEAR(whole.Width(), 202, 1);
    EXPECT_NEAR(whole.Height(), 102, 1);

    EXPECT_TRUE(View_SetOrigin(view, 100, 50));
    double ox = 0, oy = 0;
    EXPECT_TRUE(View_GetOrigin(view, ox, oy));
    EXPECT_NEAR(ox, 100, 1e-9);
    EXPECT_NEAR(oy, 50, 1e-9);
    // The device point of a paper point comes back as that paper point.
    const MbCartPoint device = view->PPtoLP(MbCartPoint(30, 20));
    double px = 0, py = 0;
    // The cast to LONG drops the fraction of the device point, so the result is not exactly (30,
    // 20). The check therefore maps it forward again and compares with the truncated point.
    EXPECT_TRUE(View_DPtoPP(view, TPoint(LONG(device.x), LONG(device.y)), px, py));
    const MbCartPoint near = view->PPtoLP(MbCartPoint(px, py));
    EXPECT_NEAR(near.x, LONG(device.x), 1e-6);
    EXPECT_NEAR(near.y, LONG(device.y), 1e-6);
    int ix = 0, iy = 0;
    // Unlike View_DPtoPP, this conversion hands the device coordinates back unchanged, negative
    // ones included.
    EXPECT_TRUE(View_DPtoLP(view, TPoint(-7, 12), ix, iy));
    EXPECT_EQ(ix, -7);
    EXPECT_EQ(iy, 12);
    // View_ChangeScale multiplies the current scale, while View_SetScale takes the wanted scale
    // itself. After the doubling, going back is a factor of one half, so it is accepted where the
    // same call was refused above.
    EXPECT_TRUE(View_ChangeScale(view, 2.0, nullptr, ScaleKeepPoint));
    double twice = 0;
    View_GetScale(view, twice);
    EXPECT_NEAR(twice, 2 * scale, 1e-12);
    EXPECT_TRUE(View_SetScale(view, scale, nullptr, ScaleKeepPoint));
    EXPECT_TRUE(View_Destroy(view));
}

TEST_F(ViewApiTest, DocumentTypesOfFiles) {
    // The process id keeps test runs that go on at the same time from writing to one another's
    // file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("velmar-viewapi-doc-" + std::to_string(::getpid()) + ".vdoc"))
                                 .string();
    const struct {
        SysDocumentType type;
        bool graphic;
    } cases[] = {{sdt_Drawing, true}, {sdt_Fragment, true}, {sdt_Text, false}, {sdt_Part, false}};
    for (const auto& c : cases) {
        std::unique_ptr<VelmarDocument> d;
        if (c.type == sdt_Text)
            d = std::make_unique<TextDocument>();
        else if (c.type == sdt_Part)
            d = std::make_unique<ModelDocument>(sdt_Part);
        else
            d = std::make_unique<GrDocument>(c.type);
        ASSERT_TRUE(WriteDocument(*d, path));
        SysDocumentType type = sdt_None;
        // The return value says whether the document is graphic. The type is filled in either way,
        // so a text or a part gives false together with its real type.
        EXPECT_EQ(Docs_GetNameDocType(type, path.c_str()), c.graphic);
        EXPECT_EQ(type, c.type);
    }
    std::filesystem::remove(path);
    // Starting from a drawing type shows that a failed query resets the type and does not just
    // leave it alone.
    SysDocumentType type = sdt_Drawing;
    EXPECT_FALSE(Docs_GetNameDocType(type, nullptr));
    EXPECT_EQ(type, sdt_None);
    EXPECT_FALSE(Docs_GetNameDocType(type, path.c_str())); // gone: no type, no message
    EXPECT_EQ(type, sdt_None);
}

TEST_F(ViewApiTest, PaintingThroughTheInterface) {
    HDC display = CreateRecordingDC(DeviceKind::Display, 96, 96, 300, 200);
    PrView* view = nullptr;
    ASSERT_TRUE(View_Create(view, &doc, display, false));
    View_SetViewArea(view, TRect(0, 0, 300, 200));
    GDC gdc(display, GDC::NoAutoDelete);

    // A strict colour in force: drawn in colour mode 0, the strict colour asked for again after.
    SyVars::colorType = 3;
    // The strict colour and the colour mode set above are both global. Painting has to put them
    // back, which the checks after the call confirm.
    WantStrictColor(0x0000FF);
    EXPECT_TRUE(View_Paint(view, gdc, nullptr, nullptr, nullptr, nullptr));
    ASSERT_EQ(doc.colorTypes.size(), 1u);
    EXPECT_EQ(doc.colorTypes[0], 0);
    EXPECT_EQ(CacheStrictColor(), 0x0000FFu);
    EXPECT_EQ(SyVars::colorType, 3);
    EXPECT_EQ(view->colorType, OutObjectColor);
    // Cleared so that the metafile paint below does not run under the strict colour.
    WantStrictColor(NoStrictColor);

    // A metafile is drawn with the caller's drawing variables: none installed.
    HDC meta = CreateRecordingDC(DeviceKind::Metafile, 96, 96, 300, 200);
    GDC metaGdc(meta, GDC::NoAutoDelete);
    // Taken just before the paint. If View_Paint installed its own drawing variables for the
    // metafile, the depth noted inside the drawing would be greater.
    const int depth = SyVars::Depth();
    EXPECT_TRUE(View_Paint(view, metaGdc, nullptr, nullptr, nullptr, nullptr));
    // The vectors keep the entry of the display paint, so the metafile paint is entry 1.
    ASSERT_EQ(doc.depths.size(), 2u);
    EXPECT_EQ(doc.depths[1], depth);
    EXPECT_FALSE(velmar::win::RecordedCalls(meta).empty());
    EXPECT_EQ(view->GetHDC(), display); // the view's own device back
    // The view was created on the display context and holds it again after the metafile paint, so
    // it goes before that context is deleted.
    EXPECT_TRUE(View_Destroy(view));
    DeleteDC(meta);
    DeleteDC(display);
}

TEST_F(ViewApiTest, TextPiecesAndFragmentContainers) {
    // The font table and the starred group yield no text. Both \par and \line end a line, which
    // makes three lines, and the hexadecimal escape becomes the single byte E4.
    std::istringstream rtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}\\f0 Plate\\par "
                           "W\\'e4 \\{1\\}\\line end}");
    PArray<TeTextLine> lines;
    void* reader = nullptr;
    ASSERT_TRUE(View_RTFReaderCreate(reader, rtf, lines, nullptr, nullptr));
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(static_cast<TeRTFReader*>(reader)->IsGood());
    // The interface hands the reader out as an untyped pointer, so it must be cast back before the
    // delete for its destructor to run.
    delete static_cast<TeRTFReader*>(reader);
    ASSERT_EQ(lines.count, 3u);
    EXPECT_EQ(lines[0]->text, "Plate");
    EXPECT_EQ(lines[1]->text, "W\xe4 {1}");
    EXPECT_EQ(lines[2]->text, "end");

    TeBaseElmTextLine line{"old"};
    // The script is queued before the call because EditLineInDialog returns only when the dialog
    // has closed. Its result is the number of the button pressed: 1 stores the text, 2 drops it.
    velmar::owl::QueueDialogScript([](velmar::owl::DialogUser& u) {
        EXPECT_EQ(u.Text(101), "old");
        u.Type(101, "new");
        u.Press(1);
    });
    EXPECT_EQ(EditLineInDialog(nullptr, line), 1);
    EXPECT_EQ(line.text, "new");
    velmar::owl::QueueDialogScript([](velmar::owl::DialogUser& u) {
        u.Type(101, "lost");
        u.Press(2);
    });
    EXPECT_EQ(EditLineInDialog(nullptr, line), 2);
    EXPECT_EQ(line.text, "new");

    EXPECT_FALSE(View_FrgContainerIncDec(nullptr, true));
    void* loose = nullptr;
    ASSERT_TRUE(View_FrgContainerCreate(loose, &doc, true));
    auto* c = static_cast<MdFragmentsContainer*>(loose);
    EXPECT_EQ(c->flags & 1, 1);
    EXPECT_EQ(c->doc, &doc);
    EXPECT_TRUE(View_FrgContainerIncDec(c, true));
    EXPECT_TRUE(View_FrgContainerIncDec(c, true));
    EXPECT_TRUE(View_FrgContainerIncDec(c, false));
    // The count goes 0, 1, 2, 1. This container is in no bank, so the test deletes it itself.
    EXPECT_EQ(c->useCount, 1);
    delete c;

    // A container of the editor's bank is counted by the bank, which frees it with its last user.
    void* banked = nullptr;
    ASSERT_TRUE(View_FrgContainerCreate(banked, &doc, false));
    MdFragmentsBank& bank = DataBank::GetTeBank()->Fragments();
    bank.Add(static_cast<MdFragmentsContainer*>(banked));
    EXPECT_EQ(static_cast<MdFragmentsContainer*>(banked)->flags & 1, 0);
    EXPECT_TRUE(View_FrgContainerIncDec(banked, true));
    EXPECT_TRUE(bank.Holds(static_cast<MdFragmentsContainer*>(banked)));
    // The last user leaves here and the bank frees the container. The pointer is dangling from now
    // on, so only the bank is asked afterwards.
    EXPECT_TRUE(View_FrgContainerIncDec(banked, false));
    EXPECT_EQ(bank.Count(), 0u);
}

} // namespace
