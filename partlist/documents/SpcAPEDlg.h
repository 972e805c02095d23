#pragma once

// The additional parameters of one parts-list object: its section's subsection and its display
// flags (page "Настройки"), the documents that own it with their pictures (page "Документы") and
// the values of its section's additional columns as property items (page "Доп. колонки"). The
// dialog edits a copy of the object, which the launcher assigns back on OK.
#include "hostapi/docs/SpcDescription.h"
#include "hostapi/owl/PyPropertyDialog.h"
#include "hostapi/styles/SpcStyle.h"
#include "shared/export.h"

#include <memory>

class ItUpDownEdit;
class SpcFileViewBox;
class SpcInsDelList;
class TComboBox;

class SpcAPEDlg : public PyPropertyDialog {
public:
    SpcAPEDlg(TWindow* parent, SpcUniqueObject& object, PArray<PyPropItem>& items, bool readOnly);
    ~SpcAPEDlg() override;

    void SetupWindow() override;
    void TabControlSelectionProcessing() override;
    bool Find(TEventInfo& info) override;

private:
    SpcUniqueObject& object_;
    SpcObject* line_;   // the object when it is a line object
    bool readOnly_;
    bool setupDone_ = false;
    bool settingsChanged_;
    bool prototype_; // the object's prototype test, as at construction
    std::unique_ptr<SpcStyle> style_;
    SpcStyleSection* section_ = nullptr;
    const SpcTuningSection* tuning_ = nullptr;
    std::unique_ptr<SpcOwnerDocument> firstOwner_;
    PArray<SpcStyleSubSection> subsections_{0, 1, true};
    int chosenPosition_ = -1;
    std::uint16_t chosenNumber_ = SpcObject::NoSubsection;
    SpcInsDelList* list_;
    SpcFileViewBox* box_;
    TComboBox* subsectionName_;
    ItUpDownEdit* subsectionNumber_;

    std::vector<SpcOwnerDocument>& Owners() { return object_.params.owners; }
    void Show(int id, bool on);
    // The tuning style lets the variant flag be shown and saved.
    bool VariantShown() const;
    bool PassChangesAllowed() const;
    void HideSettings();
    void EnablePassChanges();
    void FillItems();
    void StoreItems();
    void FillDocuments(int position);
    void DocumentSelection();
    void CmDocumentSelected();
    void CmAttach();
    void CmDetach();
    void CmOpen();
    void Move(int step);
    void CmUp();
    void CmDown();
    void CmPreviewOff();
    void EvComment();
    void CmPassChanges();
    void EvSubsectionName();
    void EvSubsectionNumber();
    void CmDisplayChanged();
    void CmDefaults();
    void CmVariant();
    void CmObjectFlags();
    void CmOk();
};

// Edits the object's additional parameters; true when the dialog ended with OK and the object
// took the edited copy.
VELMAR_EXPORT bool SpcEditAdditionParametrs(TWindow* parent, SpcUniqueObject& object, bool readOnly);
