#pragma once

// The two bars of the print preview: the status bar (document list, output-mode button, cursor
// step, scale) and the dynamic bar (X and Y of the current document's lower-left corner). They
// hold no layout state: the preview window writes its values into them, and a value the user
// enters goes back to the window as message 1557 (wParam the field id, lParam a pointer to the
// value). The cursor step is module-wide and lives here.
#include "hostapi/owl/ItEnvironment.h"
#include "hostapi/owl/ItParam.h"
#include "hostapi/owl/TControl.h"
#include "hostapi/owl/TValidator.h"

// Millimetres the arrow keys move and resize by, shared by every preview.
extern double cursorStep;

// What the bars share: the alias of the host box they stand in, the window that receives their
// values, and the entering of a value into a field as the host's field does it (range check,
// then message 1557 to the bar).
class GrPreviewBar : public ItControlBoxAlias {
public:
    GrPreviewBar(ItControlBoxHolder* holder, unsigned aliasId);
    ~GrPreviewBar() override;

    void DestroyGadgets() override;
    // The preview's bars keep the order of their fields.
    int CanCustomize() const override { return 0; }
    // The child of that id takes the activation; false when there is none.
    bool FocusField(unsigned id);
    // The user types a number into field id and confirms it (ItParam::Enter). False when there
    // is no such field, or it refused the text.
    bool Enter(unsigned id, const char* text);

protected:
    // The module the fields take their resources from: the box's, printout's when it has none.
    TModule* BoxModule() const;
    // Sends the value on to the receiver.
    void PassOn(unsigned id, double value);
    // The receiver takes the activation back.
    void GiveBackActivation();
    // Lays out the gadgets added, with the host's hints and printout's resources.
    void FinishLayout();
};

class GrPreviewStatBar : public GrPreviewBar {
public:
    static constexpr unsigned AliasId = 7103;
    explicit GrPreviewStatBar(ItControlBoxHolder* holder);

    ItParam* docField;
    TButton* modeButton;
    ItParam* stepField;
    ItParam* scaleField;
    bool clipped = true;

    // Document list, separator, output-mode button, separator, step, separator, scale, separator.
    void CreateGadgets() override;
    void ClearDocList();
    void PutDocName(const char* name);
    void SelectDoc(int index);
    // The user picks entry index of the document list.
    bool ChooseDoc(int index);
    void SetScale(double scale);
    double GetScale() const;
    void ShowStep();
    void SetOutputMode(bool enable, bool clipState);
    void SetClipState(bool state);

    bool Find(TEventInfo& info) override;
    LRESULT EvParamValue(WPARAM id, LPARAM value);
};

class GrPreviewDynaBar : public GrPreviewBar {
public:
    static constexpr unsigned AliasId = 7102;
    explicit GrPreviewDynaBar(ItControlBoxHolder* holder);

    ItNeighbourProtectParam* xField;
    ItNeighbourProtectParam* yField;

    // X, a separator of 2, Y.
    void CreateGadgets() override;
    double GetX() const;
    double GetY() const;
    void SetXY(double x, double y);

    bool Find(TEventInfo& info) override;
    LRESULT EvParamValue(WPARAM id, LPARAM value);
};
