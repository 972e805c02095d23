#pragma once

// The question before vector output: documents with TrueType text, and documents with raster
// images or colour fills, listed in two trees whose nodes show, when expanded, the object types
// that cause it. "&Не выводить" leaves them out (and reports the raster box), "В&ыводить" prints.
#include "hostapi/owl/SyDialog.h"
#include "hostapi/owl/TTreeWindow.h"
#include "pagescope/PrView.h"

class ExclusionDialog : public SiDialog {
public:
    ExclusionDialog(const PrView& view, const SArray<unsigned>& trueType, const SArray<unsigned>& raster, bool& answer);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

private:
    const PrView* view_;
    const SArray<unsigned>* trueType_;
    const SArray<unsigned>* raster_;
    bool* answer_;
    TTreeWindow* trueTypeTree_;
    TTreeWindow* rasterTree_;
    TCheckBox* rasterBox_;

    void AddNode(TTreeWindow& tree, unsigned index, bool expandable);
    LRESULT Expand(TTreeWindow& tree, NMHDR& header, bool trueTypeList);
    LRESULT ExpandTrueType(NMHDR& header) { return Expand(*trueTypeTree_, header, true); }
    LRESULT ExpandRaster(NMHDR& header) { return Expand(*rasterTree_, header, false); }
    void CmDoNotPrint();
};

// True when closed with "&Не выводить": the answer is then the raster box's state; otherwise the
// answer stays as the caller set it (a true answer ticks the box on entry).
VELMAR_EXPORT bool ShowExclusionDialog(const PrView& view, const SArray<unsigned>& trueType,
                                       const SArray<unsigned>& raster, bool& answer);
