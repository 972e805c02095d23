#pragma once

// The output-settings dialog (7500): copies, output to a file, colour, thin lines, the model output
// accuracy, and the preview's snapping of documents to sheet nodes and to each other's corners.
#include "hostapi/owl/SyDialog.h"
#include "pagescope/PrView.h"
#include "shared/export.h"

class GrPrinter;

class OutSetupDialog : public SiDialog {
public:
    OutSetupDialog(TWindow* parent, GrPrinter* printer, bool* snapNodes, unsigned char* snapPercent);

    bool portIsFile;
    bool toFile;
    int colour;
    bool thin;
    int accuracy = 4;
    int copies;
    bool collate;
    bool* snapNodes;
    unsigned char* snapPercent;

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

private:
    TCheckBox* fileBox;
    TCheckBox* collateBox;
    TCheckBox* thinBox;
    TCheckBox* snapNodesBox;
    TCheckBox* snapCornersBox;
    ItUpDownEdit* copiesEdit;
    ItUpDownEdit* snapEdit;
    ItUpDownEdit* gapEdit;
    TComboBox* colourBox;
    THSlider* accuracySlider;
    TStatic* accurateIcon;
    TStatic* roughIcon;

    void CopiesChanged();
    void SnapNodesClicked();
    void SnapCornersClicked();
    void CmOk();
};

// Runs the output-settings dialog for the current printer on a layout, with the preview's copies
// of the two node-snap values; true when the colour type or the thin-line flag changed.
VELMAR_EXPORT bool OutputSettings(PrView& view, bool& snapNodes, unsigned char& snapPercent);
