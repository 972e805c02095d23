#pragma once

// The host's side pages of a parts-list editing window: a modeless dialog with Close (1), Help (9)
// and a size grip (373) that keeps the window's current line and, when resized, moves or stretches
// its controls by four anchor lists.
#include "hostapi/owl/SyDialog.h"

#include <vector>

enum TeeAddFileDlgType { tadt_Documents = 1, tadt_Columns = 2 };

class AddFileDlgTemplate : public SiDialog {
public:
    AddFileDlgTemplate(TWindow* parent, TWindow* second, TeeAddFileDlgType type, unsigned resId, TModule* module);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;
    // The window tells the page its new current line (negative: none).
    virtual void ChangeItem(int item) { item_ = item; }
    // The window's content changed.
    virtual void Refresh() {}
    int GetItem() const { return item_; }
    TeeAddFileDlgType GetType() const { return type_; }
    TWindow* GetSecondWindow() const { return second_; }
    TPoint GetMinTrackSize() const { return TPoint(minWidth, minHeight); }
    // Lays the controls out for the page's new size: a control in the left (top) list moves with
    // the right (bottom) edge of the page, one in the right (bottom) list has its right (bottom)
    // edge follow it.
    void EvSize(int width, int height);

protected:
    std::vector<int> leftFollows, rightFollows, topFollows, bottomFollows;
    TRect windowRect; // the page's rectangle as last laid out
    int minWidth = 0, minHeight = 0;

    // WM_SIZE: the template's relayout unless a page handles it otherwise.
    virtual LRESULT EvSizeMessage(WPARAM type, LPARAM size);

private:
    TWindow* second_;
    TeeAddFileDlgType type_;
    int item_ = -1;
};
