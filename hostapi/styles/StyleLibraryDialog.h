#pragma once

// The host's style-library framework as far as the parts-list module uses it: the form bank's style
// collections, the list dialog of a style library with its catalogue list, free style numbers, the
// file observer and the project's parts-list style options.
//
// The list dialog shows the styles of the current library (the collections' first name) in its left
// list; "&Библиотеку..." chooses another library file, "&Новый...", "&Редактировать...",
// "&Копировать" and "&Удалить" work on the library through the catalogue, which asks its owner to
// create and edit styles and writes the library back after each change.
#include "hostapi/owl/SyDialog.h"
#include "hostapi/owl/SyFileObserver.h"
#include "hostapi/owl/TTabControl.h"
#include "hostapi/styles/SpcStyle.h"

#include <memory>
#include <string>
#include <vector>

class WsStyleDefinitionContainer;

class WsStyleCollections {
public:
    // The current style library first, then the libraries of the two further collections.
    std::string names[3];
};

class IniStyle {
public:
    IniStyle() = default;
    IniStyle(IniStyle& other) = default;
    WsStyleCollections collections;
};

class TeFormBank {
public:
    IniStyle iniStyle;
};

namespace DataBank {
TeFormBank* GetFormBank();
}

// The project's parts-list style options: the style library.
struct SpcOptStyles {
    std::string library;
    static SpcOptStyles prjOpt;
};


// The next free style number of a library (one above the largest, 0 for an empty library); -1 when
// the library cannot be opened.
int NewFreeNumInStyleLibrary(const std::string& library, const char* kind, int styleKind, TWindow* parent);

// The numbers of a document type's extension and filter in the host's table of open/save filters (the
// texts themselves are the file dialog's, see DocumentChoice.h).
namespace OpenSaveFilters {
int GetFileExtension(int documentType);
int GetFileFilter(int documentType);
} // namespace OpenSaveFilters

// The other list of the library dialog.
struct Neighbour {};

class WsEmptyListBox {
public:
    virtual ~WsEmptyListBox() = default;
};

class WsCatalogListBox : public WsEmptyListBox {
public:
    WsCatalogListBox(TWindow* parent, TListBox* list, TButton* edit, TButton* copy, TButton* remove, TButton* create,
                     bool& flag, TStatic* caption, TTabControl* tabs, Neighbour& neighbour, std::string& library,
                     const char* kind, void* styles, int tabRegistration, int styleKind);

    // The owner makes a new style (owned by the caller), or null.
    virtual SpcStyle* CreateStyle() = 0;
    // The owner edits a style; 1 when it was changed and is to be kept.
    virtual int EditStyle(SpcStyle* style) = 0;

    // The style of an entry, null when none.
    SpcStyle* Find(int index) const;
    // Reads the library into the list; false when it cannot be read. A file there that is no
    // library, or one that does not read whole (the user is told at which line), is never written.
    bool Load();
    // The library writes that failed or were refused, counted for whoever runs the dialogs.
    static int failedSaves;
    void New();
    void Edit();
    void Copy();
    void Delete();

protected:
    TWindow* parent_;
    TListBox* list_;
    std::string& library_;

private:
    std::vector<std::unique_ptr<SpcStyle>> styles_;
    bool writable_ = true;

    void Fill(int row);
    void Save();
};

class WsLstStyleDlg : public SiDialog {
public:
    WsLstStyleDlg(TWindow* parent, unsigned resId, WsStyleDefinitionContainer*& first,
                  WsStyleDefinitionContainer*& second, WsStyleDefinitionContainer*& third,
                  WsStyleCollections& collections, bool& flagA, bool& flagB, const char* kind, bool,
                  TModule* module, int styleKind);
    ~WsLstStyleDlg() override;

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;
    virtual WsCatalogListBox* NewCatalog(TListBox* list, TTabControl* tabs, TStatic* caption, Neighbour& neighbour,
                                         std::string& library) = 0;
    virtual void LoadRes(int& extension, int& filter) = 0;

protected:
    WsStyleCollections& collections_;
    // The catalogue's flag that the dialog holds.
    bool catalogFlag_ = false;

private:
    Neighbour neighbour_;
    WsCatalogListBox* catalog_ = nullptr;

    void CmLibrary();
    void CmNew() { if (catalog_) catalog_->New(); }
    void CmEdit() { if (catalog_) catalog_->Edit(); }
    void CmCopy() { if (catalog_) catalog_->Copy(); }
    void CmDelete() { if (catalog_) catalog_->Delete(); }
    void CmExit() { TDialog::CmOk(); }
};
