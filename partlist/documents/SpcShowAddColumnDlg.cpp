/*
 * Rebuilds a two-column list of names and values from the parts-list object that the container
 * holds as current. Set-up, a change of item and Refresh all end in Fill, which empties the list
 * and reads everything again, so the page keeps no copy of the data.
 */
#include "partlist/documents/SpcShowAddColumnDlg.h"

#include "hostapi/owl/TListWindow.h"
#include "hostapi/textkit/SpcVisualDescription.h"
#include "partlist/documents/SpcDialogResources.h"
#include "partlist/documents/SpcObjectColumns.h"

#include <cstdio>

SpcShowAddColumnDlg::SpcShowAddColumnDlg(TWindow* parent, TWindow* second, SpcAbstractElmContainer* container)
    : AddFileDlgTemplate(parent, second, tadt_Columns, IDD_COLUMNS_PAGE, SpcDialogModule()), container_(container),
      list_(new TListWindow(this, IDC_COLUMN_LIST)) {
    leftFollows = {IDC_SIZE_GRIP};
    rightFollows = {IDC_SIZE_GRIP, IDC_COLUMN_LIST};
    topFollows = {IDC_SIZE_GRIP, 1, 9};
    bottomFollows = {IDC_SIZE_GRIP, IDC_COLUMN_LIST, 1, 9};
}

void SpcShowAddColumnDlg::SetupWindow() {
    AddFileDlgTemplate::SetupWindow();
    const TWindow* close = ChildWithId(1);
    // A missing close button counts as width 0. The height is twice what the list leaves free: a
    // page 200 high with a list of 150 gives 100.
    minWidth = 3 * (close ? close->Attr.W : 0);
    minHeight = 2 * (Attr.H - list_->Attr.H);
    list_->InsertColumn(0, SpcDialogText(IDS_COLUMN_NAME).c_str(), 300);
    list_->InsertColumn(1, SpcDialogText(IDS_COLUMN_VALUE).c_str(), 180);
    Fill();
}

void SpcShowAddColumnDlg::ChangeItem(int item) {
    AddFileDlgTemplate::ChangeItem(item);
    Fill();
}

void SpcShowAddColumnDlg::Fill() {
    // Emptied before any check, so each early return leaves an empty list.
    list_->DeleteAllItems();
    // The cast gives null for a null container as well as for one of another kind. The item number
    // only decides whether anything is shown; the object comes from the description itself.
    auto* visual = dynamic_cast<SpcVisualDescription*>(container_);
    if (!visual || GetItem() < 0 || visual->IsIndexValid(GetItem()) == SpcVisualDescription::NoLine) return;
    SpcObject* object = visual->GetCurrentObject();
    std::unique_ptr<SpcStyle> style = object ? LoadSpcStyle(*object) : nullptr;
    if (!style) return;
    ForEachFilledColumn(style->GetSpcStyleSection(unsigned(object->section)), *object,
                        [&](const SpcStyleColumn& descriptor, SpcDescriptionColumn& column) {
                            const int row = list_->InsertItem(descriptor.name.c_str());
                            const SpcColumnValue& value = column.values[0];
                            // Stays empty for a type that is neither integer, real nor string. A
                            // real 2.5 shows as 2.5000.
                            char text[64] = "";
                            if (value.type == svt_Integer)
                                std::snprintf(text, sizeof text, "%d", int(value.number));
                            else if (value.type == svt_Real)
                                std::snprintf(text, sizeof text, "%.4f", value.number);
                            list_->SetItemText(row, 1, value.type == svt_String ? value.text.c_str() : text);
                        });
}

AddFileDlgTemplate* SpcCreateDlgAddParam(TWindow* parent, TWindow* second, SpcAbstractElmContainer* container) {
    return new SpcShowAddColumnDlg(parent, second, container);
}
