#pragma once

// The output options of printing (host option section 12020): snapping of dragged documents to
// sheet nodes and to each other's corners. One instance lives with the module.
#include "hostapi/platform/ItOptionContainer.h"

constexpr unsigned PrintOptSection = 12020;

class PrintOpt : public ItOptionContainer {
public:
    static PrintOpt& opt();

    PrintOpt();
    // Every item back to its default (test fixtures).
    void Reset();

    ItBOOLCfg snapToNodes;      // 12046: a dragged document snaps a corner to a sheet node
    ItCfg_<int> snapPercent;    // 12047: snap range, percent of the smaller page side (1..50)
    ItBOOLCfg snapToCorners;    // 12048: the guaranteed distance applies between documents
    ItCfg_<int> guaranteedGap;  // 12049: that distance, mm (0..50)
    EndContainer endMarker;

    // The gap between documents placed side by side or snapped corner to corner: the guaranteed
    // distance when snap to corners is on, else 0.
    double Gap() const { return snapToCorners.Value() ? guaranteedGap.Value() : 0.0; }
};
