#pragma once

// The small dialogs of the parts-list object commands: the geometry dialog (replace or add the
// composition of an object, 8307 with both buttons or 8309 with one), the description dialog
// 8308 (the style library and style of a description) and the open-documents dialog 8310.
#include "hostapi/owl/SyDialog.h"
#include "hostapi/owl/TTreeWindow.h"
#include "shared/containers/PArray.h"
#include "shared/containers/SArray.h"
#include "shared/export.h"

#include <string>
#include <vector>

class SpcDescription;
class TComboBox;
class TStatic;

enum SpcObjectDialogId : unsigned {
    IDD_GEOMETRY_BOTH = 8307,
    IDD_DESCRIPTION = 8308,
    IDD_GEOMETRY_ONE = 8309,
    IDD_OPEN_DOCUMENTS = 8310,
    IDC_GEOMETRY_ICON = 396,
    IDC_GEOMETRY_OBJECT = 397,
    IDC_GEOMETRY_ADD = 413,
    IDC_GEOMETRY_REPLACE = 414,
    IDC_GEOMETRY_INFO = 415,
    IDC_LIBRARY_CHOOSE = 416,
    IDC_STYLE_COMBO = 417,
    IDC_LIBRARY_NAME = 418,
    IDC_DOCUMENT_TREE = 419,
    IDC_OPEN_ALL = 420,
};

enum SpcObjectTextId : unsigned {
    IDS_SELECT_LEADERS = 8031,
    IDS_NO_SPC_STYLE = 8034,
    IDS_OBJECT_TO_SHEET = 8331,
    IDS_SELECTION_INTO_OBJECT = 8332,
    IDS_SELECTION_EMPTY = 8333,
    IDS_CLEAR = 8334,
    IDS_ADD = 8335,
    IDS_OTHER_COMPONENT = 8336,
    IDS_COMPONENT_HAS_OBJECTS = 8337,
};

// Actions of the geometry dialog.
enum GeometryAction : unsigned char { ga_Replace = 1, ga_Add = 2, ga_Both = 3 };

// The texts of the object commands' module strings.
std::string SpcObjectText(unsigned id);
// A message of the object commands with the exclamation icon.
void SpcObjectMessage(unsigned id);

class SpcChoiceGeometryDlg : public SiDialog {
public:
    // action: in the choice offered (3 both), out what the user pressed (1 replace or clear, 2 add).
    // Offered alone, the one button does what it reads: 1 clears, 2 adds.
    SpcChoiceGeometryDlg(TWindow* parent, std::string* objectText, unsigned char* action, std::string* information);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

private:
    unsigned char* action_;
    unsigned char offered_;
    std::string* objectText_;
    std::string* information_;
    TStatic* icon_;

    void CmAdd();
    void CmReplace();
};

class SpcDocDescrDlg : public SiDialog {
public:
    SpcDocDescrDlg(TWindow* parent, SpcDescription& description);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

private:
    SArray<double> numbers_{0, 1};
    std::string library_;
    double number_;
    SpcDescription& description_;
    TComboBox* combo_;

    // Lists the styles of a library, selecting the one of that number (the empty line when none).
    void Fill(const std::string& library, double number);
    void CmChoose();
    void CmSelect();
    void CmOk();
};

// Runs the description dialog; on OK the description takes the chosen style.
VELMAR_EXPORT bool SpcRunDocDescrDlg(TWindow* parent, SpcDescription& description);

// One document the open-documents dialog offers: chosen 1 opens it.
struct SheetOpenParam {
    std::string fileName;
    unsigned char chosen = 1;
};

class SheetsOpenDialog : public SiDialog {
public:
    SheetsOpenDialog(TWindow* parent, PArray<SheetOpenParam>& list);

    bool Find(TEventInfo& info) override;

private:
    PArray<SheetOpenParam>& list_;
    std::vector<ItCheckListItem> items_;
    ItCheckList* checks_;

    void CmAll();
    void CmOk();
};
