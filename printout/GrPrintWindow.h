#pragma once

// The client window of the print preview: the documents of one print request laid out on the grid
// of the current printer's sheets. The user arranges them (move, scale, rotate, whole document or
// its window), switches sheets off and on, adds and removes documents and starts printing and the
// preview's dialogs. All editing changes `work`, a copy of the current record; a commit copies it
// back into the layout.
#include "hostapi/owl/PrProcess.h"
#include "pagescope/GrViewWindow.h"
#include "printout/GrPreviewStatBar.h"
#include "printout/GrPrinter.h"
#include "printout/PrintGDC.h"
#include "shared/containers/PArray.h"

#include <memory>

class GrPrintWindow : public GrViewWindow, public PrMainProcess, public GrPrinterPageClient {
public:
    // pageW and pageH 0: the page size comes from the documents. Records that own their document
    // hand it to the window, which deletes it when it goes.
    GrPrintWindow(SArray<DocInfo>& docs, OutColorType colour, bool thin, double pageW, double pageH);
    ~GrPrintWindow() override;

    PArray<VelmarDocument> docsOwned{0, 1, true};
    int curDoc = -2;        // -2 until set-up, -1 none
    unsigned curSheet = 0;  // column + row * columns, row 0 at the bottom
    DocChars work;
    bool docMode = true;    // document mode, else sheet mode
    bool workChanged = false;
    bool dragging = false;
    bool snapToNodes;
    TPoint lastMouse;
    unsigned char snapPercent;
    double snapDist2 = 100.0; // mm^2
    int nodeCorner = -1, nodeCol = -1, nodeRow = -1;
    int ownCorner = 22;
    int targetDoc = -1, targetCorner = 22;
    // Found in the host's alias list or made in its status boxes; the host owns them.
    GrPreviewStatBar* statBar = nullptr;
    GrPreviewDynaBar* dynaBar = nullptr;

    // Window operations.
    void Paint(TDC& dc, bool erase, TRect& rect) override;
    bool EnableWindow(bool enable) override;
    // The sheets behind the documents, also on a device other than the window's own.
    bool EvEraseBkgnd(HDC dc);
    void SetupWindow() override;
    bool Find(TEventInfo& info) override;
    void UpdateFilter() override;
    int GetWindowType() const override { return 7; }

    // The host's process protocol: the window's environment (bars and boxes) comes and goes with
    // its activation.
    void ShutDown() override;
    PrMasterProcess* GetMainProcess() override { return this; }
    void LookCurrentEnvironState(bool activate, bool process, bool third, ItChildClient* other) override;
    // Runs the process unless it may not run; the window takes the activation first.
    bool RunProcess();
    void DeactivateProcessEnviron(PrProcess* next) override;
    // The host's events leave the preview as it is: none of them touches a layout.
    void CancelProcess() override {}
    void UndoProcess() override {}
    void RedoProcess() override {}
    void SelectionChanged() override {}
    void DocumentChanged() override {}
    void ViewChanged() override {}
    void LayerChanged() override {}
    void CurveStyleChanged() override {}
    void SnapChanged() override {}
    void OptionsChanged() override {}

    // The commit protocol: index -1 keeps the current record, -2 leaves none; commit false
    // throws work's edits away.
    void SetCurrentDoc(int index, bool commit, bool noRedraw);
    void MoveWork(double dx, double dy);
    void GrowWork(double dw);
    bool SetWorkOrigin(double x, double y);
    void RotateWork(int quarterTurns);
    bool SetWorkClipping(bool on);
    void SetDocScale(double s);

    void SetDocMode(bool on);
    void LeaveSheetMode();
    void ToggleCurrentSheet();
    void StepSheet(int n);
    void StepSheetRow(int n);
    // Inverts the outline of the current document or sheet on the window, or on the device given.
    void InvertFocusFrame(HDC onto = nullptr);
    void UpdateSheetState();
    std::string MakeStatusText() const;
    void RefreshBars();
    void FillDocList();
    int WorkDocType() const;
    void ApplyPrinterPage(double oldW, double oldH) override;
    void RemoveCurrentDoc();
    // Sheets of the grid and whether sheet i is switched off.
    unsigned SheetCount() const { return layout.sheetMap.cols * layout.sheetMap.rows; }
    // The device rectangle of a placed record.
    TRect DocRect(const DocChars& rec);

    // Keys, mouse and commands.
    void EvKeyDown(UINT key, UINT repeat, UINT flags);
    void EvLButtonDown(UINT keys, const TPoint& point);
    void EvLButtonUp(UINT keys, const TPoint& point);
    void EvMouseMove(UINT keys, const TPoint& point);
    void EvRButtonDown(UINT keys, const TPoint& point);
    // The host's answer for the screen point; over the client area in document mode the window
    // first shows the cursor of what a press would grab (CursorCode: 0-22, or -1 when the host's
    // cursor stays).
    UINT EvNCHitTest(const TPoint& screenPoint);
    int CursorCode() const { return cursorCode_; }

    void CmPrint();
    // The setup's answer, which the host's printer-setup entry returns while the preview is active.
    int CmPrinterSetup();
    void CmOutputSettings();
    void CmFitScale();
    void CmFilters();
    void CmRotate(UINT id);
    void CmOutputMode();
    void CmSheetMode();
    void CmInvertSheets();
    void CmAllSheetsOn();
    void CmExcludeEmptySheets();
    void CmRemoveDocument();
    void CmAddFiles();
    void CmFinish();
    void CmRefreshBars();
    void CmRefreshXY();
    void CmFocusBarField(UINT id);
    void CmCycleOutputKind();
    LRESULT EvBarValue(WPARAM id, LPARAM value);
    LRESULT EvRunProcess(WPARAM, LPARAM);

private:
    int cursorCode_ = -1;
    // The printer's information context handed to the host while the preview lives.
    std::unique_ptr<PrintGDC> printerIC_;
    bool frameShown_ = false;

    // The process's flags and environment slots: the boxes and bars, found or made.
    void SetUpEnvironment();
    void CommitWork(bool noRedraw);
    void TrackNodeSnap();
    void InvertNodeMarker();
    double Gap() const;
    void ComputeSnapDistance();
    // The square box of +-16 dots around a device point, in layout mm.
    MbRect CursorBox(const TPoint& point) const;
    MbCartPoint ToLayout(const TPoint& point) const;
    void PostToFrame(UINT command);
};

// The focus frame's brush colour and the width of its sides in dots.
constexpr COLORREF PreviewFrameColour = RGB(192, 0, 0);
