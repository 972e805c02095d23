#pragma once

// The host's bar fields: an edit box (kind 0), an edit box with a drop-down list (kind 2) or a
// drop-down list (kind 6), each with its id, a word of flags, a display format and the module its
// resources come from (its environment module, at first the module of the box its bar stands
// in). A field with a list takes the texts of the RCDATA of its id in that module.
#include "hostapi/owl/TControl.h"

#include <string>

class ItParam : public TComboBox {
public:
    // Entered values join the list at their place in the order of the numbers.
    static constexpr unsigned KeepEntered = 0x20;

    ItParam(TWindow* parent, unsigned id, int kind, int width, const char* format, TModule* environ);

    int Kind() const { return kind_; }
    unsigned flags = 0;
    TModule* EnvironModule() const { return environ_; }
    // The module to take the resources from; rebuild: made again at once.
    void SetEnvironModule(TModule* module, bool rebuild);
    // Made again from its environment module's resources; the text stays.
    void Rebuild(bool, bool);

    // The value shown in the field's format; 0 for a text that is no number.
    void SetValue(double value);
    double GetValue() const;
    // The user types a text and confirms it: refused with the validator's message when its
    // validator rejects it, else the field shows it (joining the list when the field keeps
    // entered values) and its parent gets message 1557 with the id and a pointer to the value.
    // False when refused or when the text is no number.
    bool Enter(const char* text);

    // Enabling reaches the next field of the bar too: the host's fields go in pairs.
    bool EnableWindow(bool enable) override;

protected:
    bool EnableOnly(bool enable) { return TComboBox::EnableWindow(enable); }

private:
    int kind_;
    std::string format_;
    TModule* environ_;
};

// A field whose enabling touches its own window only.
class ItNeighbourProtectParam : public ItParam {
public:
    using ItParam::ItParam;
    bool EnableWindow(bool enable) override { return EnableOnly(enable); }
};
