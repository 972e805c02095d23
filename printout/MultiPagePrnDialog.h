#pragma once

// Printing a text document from its editor window: the print dialog (7501) with the device, the
// output file, the pages and their parity, copies, colour, thin lines, scale and the place of the
// document's origin on the paper, and the host's entry point that runs it and prints.
#include "hostapi/owl/SyDialog.h"
#include "printout/PValEdit.h"
#include "shared/containers/SArray.h"
#include "shared/export.h"

class ApTextEdit;

class MultiPagePrnDialog : public SiDialog {
public:
    // fileBuffer holds 260 bytes: the output file, given back at OK (empty: the printer's port).
    // *preview is set when the user asks for the print preview instead.
    MultiPagePrnDialog(TWindow* parent, ApTextEdit& editor, char* fileBuffer, bool* preview);

    ApTextEdit* editor;
    char* file;
    double scale = 1.0;
    int copies = 1;
    int collate = 1;
    signed char parity = 0; // 0 every page, 1 odd printed numbers, -1 even ones
    int first;
    SSArray<int> pages;     // indexes from 0, ascending
    int colorType = 3;
    bool thinLines = false;
    double originX = 0, originY = 0;

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

private:
    TCheckBox* colourBox;
    TCheckBox* thinBox;
    TCheckBox* fileBox;
    TStatic* fileLabel;
    TEdit* fileEdit;
    TEdit* scaleEdit;
    ItUpDownEdit* copiesEdit;
    TCheckBox* collateBox;
    TRadioButton* allPages;
    TRadioButton* currentPage;
    TRadioButton* listedPages;
    TEdit* pageList;
    TComboBox* parityBox;
    PValEdit* originXEdit;
    PValEdit* originYEdit;
    bool* preview_;
    double pageW_ = 210, pageH_ = 297; // the printer's page

    void Refresh();
    void CmDevice();
    void FileEditLeft();
    void CmBrowse();
    void CmFit();
    void CmPageList();
    void PageListEntered();
    void CmPreview();
    void CmOk();
    // The indexes of edit 113's list; false when it names no page.
    bool ReadPageList();
};

// Checks an output file as the dialog does before it closes, asking to create a missing folder
// and to overwrite an existing file; false (with a message) when it cannot be written.
bool CheckOutputFile(const char* name);

extern "C" {
// Prints the text document of an editor window through the print dialog, or asks the host's main
// window for the print preview (command 7140).
VELMAR_EXPORT void PRINTTXTDOCUMENT(TWindow* window);
}
