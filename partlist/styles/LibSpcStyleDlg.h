#pragma once

// The library of parts-list styles: the host's list dialog fixed to parts-list style libraries, its
// catalogue list that creates and edits styles through the style dialog, and the whole edit of the
// host's style collections.
#include "hostapi/styles/StyleLibraryDialog.h"
#include "shared/export.h"

class VELMAR_EXPORT LibSpcStyleDlg : public WsLstStyleDlg {
public:
    LibSpcStyleDlg(TWindow* parent, WsStyleDefinitionContainer*& first, WsStyleDefinitionContainer*& second,
                   WsStyleDefinitionContainer*& third, WsStyleCollections& collections, bool& flagA, bool& flagB);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;
    WsCatalogListBox* NewCatalog(TListBox* list, TTabControl* tabs, TStatic* caption, Neighbour& neighbour,
                                 std::string& library) override;
    void LoadRes(int& extension, int& filter) override;
};

class SpcCatalogListBox : public WsCatalogListBox {
public:
    using WsCatalogListBox::WsCatalogListBox;
    SpcStyle* CreateStyle() override;
    int EditStyle(SpcStyle* style) override;
};

VELMAR_EXPORT void SpcCreateStyle();

extern "C" {
VELMAR_EXPORT void CREATEEDITSPCSTYLES();
}
