#pragma once

// The picture of the document selected in a dialog's list, drawn by the printing module beside
// the list, with what went wrong told in the dialog's control 327; the list box that turns the
// Insert and Delete keys into its owner's add and remove commands; the module-wide preview switch.
#include "hostapi/owl/Keyboard.h"
#include "hostapi/owl/TControl.h"
#include "hostapi/textkit/DocumentChoice.h"
#include "printout/OpPreviewInfo.h"

#include <set>
#include <string>
#include <vector>

// On while partlist is loaded unless a user turns the pictures off in a document list.
bool& SpcPreviewSwitch();

// Draws the picture of a request: the document of the host's drawing window that has the file
// (opened is then set), else the file, opened telling whether the host edits it.
bool SpcPreviewFile(OpPreviewInfo& info, bool& opened);
// The preview of the host's file selection.
bool SpcPreviewFileCallback(OpPreviewInfo& info);

class SpcFileViewBox : public TStatic {
public:
    SpcFileViewBox(TWindow* parent, int id, bool* previewSwitch);
    ~SpcFileViewBox() override;

    // The file shown; null or "" for none. A name with a double quote stands for several files.
    const char* GetFileName() const { return fileName_.empty() ? nullptr : fileName_.c_str(); }
    void SetFileName(const char* name) { fileName_ = name ? name : ""; }
    // Takes the name and has the printing module drop its cached document of it; no repaint.
    void ForgetFile(const char* name);
    void Repaint();
    // Shows the file (null: none), repainting unless the box shows that file already.
    void ShowFile(const char* name);
    void Paint(TDC& dc, bool erase, TRect& rect) override;
    // The printing module's name of the box's picture cache, 0 before the first picture.
    int CacheHandle() const { return cacheHandle_; }

private:
    std::string fileName_;
    int cacheHandle_ = 0;
    bool* previewSwitch_;

    void Tell(const std::string& text);
};

// Extended multiple selection; the Insert and Delete keys post their commands (0: none) to the
// parent. A user's click selects one entry, a check (a click with the control key) adds or takes
// away one.
class SpcInsDelList : public TListBox {
public:
    SpcInsDelList(TWindow* parent, int id, unsigned insertId, unsigned deleteId);

    std::vector<int> GetSelIndexes() const { return {selected_.begin(), selected_.end()}; }
    int GetSelCount() const { return static_cast<int>(selected_.size()); }
    bool UserCheckItem(int index, bool on) override;
    bool Find(TEventInfo& info) override;
    // Empties the list and its horizontal extent.
    void Empty();
    // Adds "%3d\t<file>", widening the horizontal extent the list scrolls over to the entry's
    // width in the list's font when it is the widest so far.
    void AddNumbered(int number, const std::string& file);
    // The file name of an entry: its text after the first tab (the whole text without one).
    std::string EntryFile(int index) const;

private:
    unsigned insertId_, deleteId_;
    std::set<int> selected_;
    // The widest entry so far, as the list took it for its extent.
    int widest_ = 0;

    void SelectionChanged() override;
    LRESULT EvKeyUp(WPARAM key, LPARAM flags);
};
