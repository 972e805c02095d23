/*
 * Turns text typed in a bar field into a number, shows it in the field's format and reports it to
 * the parent. Enter ties the parts together: parse, validate, display through SetValue, optionally
 * add to the list, then notify. The list itself comes from the environment module, by way of
 * Rebuild.
 */
#include "hostapi/owl/ItParam.h"

#include "hostapi/owl/ItEnvironment.h"
#include "hostapi/owl/Messages.h"

#include <cstdio>
#include <cstdlib>

ItParam::ItParam(TWindow* parent, unsigned id, int kind, int width, const char* format, TModule* environ)
    : TComboBox(parent, int(id), 0, environ), kind_(kind), format_(format ? format : ""), environ_(environ) {
    // The low two bits select the combo box type, so they are cleared before the new type is set.
    Attr.Style = (Attr.Style & ~DWORD(3)) | (kind == 6 ? CBS_DROPDOWNLIST : CBS_DROPDOWN);
    Attr.W = GetParamWidth(width);
    Rebuild(false, true);
}

void ItParam::SetEnvironModule(TModule* module, bool rebuild) {
    environ_ = module;
    SetModule(module);
    if (rebuild) Rebuild(false, true);
}

void ItParam::Rebuild(bool, bool) {
    // Only kind 2 is refilled; other kinds keep their list as it is.
    if (kind_ != 2) return;
    const std::string text = GetText();
    ClearList();
    if (environ_)
        for (const std::string& entry : environ_->FindRcTexts(unsigned(GetId()))) AddString(entry.c_str());
    SetText(text.c_str());
}

void ItParam::SetValue(double value) {
    char text[64];
    // The format must take exactly one double; output beyond 63 characters is cut.
    std::snprintf(text, sizeof text, format_.empty() ? "%g" : format_.c_str(), value);
    SetText(text);
}

double ItParam::GetValue() const {
    double v = 0;
    return ItLowRangeValidator::ParseNumber(GetText().c_str(), v) ? v : 0;
}

bool ItParam::Enter(const char* text) {
    double value = 0;
    if (!text || !ItLowRangeValidator::ParseNumber(text, value)) return false;
    if (TValidator* v = GetValidator(); v && !v->IsValid(text)) {
        v->Error(this);
        return false;
    }
    SetValue(value);
    const std::string shown = GetText();
    // The formatted text is looked up, not the typed one, so two inputs that display alike make
    // one entry.
    if ((flags & KeepEntered) && FindString(shown.c_str()) < 0) {
        int at = 0;
        double entry = 0;
        // Stops at the first number greater than the value, passing entries that are no number: 3
        // entered into 1, 2, 5 goes in at index 2.
        while (at < GetCount() &&
               !(ItLowRangeValidator::ParseNumber(GetString(at).c_str(), entry) && entry > value))
            ++at;
        InsertString(shown.c_str(), at);
        SetText(shown.c_str()); // selects the new entry
    }
    // The parent gets the address of a local, valid only during this call.
    if (TWindow* bar = GetParentO())
        bar->HandleMessage(WM_HOST_BARVALUE, WPARAM(GetId()), reinterpret_cast<LPARAM>(&value));
    return true;
}

bool ItParam::EnableWindow(bool enable) {
    const bool result = EnableOnly(enable);
    auto* bar = dynamic_cast<ItControlBoxAlias*>(GetParentO());
    if (!bar) return result;
    const auto& gadgets = bar->Gadgets();
    for (std::size_t i = 0; i < gadgets.size(); ++i) {
        if (gadgets[i].control != this) continue;
        for (std::size_t j = i + 1; j < gadgets.size(); ++j)
            if (auto* next = dynamic_cast<TControl*>(gadgets[j].control)) {
                // The qualified call bypasses the neighbour's own override; otherwise a
                // neighbouring ItParam would pass the change on along the bar.
                next->TWindow::EnableWindow(enable);
                break;
            }
        break;
    }
    return result;
}
