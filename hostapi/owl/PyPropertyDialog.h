#pragma once

// The host's property-window kit: property items edited in a property list (control 23504 of a
// page), the owner of that list, and the tabbed property dialog whose tab control shows the
// controls of one page template at a time.
#include "hostapi/owl/SyDialog.h"
#include "hostapi/owl/TTabControl.h"
#include "hostapi/owl/TValidator.h"
#include "shared/containers/PArray.h"

#include <memory>
#include <string>
#include <vector>

// One property: its kind, name and value. A numeric item keeps its value as a real number and
// shows it as its kind writes it; a text item keeps its text.
class PyPropItem {
public:
    enum : unsigned { Integer = 0, Long = 1, Real = 2, Text = 4, ReadOnly = 0x2000 };

    PyPropItem(unsigned kind, const char* name, double value);
    PyPropItem(unsigned kind, const char* name, const char* text);

    unsigned Kind() const { return kind_ & ~unsigned(ReadOnly); }
    bool IsReadOnly() const { return (kind_ & ReadOnly) != 0; }
    const std::string& Name() const { return name_; }
    // The value as the list shows it.
    std::string Shown() const;

    int ToInt() const;
    long ToLong() const;
    double ToDouble() const { return value_; }
    const std::string& ToText() const { return text_; }

    // The check of typed values, owned.
    void SetValidator(TValidator* validator) { validator_.reset(validator); }
    TValidator* GetValidator() const { return validator_.get(); }
    // A typed value: false (and the value kept) when the item is read-only, the text is no number
    // of the item's kind, or the check refuses it.
    bool Accept(const std::string& typed);

private:
    unsigned kind_;
    std::string name_;
    double value_ = 0;
    std::string text_;
    std::unique_ptr<TValidator> validator_;
};

// The list that shows property items, one row each; the user selects a row and types its value,
// which the row takes when another row is selected or the owner confirms the content.
class PyPropertyList : public TControl {
public:
    static constexpr int Id = 23504;
    PyPropertyList(TWindow* parent, PArray<PyPropItem>& items);

    int GetCount() const { return int(items_.count); }
    // The row's "name<tab>value", "" for none.
    std::string GetRow(int index) const;
    int GetSel() const { return sel_; }
    // Commits what was typed; false when the row refused it (its validator reports the refusal).
    bool Commit();
    // Drops the selection and what was typed, after the items changed.
    void Reinit();

    bool UserSelect(int index) override;
    bool UserType(const std::string& text) override;
    int FindItemText(const std::string& text) const override;

private:
    PArray<PyPropItem>& items_;
    int sel_ = -1;
    bool typed_ = false;
};

// Owns the property frame of a dialog: the list over the dialog's items.
class PyPropertyFrameOwner {
public:
    explicit PyPropertyFrameOwner(PArray<PyPropItem>& items) : items_(items) {}
    virtual ~PyPropertyFrameOwner() = default;

    // The value being typed goes into its item; false when the item refused it (its validator
    // says why, and the item keeps its value).
    bool ConfirmContent();
    // Shows the items anew after the list of items changed.
    void ReinitWindow();
    PArray<PyPropItem>& Items() { return items_; }

protected:
    PArray<PyPropItem>& items_;
    PyPropertyList* frame_ = nullptr;
};

// A tab control whose tabs are page templates of the module: each tab is named by its page's
// caption and shows the controls that its page template lists, hiding those of the other pages.
class ItTabControl : public TTabControl {
public:
    ItTabControl(TWindow* parent, int id, int frameId, std::vector<unsigned> pages, TModule* module = nullptr);

    int GetFrameId() const { return frameId_; }
    // Adds one tab per page template.
    void AddPages();
    // Shows the selected page's controls and hides the other pages' ones.
    void ShowPage();

private:
    int frameId_;
    std::vector<unsigned> pages_;
};

class PyPropertyDialog : public SiDialog, public PyPropertyFrameOwner {
public:
    PyPropertyDialog(TWindow* parent, unsigned resId, PArray<PyPropItem>& items, TModule* module = nullptr);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;
    // After the user chose a tab: shows its page.
    virtual void TabControlSelectionProcessing();
    // Confirms the property frame's content, then closes with OK.
    void CmOk();

protected:
    ItTabControl* tabControl = nullptr; // made by the derived dialog
};

// Runs a property dialog at a start point (INT_MAX, INT_MAX: where the host places it); true for OK.
struct PyPropertyOwner {
    static bool StartPropertyWindow(PyPropertyDialog& dialog, PArray<PyPropItem>& items, TPoint start);
};
