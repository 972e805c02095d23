#pragma once

// The fit-scale dialog (7560): the scale of one document found from how many sheets it should
// cover across and down, or the sheets it covers from a scale. The three values follow each other
// as the user edits any of them; the total shows the whole sheets needed.
#include "hostapi/owl/SyDialog.h"
#include "pagescope/DocChars.h"

#include <string>

class OutScaleDialog : public SiDialog {
public:
    // pageW and pageH: the printer's page; result: where OK stores the scale (also the start
    // value); barBox: the status bar's scale box, whose list the dialog shares, or null.
    OutScaleDialog(TWindow* parent, double pageW, double pageH, double* result, DocInfo* rec, TComboBox* barBox);

    void SetupWindow() override;
    bool CanClose() override;
    bool Find(TEventInfo& info) override;

    double Across() const { return across; }
    double Down() const { return down; }
    double Scale() const { return scale; }

private:
    double pageW, pageH;
    double docW, docH;
    double scale;
    double across, down;
    double* result;
    TComboBox* barBox;
    DocInfo* rec;
    bool live = true;
    TStatic* nameText;
    TEdit* acrossEdit;
    TUpDown* acrossSpin;
    TEdit* downEdit;
    TUpDown* downSpin;
    TComboBox* scaleBox;
    TStatic* totalText;
    short acrossPos = 1, downPos = 1, scaleIndex = -1;

    static double ClampValue(unsigned id, double v);
    // Whether the text, blanks at its end cut, is a number from its first character to its last.
    static bool ParseNumber(const std::string& text, double& value);
    bool FindScale(double s, int& index) const;
    void SetValue(unsigned id, double v);
    void Recalc(unsigned from);
    void ShowTotal();

    void AcrossChanged();
    void DownChanged();
    void ScaleChosen();
    void EvVScroll(UINT code, UINT pos, HWND spin);
};

// Runs the fit-scale dialog on a record; true on OK, the scale then holding the new scale.
bool RunFitScale(double* scale, DocInfo* rec, TComboBox* barBox, double pageW, double pageH);
