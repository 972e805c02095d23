#include "printout/GrPreviewStatBar.h"

#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"
#include "printout/PreviewResources.h"
#include "printout/PrintResources.h"

#include <cstdio>
#include <cstdlib>

double cursorStep = 5.0;

namespace {

std::string Formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

double NumberOf(const std::string& text) {
    double v = 0;
    return ItLowRangeValidator::ParseNumber(text.c_str(), v) ? v : 0;
}

TComboBox* MakeCombo(TWindow* parent, unsigned id, DWORD style, const std::vector<const char*>* list) {
    auto* box = new TComboBox(parent, int(id), 0, PrintModule());
    box->Attr.Style = (box->Attr.Style & ~DWORD(3)) | style;
    if (list)
        for (const char* entry : *list) box->AddString(entry);
    return box;
}

} // namespace

GrPreviewBar::GrPreviewBar(TWindow* parent, TWindow* receiver) : TWindow(parent, nullptr, PrintModule()), receiver_(receiver) {}

bool GrPreviewBar::FocusField(unsigned id) {
    TWindow* child = ChildWithId(int(id));
    if (!child) return false;
    child->SetFocus();
    return true;
}

bool GrPreviewBar::Enter(unsigned id, const char* text) {
    auto* control = dynamic_cast<TControl*>(ChildWithId(int(id)));
    double value = 0;
    if (!control || !text || !ItLowRangeValidator::ParseNumber(text, value)) return false;
    if (TValidator* v = control->GetValidator(); v && !v->IsValid(text)) {
        v->Error(this);
        return false;
    }
    control->SetWindowText(text);
    HandleMessage(WM_HOST_BARVALUE, id, reinterpret_cast<LPARAM>(&value));
    return true;
}

void GrPreviewBar::PassOn(unsigned id, double value) {
    if (!receiver_) return;
    receiver_->HandleMessage(WM_HOST_BARVALUE, id, reinterpret_cast<LPARAM>(&value));
}

GrPreviewStatBar::GrPreviewStatBar(TWindow* parent, TWindow* receiver) : GrPreviewBar(parent, receiver) {
    Attr.Id = 7103;
    docField = MakeCombo(this, preview::CmDocList, CBS_DROPDOWNLIST, nullptr);
    modeButton = new TButton(this, preview::CmOutputWhole, ItResId(7171, PrintModule()), PrintModule());
    stepField = MakeCombo(this, preview::CmFieldStep, CBS_DROPDOWN, &preview::StepList());
    stepField->SetValidator(new ItLowRangeValidator(0.001, 1000));
    scaleField = MakeCombo(this, preview::CmFieldScale, CBS_DROPDOWN, &preview::ScaleList());
    scaleField->SetValidator(new ItLowRangeValidator(0.000001, 1000000));
    ShowStep();
}

void GrPreviewStatBar::ClearDocList() {
    docField->ClearList();
}

void GrPreviewStatBar::PutDocName(const char* name) {
    docField->AddString(name);
}

void GrPreviewStatBar::SelectDoc(int index) {
    docField->SetSelIndex(index);
}

bool GrPreviewStatBar::ChooseDoc(int index) {
    if (index < 0 || index >= docField->GetCount()) return false;
    docField->SetSelIndex(index);
    double value = index;
    HandleMessage(WM_HOST_BARVALUE, preview::CmDocList, reinterpret_cast<LPARAM>(&value));
    return true;
}

void GrPreviewStatBar::SetScale(double scale) {
    scaleField->SetText(Formatted("%.3f", scale).c_str());
}

double GrPreviewStatBar::GetScale() const {
    return NumberOf(scaleField->GetText());
}

void GrPreviewStatBar::ShowStep() {
    stepField->SetText(Formatted("%.0f", cursorStep).c_str());
}

void GrPreviewStatBar::SetOutputMode(bool enable, bool clipState) {
    modeButton->EnableWindow(enable);
    SetClipState(enable ? clipState : false);
}

void GrPreviewStatBar::SetClipState(bool state) {
    if (state == clipped) return;
    clipped = state;
    modeButton->SetWindowText(ItResId(state ? 7171 : 7170, PrintModule()));
}

bool GrPreviewStatBar::Find(TEventInfo& info) {
    static const TResponseTable<GrPreviewStatBar> table{
        velmar::owl::EvMessage(WM_HOST_BARVALUE, &GrPreviewStatBar::EvParamValue)};
    return table.Find(*this, info) || TWindow::Find(info);
}

LRESULT GrPreviewStatBar::EvParamValue(WPARAM id, LPARAM valuePtr) {
    double value = *reinterpret_cast<const double*>(valuePtr);
    switch (id) {
    case preview::CmDocList:
        value = docField->GetSelIndex();
        break;
    case preview::CmFieldStep:
        if (value > 0) {
            cursorStep = value;
        } else {
            MessageBeep(unsigned(-1));
            ShowStep();
        }
        return 0;
    case preview::CmFieldScale:
        break;
    default:
        return 0;
    }
    PassOn(unsigned(id), value);
    return 0;
}

GrPreviewDynaBar::GrPreviewDynaBar(TWindow* parent, TWindow* receiver) : GrPreviewBar(parent, receiver) {
    Attr.Id = 7102;
    xField = new TEdit(this, preview::CmFieldX, nullptr, 0, PrintModule());
    yField = new TEdit(this, preview::CmFieldY, nullptr, 0, PrintModule());
}

double GrPreviewDynaBar::GetX() const {
    return NumberOf(xField->GetText());
}

double GrPreviewDynaBar::GetY() const {
    return NumberOf(yField->GetText());
}

void GrPreviewDynaBar::SetXY(double x, double y) {
    xField->SetText(Formatted("%.0f", x).c_str());
    yField->SetText(Formatted("%.0f", y).c_str());
}

bool GrPreviewDynaBar::Find(TEventInfo& info) {
    static const TResponseTable<GrPreviewDynaBar> table{
        velmar::owl::EvMessage(WM_HOST_BARVALUE, &GrPreviewDynaBar::EvParamValue)};
    return table.Find(*this, info) || TWindow::Find(info);
}

LRESULT GrPreviewDynaBar::EvParamValue(WPARAM id, LPARAM valuePtr) {
    PassOn(unsigned(id), *reinterpret_cast<const double*>(valuePtr));
    return 0;
}
