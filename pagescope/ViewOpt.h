#pragma once

// The view and output options of the page view, kept in the host's option system (section
// 12020) so that they persist: colour mode, thin lines, raster discreteness, paper mode, free
// rotation of 3D models and the output filter. One instance, ViewOpt::opt, lives with the module.
#include "hostapi/platform/ItOptionContainer.h"
#include "hostapi/win/GrFilter.h"
#include "shared/export.h"

enum ViewOptKind { GlobalViewOptions = 0 };

constexpr unsigned ViewOptSection = 12020;
// Sent to the host's main window when the output filter is stored.
constexpr unsigned WM_FILTERCHANGED = 1538;

class VELMAR_EXPORT ViewOpt : public ItOptionContainer {
public:
    // An unsigned 32-bit item whose default depends on its key.
    class PrUint32CfgItem : public ItCfg_<unsigned long> {
    public:
        using ItCfg_<unsigned long>::ItCfg_;
        void GetDefaultValue() override;
    };

    static ViewOpt opt;

    ViewOpt();
    ~ViewOpt() override;

    static ViewOpt* GetOpt(ViewOptKind kind);
    // Every item back to its default and the filter not yet built (test fixtures).
    void Reset();

    ItCfg_<int>& GetColorTypOut() { return colorTypeItem; }
    ItBOOLCfg& OnlyThinLine() { return thinLineItem; }
    ItCfg_<int>& GetRasterDiskrete() { return rasterDiscreteItem; }
    ItBOOLCfg& GetPaperMode() { return paperModeItem; }
    ItBOOLCfg& GetFreeRotate3D() { return freeRotate3DItem; }

    // The filter, built from the items on the first call.
    GrFilter* GetFilter();
    // Stores a filter (or none) into the items and the filter, and tells the main window.
    void SetFilter(const GrFilter* f);

    bool filterBuilt = false;
    GrFilter filter{nullptr, nullptr, 0};
    ItCfg_<int> colorTypeItem;
    ItBOOLCfg thinLineItem;
    ItCfg_<int> rasterDiscreteItem;
    ItBOOLCfg paperModeItem;
    ItCfg_<int> filterModeItem;
    PrUint32CfgItem filterFlagsItem;
    PrUint32CfgItem lowTypesItem;
    PrUint32CfgItem highTypesItem;
    PrUint32CfgItem curveStylesItem;
    ItBOOLCfg freeRotate3DItem;
    EndContainer endMarker;
};
