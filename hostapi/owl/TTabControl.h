#pragma once

// The tab control: tabs with their pages, of which only the selected one is visible.
#include "hostapi/owl/TControl.h"

class TTabControl : public TControl {
public:
    TTabControl(TWindow* parent, int id, TModule* module = nullptr);

    // A tab, with the window shown while it is selected (may be null); the first tab added is selected.
    int Add(const char* text, TWindow* page = nullptr);
    int GetCount() const { return static_cast<int>(tabs_.size()); }
    std::string GetText(int index) const;
    int GetSel() const { return sel_; }
    // Shows the tab's page and hides the others; no notification, as for the window system's call.
    int SetSel(int index);
    TWindow* GetPage(int index) const;
    bool Delete(int index);

    // TCN_SELCHANGE after the page was switched.
    bool UserSelect(int index) override;
    int FindItemText(const std::string& text) const override;

private:
    struct Tab {
        std::string text;
        TWindow* page;
    };
    std::vector<Tab> tabs_;
    int sel_ = -1;
};
