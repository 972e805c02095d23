/*
 * Ties three values together: the sheets across, the sheets down and the scale. Whichever one the
 * user edits, its handler stores it and Recalc works out the other two through SetValue, which
 * clamps a value and writes it to its control. Writing to a control raises the same notifications
 * as typing, so the live flag is switched off meanwhile and the handlers return at once. The
 * result and the status bar's box are updated in CanClose.
 */
#include "printout/OutScaleDialog.h"

#include "hostapi/owl/FileDialog.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"
#include "printout/PreviewLayout.h"
#include "printout/PreviewResources.h"
#include "printout/PrintResources.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned AcrossId = 111, AcrossSpinId = 112, DownId = 121, DownSpinId = 122, ScaleId = 130;

std::string Formatted(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

} // namespace

// Starts from the record's scale and stores it in *result at once, whatever that held before. The
// sheet counts follow from it: a document 420 wide at scale 1 on a page 210 wide covers 420 * 1 /
// 210 = 2 sheets.
OutScaleDialog::OutScaleDialog(TWindow* parent, double pw, double ph, double* res, DocInfo* record, TComboBox* bar)
    : SiDialog(parent, preview::DialogFitScale, PrintModule()), pageW(pw), pageH(ph), result(res), barBox(bar),
      rec(record) {
    *result = rec->scale;
    scale = rec->scale;
    const MbRect& r = rec->activeRect();
    docW = r.GetWidth(), docH = r.GetHeight();
    // An odd number of quarter turns lays the document on its side, so its width and height change
    // places.
    if (rec->quarterTurns & 1) std::swap(docW, docH);
    across = docW * scale / pageW;
    down = scale * docH / pageH;
    nameText = new TStatic(this, 101, nullptr, PrintModule());
    acrossEdit = new TEdit(this, AcrossId, nullptr, 0, PrintModule());
    acrossEdit->SetValidator(new ItLowRangeValidator(0.01, 100));
    acrossSpin = new TUpDown(this, AcrossSpinId, nullptr, PrintModule());
    downEdit = new TEdit(this, DownId, nullptr, 0, PrintModule());
    downEdit->SetValidator(new ItLowRangeValidator(0.01, 100));
    downSpin = new TUpDown(this, DownSpinId, nullptr, PrintModule());
    scaleBox = new TComboBox(this, ScaleId, 50, PrintModule());
    scaleBox->SetValidator(new ItLowRangeValidator(0.000001, 1000000));
    totalText = new TStatic(this, 140, nullptr, PrintModule());
}

double OutScaleDialog::ClampValue(unsigned id, double v) {
    return id == ScaleId ? std::clamp(v, 0.000001, 1000000.0) : std::clamp(v, 0.01, 100.0);
}

// The value may be written even when the result is false: "12x" stores 12 and fails. Callers must
// use it only after true. Infinity and NaN are refused too.
bool OutScaleDialog::ParseNumber(const std::string& text, double& value) {
    std::string t = text;
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    if (t.empty()) return false;
    char* end = nullptr;
    value = std::strtod(t.c_str(), &end);
    return end && *end == '\0' && std::isfinite(value);
}

bool OutScaleDialog::FindScale(double s, int& index) const {
    const std::string text = preview::FormatScale(s);
    const int n = scaleBox->GetCount();
    for (index = 0; index < n; ++index) {
        double v = 0;
        const std::string entry = scaleBox->GetString(index);
        // The first larger entry is where the scale belongs.
        if (ParseNumber(entry, v) && v > s) return false;
        if (entry == text) return true;
    }
    return false;
}

void OutScaleDialog::SetValue(unsigned id, double v) {
    switch (id) {
    case AcrossId:
    case DownId: {
        double& value = id == AcrossId ? across : down;
        value = ClampValue(id, v);
        // The spin control takes whole numbers, so 2.75 sheets show as "2.75" in the field with
        // the spin at 2. The position is remembered because EvVScroll measures the next step from
        // it.
        const short pos = short(std::clamp(std::floor(value), 1.0, 100.0));
        (id == AcrossId ? acrossPos : downPos) = pos;
        (id == AcrossId ? acrossSpin : downSpin)->SetPos(pos);
        (id == AcrossId ? acrossEdit : downEdit)->SetText(Formatted("%.2f", value).c_str());
        break;
    }
    case ScaleId: {
        scale = ClampValue(id, v);
        int index = 0;
        const std::string text = preview::FormatScale(scale);
        // A scale missing from the list is added to it, so the list grows with the scales used.
        if (!FindScale(scale, index)) scaleBox->InsertString(text.c_str(), index);
        scaleBox->SetSelIndex(index);
        scaleIndex = short(index);
        scaleBox->SetText(text.c_str());
        break;
    }
    default:
        break;
    }
}

// Leaves the field being edited alone, so typing is not disturbed. The scale has to come first,
// since the other count is derived from it. With a document of 420 x 297 on a page of 210 x 297, 3
// sheets across give 3 * 210 / 420 = 1.5, and down becomes 297 * 1.5 / 297 = 1.5.
void OutScaleDialog::Recalc(unsigned from) {
    const bool wasLive = live;
    live = false;
    switch (from) {
    case AcrossId:
        SetValue(ScaleId, across * pageW / docW);
        SetValue(DownId, docH * scale / pageH);
        break;
    case DownId:
        SetValue(ScaleId, down * pageH / docH);
        SetValue(AcrossId, docW * scale / pageW);
        break;
    default:
        SetValue(AcrossId, docW * scale / pageW);
        SetValue(DownId, docH * scale / pageH);
        break;
    }
    ShowTotal();
    live = wasLive;
}

void OutScaleDialog::ShowTotal() {
    // A partly covered sheet is still a whole sheet of paper: 2.1 by 1 shows "3 x 1 = 3". The
    // clamp is needed because a count typed by the user is stored as it was entered.
    const int a = int(std::ceil(ClampValue(AcrossId, across))), b = int(std::ceil(ClampValue(DownId, down)));
    char text[64];
    std::snprintf(text, sizeof text, "%d x %d = %d", a, b, a * b);
    totalText->SetText(text);
}

void OutScaleDialog::SetupWindow() {
    SiDialog::SetupWindow();
    CompressPath(rec->name, nameText, true);
    // Filling the fields below would otherwise set off the change handlers before all values are
    // in place.
    live = false;
    if (barBox) {
        for (int i = 0; i < barBox->GetCount(); ++i) scaleBox->AddString(barBox->GetString(i).c_str());
        scaleBox->SetSelIndex(barBox->GetSelIndex());
        scaleBox->SetText(barBox->GetText().c_str());
    } else {
        for (const std::string& entry : PrintModule()->FindRcTexts(preview::CmFieldScale))
            scaleBox->AddString(entry.c_str());
        scaleBox->SetText(Formatted("%.3f", *result).c_str());
    }
    acrossSpin->SetRange(1, 100);
    downSpin->SetRange(1, 100);
    SetValue(AcrossId, across);
    SetValue(DownId, down);
    // Comes after the list is filled, since SetValue looks for the scale's place in it.
    SetValue(ScaleId, scale);
    ShowTotal();
    live = true;
}

void OutScaleDialog::AcrossChanged() {
    double v = 0;
    if (!live || !ParseNumber(acrossEdit->GetText(), v)) return;
    across = v;
    Recalc(AcrossId);
}

void OutScaleDialog::DownChanged() {
    double v = 0;
    if (!live || !ParseNumber(downEdit->GetText(), v)) return;
    down = v;
    Recalc(DownId);
}

// Takes the selected list entry, not the text of the edit part, and does nothing when no entry is
// selected.
void OutScaleDialog::ScaleChosen() {
    double v = 0;
    const int sel = scaleBox->GetSelIndex();
    if (!live || sel < 0 || !ParseNumber(scaleBox->GetString(sel), v)) return;
    scale = v;
    Recalc(ScaleId);
}

// Turns a move of either spin into a step to the next whole number of sheets. The spin's new
// position is compared with the remembered one to get the direction and size of the step.
void OutScaleDialog::EvVScroll(UINT code, UINT pos, HWND spin) {
    if (code != SB_THUMBPOSITION) return;
    const bool isAcross = spin == acrossSpin->GetHandle();
    double value = isAcross ? across : down;
    int delta = int(short(pos)) - (isAcross ? acrossPos : downPos);
    if (value - std::floor(value) > 0.001) {
        value = std::floor(value);
        // Cutting off the fraction is already the step down. From 2.75, up gives 2 + 1 = 3, while
        // down gives 2 - 1 + 1 = 2, not 1.
        if (delta < 0) ++delta;
    }
    const double next = value + delta;
    if (next < 1 || next > 100) return;
    const unsigned id = isAcross ? AcrossId : DownId;
    const bool wasLive = live;
    live = false;
    SetValue(id, next);
    live = wasLive;
    Recalc(id);
}

bool OutScaleDialog::CanClose() {
    if (!SiDialog::CanClose()) return false;
    // A scale typed into the box without choosing it from the list counts as well.
    double typed = 0;
    // The formatted texts are compared, so a scale with more digits than the box shows is not
    // replaced by its rounded display.
    if (ParseNumber(scaleBox->GetText(), typed) && preview::FormatScale(typed) != preview::FormatScale(scale)) {
        live = false;
        SetValue(ScaleId, typed);
        live = true;
    }
    if (barBox) {
        // Hands the list back with the scales added here, after the typed one has found its place
        // in it.
        barBox->ClearList();
        for (int i = 0; i < scaleBox->GetCount(); ++i) barBox->AddString(scaleBox->GetString(i).c_str());
        barBox->SetSelIndex(scaleBox->GetSelIndex());
    }
    if (std::fabs(scale - *result) > 0.000001) {
        *result = scale;
        if (barBox) barBox->SetText(preview::FormatScale(scale).c_str());
    }
    return true;
}

bool OutScaleDialog::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<OutScaleDialog> table{
        EvScroll(WM_VSCROLL, &OutScaleDialog::EvVScroll),
        EvChildNotify(AcrossId, EN_CHANGE, &OutScaleDialog::AcrossChanged),
        EvChildNotify(DownId, EN_CHANGE, &OutScaleDialog::DownChanged),
        EvChildNotify(ScaleId, CBN_SELENDOK, &OutScaleDialog::ScaleChosen),
        EvChildNotify(ScaleId, CBN_CLOSEUP, &OutScaleDialog::ScaleChosen)};
    return table.Find(*this, info) || SiDialog::Find(info);
}

// *scale is set to the record's scale even if the user cancels, because the constructor stores it
// there.
bool RunFitScale(double* scale, DocInfo* rec, TComboBox* barBox, double pageW, double pageH) {
    OutScaleDialog dialog(GetMainWindow(), pageW, pageH, scale, rec, barBox);
    return dialog.Execute() == IDOK;
}
