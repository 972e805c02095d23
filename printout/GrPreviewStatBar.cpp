#include "printout/GrPreviewStatBar.h"

#include "hostapi/owl/ItApplication.h"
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

TComboBox* MakeCombo(TWindow* parent, unsigned id, DWORD style, int width,
                     const std::vector<const char*>* list) {
    auto* box = new TComboBox(parent, int(id), 0, PrintModule());
    box->Attr.Style = (box->Attr.Style & ~DWORD(3)) | style;
    box->Attr.W = GetParamWidth(width);
    if (list)
        for (const char* entry : *list) box->AddString(entry);
    return box;
}

TEdit* MakeEdit(TWindow* parent, unsigned id, int width) {
    auto* edit = new TEdit(parent, int(id), nullptr, 0, PrintModule());
    edit->Attr.W = GetParamWidth(width);
    return edit;
}

// The label of a field: a text of the string table.
std::string Label(unsigned id) {
    return ItResId(id, PrintModule()).c_str();
}

} // namespace

GrPreviewBar::GrPreviewBar(ItControlBoxHolder* holder, unsigned aliasId)
    : ItControlBoxAlias(holder, aliasId) {
    SetModule(PrintModule());
}

GrPreviewBar::~GrPreviewBar() {
    ClearLayout(true);
}

void GrPreviewBar::DestroyGadgets() {
    ClearLayout(true);
}

void GrPreviewBar::FinishLayout() {
    LayoutSession();
    hintMode = GetOptHintMode();
    environModule = PrintModule();
}

bool GrPreviewBar::FocusField(unsigned id) {
    TWindow* child = ChildWithId(int(id));
    if (!child) return false;
    ItTools::WillActivate(child);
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
    if (receiver) receiver->HandleMessage(WM_HOST_BARVALUE, id, reinterpret_cast<LPARAM>(&value));
}

void GrPreviewBar::GiveBackActivation() {
    ItTools::WillActivate(receiver);
}

GrPreviewStatBar::GrPreviewStatBar(ItControlBoxHolder* holder) : GrPreviewBar(holder, AliasId) {
    docField = MakeCombo(this, preview::CmDocList, CBS_DROPDOWNLIST, 170, nullptr);
    modeButton = new TButton(this, preview::CmOutputWhole, ItResId(7171, PrintModule()), PrintModule());
    stepField = MakeCombo(this, preview::CmFieldStep, CBS_DROPDOWN, 55, &preview::StepList());
    stepField->SetValidator(new ItLowRangeValidator(0.001, 1000));
    scaleField = MakeCombo(this, preview::CmFieldScale, CBS_DROPDOWN, 75, &preview::ScaleList());
    scaleField->SetValidator(new ItLowRangeValidator(0.000001, 1000000));
    ShowStep();
}

void GrPreviewStatBar::CreateGadgets() {
    InitLayout(PrintModule());
    AddControlGadget(docField, Label(7130).c_str());
    AddSeparator(0);
    AddControlGadget(modeButton);
    AddSeparator(0);
    AddControlGadget(stepField, Label(7133).c_str());
    AddSeparator(0);
    AddControlGadget(scaleField, Label(7134).c_str());
    AddSeparator(0);
    FinishLayout();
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
        GiveBackActivation();
        return 0;
    case preview::CmFieldScale:
        break;
    default:
        return 0;
    }
    PassOn(unsigned(id), value);
    GiveBackActivation();
    return 0;
}

GrPreviewDynaBar::GrPreviewDynaBar(ItControlBoxHolder* holder) : GrPreviewBar(holder, AliasId) {
    xField = MakeEdit(this, preview::CmFieldX, 50);
    yField = MakeEdit(this, preview::CmFieldY, 50);
}

void GrPreviewDynaBar::CreateGadgets() {
    InitLayout(PrintModule());
    AddControlGadget(xField, Label(7131).c_str());
    AddSeparator(2);
    AddControlGadget(yField, Label(7132).c_str());
    FinishLayout();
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
    GiveBackActivation();
    return 0;
}
