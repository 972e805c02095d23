/*
 * Asks whether to leave the listed documents out, showing them in two trees and reading back one
 * check box. ShowExclusionDialog runs the dialog modally; SetupWindow makes one node per listed
 * record, and a node's object types are looked up only when it is first expanded. The dialog keeps
 * pointers to the caller's view, index arrays and answer, so these must stay alive and unchanged
 * until it closes.
 */
#include "pagescope/ExclusionDialog.h"

#include "hostapi/platform/MessageBox.h"
#include "pagescope/GrFilterDialog.h"
#include "pagescope/PageScopeResources.h"

#include <string>

namespace {

constexpr unsigned ExclusionDialogId = 7200;
constexpr int TrueTypeTreeId = 201;
constexpr int RasterTreeId = 202;
constexpr int RasterBoxId = 203;
// High half of a node's data: its children have been made.
constexpr std::uintptr_t ChildrenMade = 0x10000;

// A text that is not found gives an empty string, since a std::string must not be built from null.
std::string TypeName(unsigned type) {
    const char* text = FindResourceText(ViewModule(), ObjectTypeNames + type);
    return text ? text : "";
}

} // namespace

ExclusionDialog::ExclusionDialog(const PrView& view, const SArray<unsigned>& trueType, const SArray<unsigned>& raster,
                                 bool& answer)
    : SiDialog(nullptr, ExclusionDialogId, ViewModule()), view_(&view), trueType_(&trueType), raster_(&raster),
      answer_(&answer), trueTypeTree_(new TTreeWindow(this, TrueTypeTreeId)),
      rasterTree_(new TTreeWindow(this, RasterTreeId)), rasterBox_(new TCheckBox(this, RasterBoxId)) {}

// The node's data keeps the record's index in its low 16 bits, which leaves the higher ones for
// the ChildrenMade mark. An expandable node gets one blank child, because a tree shows the expand
// button only for a node with children.
void ExclusionDialog::AddNode(TTreeWindow& tree, unsigned index, bool expandable) {
    const char* name = view_->docs[index].name;
    const HTREEITEM node = tree.InsertItem(TVI_ROOT, (std::string(name ? name : "") + "   ").c_str());
    tree.SetItemData(node, index & 0xFFFF);
    if (expandable) tree.InsertItem(node, "");
}

void ExclusionDialog::SetupWindow() {
    SiDialog::SetupWindow();
    for (uint32_t i = 0; i < trueType_->count; ++i) AddNode(*trueTypeTree_, (*trueType_)[i], true);
    for (uint32_t i = 0; i < raster_->count; ++i) {
        const VelmarDocument* doc = view_->docs[(*raster_)[i]].doc;
        const SysDocumentType type = doc ? doc->DocType() : sdt_None;
        // 3D models offer no list of object types.
        AddNode(*rasterTree_, (*raster_)[i], type != sdt_Part && type != sdt_Assembly);
    }
    if (*answer_) rasterBox_->SetCheck(BF_CHECKED);
}

// Fills a node on its first expansion only: for record 5 the data goes from 5 to 0x10005, and the
// bit above the low 16 makes later calls return at once. The result 0 lets the tree go on
// expanding.
LRESULT ExclusionDialog::Expand(TTreeWindow& tree, NMHDR& header, bool trueTypeList) {
    auto& record = reinterpret_cast<NMTREEVIEW&>(header);
    if (record.action != TVE_EXPAND) return 0;
    const HTREEITEM node = record.itemNew;
    std::uintptr_t data = tree.GetItemData(node);
    if (data & ~std::uintptr_t(0xFFFF)) return 0;
    tree.SetItemData(node, data | ChildrenMade);
    SArray<unsigned> types(0, 8);
    const DocInfo& rec = view_->docs[unsigned(data & 0xFFFF)];
    rec.HasRasterObjects(view_->GetFilter(), trueTypeList ? &types : nullptr, trueTypeList ? nullptr : &types);
    // The blank child takes the first type and the others are added after it; when no type is
    // found it stays blank.
    if (types.count >= 1) {
        tree.SetItemText(tree.GetChild(node), TypeName(types[0]).c_str());
        for (uint32_t i = 1; i < types.count; ++i) tree.InsertItem(node, TypeName(types[i]).c_str());
    }
    return 0;
}

bool ExclusionDialog::Find(TEventInfo& info) {
    static const TResponseTable<ExclusionDialog> table{
        velmar::owl::EvNotify(TrueTypeTreeId, TVN_ITEMEXPANDING, &ExclusionDialog::ExpandTrueType),
        velmar::owl::EvNotify(RasterTreeId, TVN_ITEMEXPANDING, &ExclusionDialog::ExpandRaster),
        velmar::owl::EvCommand(IDOK, &ExclusionDialog::CmDoNotPrint),
    };
    return table.Find(*this, info) || SiDialog::Find(info);
}

void ExclusionDialog::CmDoNotPrint() {
    *answer_ = rasterBox_->GetCheck() == BF_CHECKED;
    TDialog::CmOk();
}

bool ShowExclusionDialog(const PrView& view, const SArray<unsigned>& trueType, const SArray<unsigned>& raster,
                         bool& answer) {
    ExclusionDialog dialog(view, trueType, raster, answer);
    return dialog.Execute() == IDOK;
}
