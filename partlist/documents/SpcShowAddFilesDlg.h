#pragma once

// The documents page of a parts-list editing window: the documents of the current line with
// their comments, the picture of the selected one in a column beside the list (its width set by a
// splitter, the whole column taken away while the preview is off) and a button that opens it.
#include "hostapi/textkit/AddFileDlgTemplate.h"
#include "shared/export.h"

class SpcAbstractElmContainer;
class SpcFileViewBox;
class TListWindow;

class SpcShowAddFilesDlg : public AddFileDlgTemplate {
public:
    SpcShowAddFilesDlg(TWindow* parent, TWindow* second, SpcAbstractElmContainer* container);

    void SetupWindow() override;
    void ChangeItem(int item) override;
    void Refresh() override { Fill(); }
    bool Find(TEventInfo& info) override;

    // The splitter's zone in page coordinates, empty while the preview is off.
    TRect GetSplitterZone() const { return zone_; }
    bool IsDragging() const { return dragging_; }

protected:
    LRESULT EvSizeMessage(WPARAM type, LPARAM size) override;

private:
    SpcAbstractElmContainer* container_;
    TListWindow* list_;
    SpcFileViewBox* box_;
    bool previewOn_ = true;
    bool shortNames_ = false;
    bool dragging_ = false;
    bool resizingSelf_ = false;
    TRect zone_;
    int startX_ = 0, lastX_ = 0, minX_ = 0, maxX_ = 0;

    int Width(int id) const;
    // Moves a control's left and right edges by these amounts.
    void MoveEdges(int id, int left, int right);
    // The file of a row of the current line, "" when there is none.
    std::string RowFile(int row);
    void Fill();
    void SelectionState();
    void CmOpen();
    void CmShortNames();
    void CmPreviewOff();
    void Splitter();
    bool InZone(const TPoint& point) const;
    void InvertDragLine();
    LRESULT EvItemChanged(NMHDR&);
    LRESULT EvDoubleClick(NMHDR&);
    void EvLButtonDown(UINT keys, const TPoint& point);
    void EvMouseMove(UINT keys, const TPoint& point);
    void EvLButtonUp(UINT keys, const TPoint& point);
};

VELMAR_EXPORT AddFileDlgTemplate* SpcCreateDlgAddFiles(TWindow* parent, TWindow* second, SpcAbstractElmContainer* container);
