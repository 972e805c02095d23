/*
 * Lets the user edit an output filter through a tree of rows and four check boxes. The rows table
 * ties the parts together: the shared items and texts use the same index, and Get and Set turn a
 * row into a query or a change of the filter. The constructor loads the filter into the items, the
 * user changes the items and boxes, and Apply writes them back and hands the filter on. The items
 * are module-wide state that the constructor fills anew, while the filter being edited is the
 * dialog's own copy.
 */
#include "pagescope/GrFilterDialog.h"

#include "hostapi/owl/ItFrame.h"
#include "hostapi/platform/LastError.h"
#include "hostapi/platform/MessageBox.h"
#include "pagescope/GrViewWindow.h"
#include "pagescope/PageScopeResources.h"

#include <cstring>

namespace {

constexpr int TreeId = 101;
constexpr int AllObjectsId = 102;
constexpr int FiltersOffId = 105;
constexpr int ApplyId = 106;
constexpr int TextFramesId = 7970;
constexpr int RasterFramesId = 7971;
constexpr int MacrosId = 7972;
constexpr unsigned PageTitle = 7966;
constexpr unsigned PageGroup = 7989;

using R = FilterRow;

// The tree in display order. Types 1, 17 and 40-49 and style 8 have no row: the filter keeps
// whatever state they have.
const FilterRow rows[FilterRowCount] = {
    {7968, 1, R::Switch, GrFilter::HiddenViews},
    {7969, 1, R::Switch, GrFilter::HiddenLayers},
    {7973, 1, R::Group, 0},
    {7974, 2, R::Switch, GrFilter::InsideFrame},
    {7975, 2, R::Switch, GrFilter::OutsideFrame},
    {5105, 2, R::Switch, GrFilter::Stamp},
    {5107, 2, R::Switch, GrFilter::TechnicalDemand},
    {5106, 2, R::Switch, GrFilter::Roughness},
    {5108, 2, R::Switch, GrFilter::SpecOnSheet},
    {7978, 1, R::Group, 0},
    {0, 2, R::Type, 0},
    {7979, 2, R::Group, 0},
    {0, 3, R::Type, 2},
    {0, 3, R::Type, 3},
    {0, 3, R::Type, 4},
    {0, 3, R::Type, 5},
    {0, 3, R::Type, 6},
    {0, 3, R::Type, 7},
    {0, 3, R::Type, 8},
    {0, 3, R::Type, 9},
    {0, 3, R::Type, 11},
    {0, 3, R::Type, 12},
    {0, 2, R::Type, 10},
    {0, 2, R::Type, 37},
    {0, 2, R::Type, 16},
    {0, 2, R::Type, 29},
    {0, 2, R::Type, 39},
    {7980, 1, R::Group, 0},
    {0, 2, R::Type, 13},
    {0, 2, R::Type, 14},
    {7981, 1, R::Group, 0},
    {0, 2, R::Type, 15},
    {7982, 2, R::Group, 0},
    {0, 3, R::Type, 18},
    {0, 3, R::Type, 19},
    {0, 3, R::Type, 20},
    {0, 3, R::Type, 21},
    {0, 3, R::Type, 22},
    {0, 3, R::Type, 23},
    {0, 3, R::Type, 24},
    {0, 3, R::Type, 25},
    {0, 3, R::Type, 38},
    {0, 2, R::Type, 26},
    {0, 2, R::Type, 27},
    {7983, 2, R::Group, 0},
    {0, 3, R::Type, 28},
    {0, 3, R::Type, 34},
    {7984, 2, R::Group, 0},
    {0, 3, R::Type, 30},
    {0, 3, R::Type, 31},
    {0, 3, R::Type, 32},
    {0, 3, R::Type, 33},
    {7985, 2, R::Group, 0},
    {0, 3, R::Type, 35},
    {0, 3, R::Type, 36},
    {7986, 1, R::Group, 0},
    {7987, 2, R::Switch, GrFilter::UserStyles},
    {0, 2, R::Style, 0},
    {0, 2, R::Style, 1},
    {0, 2, R::Style, 2},
    {0, 2, R::Style, 3},
    {0, 2, R::Style, 4},
    {0, 2, R::Style, 5},
    {0, 2, R::Style, 6},
    {0, 2, R::Style, 7},
    {0, 2, R::Style, 9},
};

// Reads a row's state through the query that fits its kind, so a Type row with number 2 asks
// IsType(2). A group has no state of its own and gives false.
bool Get(const FilterRow& row, const GrFilter& f) {
    switch (row.kind) {
    case R::Type: return f.IsType(row.number);
    case R::Style: return f.IsStyle(WsStyleId(row.number));
    case R::Switch: return f.Switch(std::uint16_t(row.number));
    case R::Group: break;
    }
    return false;
}

// The counterpart of Get; the two must handle the same kinds, or a row would show one state and
// store another. Groups change nothing.
void Set(const FilterRow& row, GrFilter& f, bool on) {
    switch (row.kind) {
    case R::Type: f.EnableType(row.number, on); break;
    case R::Style: f.EnableStyle(WsStyleId(row.number), on); break;
    case R::Switch: f.SetSwitch(std::uint16_t(row.number), on); break;
    case R::Group: break;
    }
}

// A settings page has no layout, so its dialog starts from the global view options and Apply skips
// the layout step.
SyDialog* MakeSettingsPage(void*) {
    return new GrFilterDialog(nullptr, nullptr);
}

} // namespace

const FilterRow* FilterRows() {
    return rows;
}

// The page's title and group are read through ViewModule() here, so the resource module has to be
// made before this object.
FilterDialogItems::FilterDialogItems()
    : entry(MakeSettingsPage, FindResourceText(ViewModule(), PageTitle), FindResourceText(ViewModule(), PageGroup),
            false) {
    SsSet::sysSet.Add(&entry);
}

// The host's list was given the address of a member, so the entry has to leave the list before the
// member goes.
FilterDialogItems::~FilterDialogItems() {
    SsSet::sysSet.Remove(&entry);
}

// Makes the texts once; later calls return at the flag.
void FilterDialogItems::MakeTexts() {
    if (!textsToMake) return;
    for (int i = 0; i < FilterRowCount; ++i) {
        const FilterRow& row = rows[i];
        const char* text = nullptr;
        // Styles are named by the style bank. Types, and rows without a text number, use 5060 plus
        // their number, so type 2 takes string 5062. Groups and switches use their own text
        // number.
        if (row.kind == R::Style) text = GrCurveStylesBank::Get().Name(row.number);
        else if (row.kind == R::Type || !row.text) text = FindResourceText(ViewModule(), ObjectTypeNames + row.number);
        else text = FindResourceText(ViewModule(), row.text);
        // strnewdup gives an empty text for null, so a name that is not found still leaves the row
        // with a valid text.
        texts[i].reset(strnewdup(text));
    }
    textsToMake = false;
}

// Copies the starting filter from the layout or, without one, from the global options. If the
// source has no filter to give, the member's initial filter stays. The items get their text, level
// and state before the check list is built on them.
GrFilterDialog::GrFilterDialog(TWindow* parent, PrView* view)
    : SyDialog(parent, 7958, ViewModule()), layout(view), tree(nullptr), textFrames_(new TCheckBox(this, TextFramesId)),
      rasterFrames_(new TCheckBox(this, RasterFramesId)), macros_(new TCheckBox(this, MacrosId)),
      off_(new TCheckBox(this, FiltersOffId)) {
    if (layout) {
        if (layout->GetFilter()) filter = *layout->GetFilter();
    } else if (ViewOpt* options = ViewOpt::GetOpt(GlobalViewOptions)) {
        filter = *options->GetFilter();
    }
    filtersOff = filter.offState != 0;
    FilterDialogItems& shared = FilterItems();
    shared.MakeTexts();
    // The tree shows the real states, whatever the off switch says.
    const std::uint8_t off = filter.offState;
    filter.offState = 0;
    for (int i = 0; i < FilterRowCount; ++i) {
        ItCheckListItem& item = shared.items[i];
        item.SetText(shared.texts[i].get());
        item.level = rows[i].level;
        // Groups have no bit in the filter, so no state is set for them here.
        if (rows[i].kind != R::Group) item.SetChecked(Get(rows[i], filter));
    }
    // The off state was cleared only for reading the rows and goes back into the copy now.
    filter.offState = off;
    tree = new ItCheckList(this, TreeId, shared.items, FilterRowCount, AllObjectsId, nullptr);
}

int GrFilterDialog::Execute() {
    const int result = SyDialog::Execute();
    return result < 0 && GetLastError() != 0 ? 0 : result;
}

// The check boxes are set here and not in the constructor, because their windows exist only after
// the base class has set the dialog up.
void GrFilterDialog::SetupWindow() {
    SyDialog::SetupWindow();
    if (positionFlag) SetDialogPosition(true);
    textFrames_->SetCheck(filter.flags & GrFilter::TextAsFrame ? BF_CHECKED : BF_UNCHECKED);
    rasterFrames_->SetCheck(filter.flags & GrFilter::RasterAsFrame ? BF_CHECKED : BF_UNCHECKED);
    macros_->SetCheck(filter.flags & GrFilter::MacroAndInserts ? BF_CHECKED : BF_UNCHECKED);
    off_->SetCheck(filtersOff ? BF_CHECKED : BF_UNCHECKED);
    EnableTree();
}

// With filtering off, the tree and the box for all objects are disabled but keep their states, so
// they come back as they were.
void GrFilterDialog::EnableTree() {
    tree->EnableWindow(!filtersOff);
    if (TControl* all = GetControl(AllObjectsId)) all->EnableWindow(!filtersOff);
}

bool GrFilterDialog::Find(TEventInfo& info) {
    static const TResponseTable<GrFilterDialog> table{
        velmar::owl::EvCommand(IDOK, &GrFilterDialog::CmOk),
        velmar::owl::EvCommand(ApplyId, &GrFilterDialog::CmApply),
        velmar::owl::EvCommand(FiltersOffId, &GrFilterDialog::CmFiltersOff),
        velmar::owl::EvCommand(AllObjectsId, &GrFilterDialog::CmAllObjects),
    };
    return table.Find(*this, info) || SyDialog::Find(info);
}

// The off state works as a counter here: clearing the box takes one from it and stops at 0. Apply
// later settles it by the box alone.
void GrFilterDialog::CmFiltersOff() {
    filtersOff = off_->GetCheck() == BF_CHECKED;
    if (filtersOff) filter.SwitchOff();
    else if (filter.offState != 0) --filter.offState;
    EnableTree();
}

void GrFilterDialog::CmAllObjects() {
    tree->CheckNotifycation();
}

// Apply reads the check boxes, so it has to run before the base class closes the dialog.
void GrFilterDialog::CmOk() {
    Apply();
    TDialog::CmOk();
}

void GrFilterDialog::CmApply() {
    Apply();
}

bool GrFilterDialog::SetupPageApply() {
    Apply();
    return true;
}

// Brings the dialog's copy up to date first, the off state, then rows, then boxes, and only then
// passes it on. The layout, when there is one, takes the filter before the view window is told and
// repainted.
void GrFilterDialog::Apply() {
    // The off state follows the box the user sees at every apply: a filter stored after an earlier
    // apply in the same dialog never has filtering on while the box says off.
    if (off_->GetCheck() == BF_CHECKED) {
        if (filter.offState == 0) filter.SwitchOff();
    } else {
        filter.offState = 0;
    }
    const FilterDialogItems& shared = FilterItems();
    for (int i = 0; i < FilterRowCount; ++i)
        if (rows[i].kind != R::Group) Set(rows[i], filter, shared.items[i].IsChecked());
    filter.SetSwitch(GrFilter::TextAsFrame, textFrames_->GetCheck() == BF_CHECKED);
    filter.SetSwitch(GrFilter::RasterAsFrame, rasterFrames_->GetCheck() == BF_CHECKED);
    filter.SetSwitch(GrFilter::MacroAndInserts, macros_->GetCheck() == BF_CHECKED);
    // The layout compares the filter with its own and recalculates only when they differ, so
    // applying twice costs little.
    if (layout) layout->SetFilter(&filter);
    if (ItFrame* main = GetItMainWindow())
        if (auto* view = dynamic_cast<GrViewWindow*>(main->GetActiveWorkWindow())) {
            view->UpdateFilter();
            ::InvalidateRect(view->GetHandle(), nullptr, true);
        }
    if (ViewOpt* options = ViewOpt::GetOpt(GlobalViewOptions)) options->SetFilter(&filter);
    ::InvalidateRect(GetParent(), nullptr, true);
    // Only the dialog's copy is reset, after the filter has been handed out; the next apply takes
    // the off state from the box again.
    filter.offState = 0;
}

bool RunFilterDialog(PrView& layout) {
    GrFilterDialog dialog(nullptr, &layout);
    return dialog.Execute() == IDOK;
}
