/*
 * Builds the two bars of the preview and carries values between their fields and the preview
 * window. Setters such as SetScale and SetXY write into the fields; an entered value arrives at
 * EvParamValue of the bar, which forwards it through PassOn to the receiver and then hands the
 * activation back. The cursor step is the exception: it ends in the shared cursorStep and is not
 * forwarded. CreateGadgets places fields that the constructors have already made.
 */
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

// The label of a field: a text of the string table.
std::string Label(unsigned id) {
    // The std::string is built while the temporary ItResId still lives, so the caller owns the
    // text.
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

// To be called after the last gadget has been added, since it lays out what is there.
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
    auto* field = dynamic_cast<ItParam*>(ChildWithId(int(id)));
    // The cast gives null both for a missing child and for one that is no ItParam, such as the
    // mode button; both return false.
    return field && field->Enter(text);
}

TModule* GrPreviewBar::BoxModule() const {
    return Holder() && Holder()->GetModule() ? Holder()->GetModule() : PrintModule();
}

// The receiver gets the address of this call's own parameter, so it must read the value during the
// call and not keep the pointer. Without a receiver the value is dropped.
void GrPreviewBar::PassOn(unsigned id, double value) {
    if (receiver) receiver->HandleMessage(WM_HOST_BARVALUE, id, reinterpret_cast<LPARAM>(&value));
}

void GrPreviewBar::GiveBackActivation() {
    ItTools::WillActivate(receiver);
}

// The button starts with text 7171, which matches the initial clipped = true; change the two
// together, or SetClipState will skip a needed update.
GrPreviewStatBar::GrPreviewStatBar(ItControlBoxHolder* holder) : GrPreviewBar(holder, AliasId) {
    TModule* box = BoxModule();
    docField = new ItParam(this, preview::CmDocList, 6, 170, nullptr, box);
    modeButton = new TButton(this, preview::CmOutputWhole, ItResId(7171, PrintModule()), PrintModule());
    stepField = new ItParam(this, preview::CmFieldStep, 2, 55, "%.0f", box);
    stepField->SetValidator(new ItLowRangeValidator(0.001, 1000));
    scaleField = new ItParam(this, preview::CmFieldScale, 2, 75, "%.3f", box);
    scaleField->SetValidator(new ItLowRangeValidator(0.000001, 1000000));
    // Needs stepField to exist, and shows the step already set by an earlier preview.
    ShowStep();
    scaleField->flags |= ItParam::KeepEntered;
    // In a box of another module the lists are still printout's.
    if (box != PrintModule())
        for (ItParam* field : {stepField, scaleField}) {
            field->SetEnvironModule(PrintModule(), false);
            field->Rebuild(false, true);
        }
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

// Sends the same message as a choice by hand. The selection must be set first, because
// EvParamValue reads the index from the list and ignores the value sent. With three entries, 0 to
// 2 are accepted and 3 returns false.
bool GrPreviewStatBar::ChooseDoc(int index) {
    if (index < 0 || index >= docField->GetCount()) return false;
    docField->SetSelIndex(index);
    double value = index;
    HandleMessage(WM_HOST_BARVALUE, preview::CmDocList, reinterpret_cast<LPARAM>(&value));
    return true;
}

void GrPreviewStatBar::SetScale(double scale) {
    scaleField->SetValue(scale);
}

double GrPreviewStatBar::GetScale() const {
    return scaleField->GetValue();
}

void GrPreviewStatBar::ShowStep() {
    stepField->SetValue(cursorStep);
}

// A disabled button always goes with the unclipped state, whatever clipState says.
void GrPreviewStatBar::SetOutputMode(bool enable, bool clipState) {
    modeButton->EnableWindow(enable);
    SetClipState(enable ? clipState : false);
}

void GrPreviewStatBar::SetClipState(bool state) {
    // Leaves the button text alone when nothing changes.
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
        // For the list, the index counts as the value, not the number that came with the message.
        value = docField->GetSelIndex();
        break;
    case preview::CmFieldStep:
        // Zero or a negative step is refused with a beep, and the field shows the old step again.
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
        // Unknown ids are swallowed: nothing is forwarded and the activation stays where it is.
        return 0;
    }
    PassOn(unsigned(id), value);
    GiveBackActivation();
    return 0;
}

GrPreviewDynaBar::GrPreviewDynaBar(ItControlBoxHolder* holder) : GrPreviewBar(holder, AliasId) {
    xField = new ItNeighbourProtectParam(this, preview::CmFieldX, 0, 50, "%.0f", BoxModule());
    yField = new ItNeighbourProtectParam(this, preview::CmFieldY, 0, 50, "%.0f", BoxModule());
}

void GrPreviewDynaBar::CreateGadgets() {
    // The layout is opened before the first gadget and closed by FinishLayout after the last.
    InitLayout(PrintModule());
    AddControlGadget(xField, Label(7131).c_str());
    AddSeparator(2);
    AddControlGadget(yField, Label(7132).c_str());
    FinishLayout();
}

double GrPreviewDynaBar::GetX() const {
    return xField->GetValue();
}

double GrPreviewDynaBar::GetY() const {
    return yField->GetValue();
}

void GrPreviewDynaBar::SetXY(double x, double y) {
    xField->SetValue(x);
    yField->SetValue(y);
}

bool GrPreviewDynaBar::Find(TEventInfo& info) {
    static const TResponseTable<GrPreviewDynaBar> table{
        velmar::owl::EvMessage(WM_HOST_BARVALUE, &GrPreviewDynaBar::EvParamValue)};
    return table.Find(*this, info) || TWindow::Find(info);
}

// X and Y share this handler; the id tells the receiver which one was entered, and GetX and GetY
// give the pair.
LRESULT GrPreviewDynaBar::EvParamValue(WPARAM id, LPARAM valuePtr) {
    PassOn(unsigned(id), *reinterpret_cast<const double*>(valuePtr));
    GiveBackActivation();
    return 0;
}
