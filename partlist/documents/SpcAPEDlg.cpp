/*
 * Lets the user edit one parts-list object in a tabbed property dialog that works on a copy, which
 * the launcher at the end assigns back on OK. The constructor finds the style section and its
 * tuning and makes the controls, then SetupWindow fills them. Column values travel through the
 * property items: FillItems builds them and StoreItems writes them back, both walking the columns
 * in the same order. Changes to the document list go into the copy at once, so Cancel drops them
 * with it, while the subsection and the line flags wait in the controls and members until CmOk.
 */
#include "partlist/documents/SpcAPEDlg.h"

#include "hostapi/docs/DocFiles.h"
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/ItGlyphButton.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/textkit/DocumentChoice.h"
#include "hostapi/textkit/ItDocClient.h"
#include "partlist/documents/SpcDialogResources.h"
#include "partlist/documents/SpcFileViewBox.h"
#include "partlist/documents/SpcObjectColumns.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Property items of the additional-column value types: the range a column without one gets,
// whether its own range is clamped into it, and the item kind.
struct ValueRow {
    std::uint8_t code;
    double low, high;
    // False for cvt_Double alone: its style bounds are used as they are, even beyond low and high.
    bool clampBounds;
    unsigned kind;
};
// StoreItems has a case for each type listed here, so a new row needs one there too. cvt_Unsigned
// ends at INT_MAX since its value comes back through ToInt: style bounds of 0 and 3000000000
// become 0 and 2147483647.
const ValueRow valueRows[] = {
    {cvt_SignedByte, -128, 127, true, PyPropItem::Integer},
    {cvt_Byte, 0, 255, true, PyPropItem::Integer},
    {cvt_Integer, INT_MIN, INT_MAX, true, PyPropItem::Integer},
    {cvt_Unsigned, 0, INT_MAX, true, PyPropItem::Integer},
    {cvt_Long, INT_MIN, INT_MAX, true, PyPropItem::Long},
    {cvt_Float, -FLT_MAX, FLT_MAX, true, PyPropItem::Real},
    {cvt_Double, -1e300, 1e300, false, PyPropItem::Real},
};

// Gives null for a type outside the table, cvt_String among them. FillItems and StoreItems handle
// strings apart and skip other unlisted types.
const ValueRow* FindRow(std::uint8_t code) {
    for (const ValueRow& row : valueRows)
        if (row.code == code) return &row;
    return nullptr;
}

// A style's bound means something when it is not zero to single precision.
bool Significant(double bound) {
    // The threshold is 2 to the power -23, about 0.00000012. A bound of 0.0000001 therefore counts
    // as unset, and -5 counts as set because the sign is dropped.
    return std::fabs(bound) > std::ldexp(1.0, -23);
}

// CmDefaults derives the state of its four check boxes from these flags.
constexpr std::uint8_t DefaultLineFlags = SpcObjectParams::ShownInTable;
constexpr size_t CommentLimit = 259;
constexpr unsigned PassChangesOptions = 73732;
constexpr std::uint8_t VariantOption = 0x40;

} // namespace

// line_ stays null for an object with a comment, and that null is how the other methods tell a
// text line from a line object. settingsChanged_ reads line_, so line_ has to stay declared before
// it in the class.
SpcAPEDlg::SpcAPEDlg(TWindow* parent, SpcUniqueObject& object, PArray<PyPropItem>& items, bool readOnly)
    : PyPropertyDialog(parent, IDD_OBJECT_PARAMS, items, SpcDialogModule()), object_(object),
      line_(object.comment ? nullptr : &object), readOnly_(readOnly),
      settingsChanged_(line_ && (line_->params.lineFlags & SpcObjectParams::SettingsChanged)),
      prototype_(object.HasPrototype()), style_(LoadSpcStyle(object)) {
    // Without a style both section_ and tuning_ stay null, and SetupWindow then ends the dialog.
    if (style_) {
        section_ = style_->GetSpcStyleSection(unsigned(object.section));
        tuning_ = GetSpcTuningSection(*style_, unsigned(object.section));
    }
    tabControl = new ItTabControl(this, IDC_PARAMS_TABS, IDC_PARAMS_FRAME,
                                  {IDD_OBJECT_SETTINGS_PAGE, IDD_OBJECT_DOCUMENTS_PAGE, IDD_OBJECT_COLUMNS_PAGE});
    list_ = new SpcInsDelList(this, IDC_DOCUMENT_LIST, 0, 0);
    // The loop counts through the command ids, so those from CM_ATTACH_DOCUMENT to
    // CM_DOCUMENT_DOWN must stay consecutive. Each id also picks the button's glyph.
    for (unsigned id = CM_ATTACH_DOCUMENT; id <= CM_DOCUMENT_DOWN; ++id) (new ItGlyphButton(this, int(id)))->SetGlyph(id);
    box_ = new SpcFileViewBox(this, IDC_PREVIEW, &SpcPreviewSwitch());
    // No pointers to these boxes are kept; later code reaches them by id.
    for (int id : {IDC_POSITION_INCREASES, IDC_SHOW_IN_TABLE, IDC_RESTORE_TEXT}) new TCheckBox(this, id);
    subsectionName_ = new TComboBox(this, IDC_SUBSECTION_NAME);
    subsectionNumber_ = new ItUpDownEdit(this, IDC_SUBSECTION_NUMBER, IDC_SUBSECTION_SPIN, 0, 10000);
    subsectionNumber_->LimitText(5);
    new TButton(this, IDC_DEFAULT_SETTINGS);
    for (int id : {IDC_HIDE_POSITION, IDC_IS_VARIANT, IDC_TO_PROTOTYPE}) new TCheckBox(this, id);
    // The items are built here, before any window exists, because the launcher hands the same
    // array to StartPropertyWindow right after construction.
    FillItems();
}

SpcAPEDlg::~SpcAPEDlg() = default;

// An id without a control is passed over, so callers need not know which controls the dialog has.
void SpcAPEDlg::Show(int id, bool on) {
    if (TWindow* control = GetControl(id)) control->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// A missing style counts as permission; otherwise one bit of the style's tuning options decides.
bool SpcAPEDlg::VariantShown() const {
    return !style_ || (style_->tuning.options[1] & VariantOption);
}

bool SpcAPEDlg::PassChangesAllowed() const {
    return section_ && section_->fillingMode == 1;
}

// Rebuilds the items from the first value of each filled column. Whatever was typed into the old
// items is lost, so a caller that wants to keep it runs StoreItems first, as CmAttach and CmDetach
// do.
void SpcAPEDlg::FillItems() {
    items_.Flush(DeleteIfOwned);
    const unsigned readOnly = readOnly_ ? unsigned(PyPropItem::ReadOnly) : 0u;
    ForEachFilledColumn(section_, object_, [&](const SpcStyleColumn& descriptor, SpcDescriptionColumn& column) {
        const SpcColumnValue& value = column.values[0];
        if (value.type == cvt_String) {
            items_.Add(new PyPropItem(PyPropItem::Text | readOnly, descriptor.name.c_str(), value.text.c_str()));
            return;
        }
        const ValueRow* row = FindRow(value.type);
        // A column of an unlisted type gets no item. StoreItems must pass over the same columns,
        // because position is the only link between item and column.
        if (!row) return;
        double low = descriptor.minimum, high = descriptor.maximum, number = value.number;
        // One significant bound is enough to use both: 0 and 50 give the range 0 to 50, whereas 0
        // and 0 fall through to the full range of the type. Bounds given in reverse, such as 10
        // and 5, are swapped, since std::clamp requires low not to exceed high.
        if (Significant(low) || Significant(high)) {
            if (low > high) std::swap(low, high);
            // Keeps the style from allowing more than the type can hold: for cvt_Byte, bounds of
            // -5 and 300 become 0 and 255.
            if (row->clampBounds) {
                low = std::clamp(low, row->low, row->high);
                high = std::clamp(high, row->low, row->high);
            }
            // A stored value outside the range is shown already corrected, 120 as 100 for a range
            // of 0 to 100, and the next StoreItems writes the corrected value even if the user
            // never touched it.
            number = std::clamp(number, low, high);
        } else {
            low = row->low, high = row->high;
        }
        auto* item = new PyPropItem(row->kind | readOnly, descriptor.name.c_str(), number);
        item->SetValidator(new ItLowRangeValidator(low, high));
        items_.Add(item);
    });
}

// Writes the items back to the columns by position. It relies on the columns being those that the
// last FillItems walked, which is why it has to run before the owners of the object change.
void SpcAPEDlg::StoreItems() {
    ConfirmContent();
    uint32_t next = 0;
    ForEachFilledColumn(section_, object_, [&](const SpcStyleColumn&, SpcDescriptionColumn& column) {
        // The skip test mirrors FillItems and must not advance next. For a string, an unlisted
        // type and a byte there are two items: the second column consumes none, so the byte column
        // correctly reads item 1.
        if (next >= items_.count || (column.ValueType() != cvt_String && !FindRow(column.ValueType()))) return;
        const PyPropItem& item = *items_[next++];
        switch (column.ValueType()) {
        case cvt_SignedByte: column.ChangeValue(1, static_cast<signed char>(item.ToInt())); break;
        case cvt_Byte: column.ChangeValue(1, static_cast<unsigned char>(item.ToInt())); break;
        case cvt_Integer: column.ChangeValue(1, item.ToInt()); break;
        case cvt_Unsigned: column.ChangeValue(1, static_cast<unsigned>(item.ToInt())); break;
        case cvt_Long: column.ChangeValue(1, item.ToLong()); break;
        case cvt_Float: column.ChangeValue(1, static_cast<float>(item.ToDouble())); break;
        case cvt_Double: column.ChangeValue(1, item.ToDouble()); break;
        // Only cvt_String arrives here: the test above has returned for unlisted types, and each
        // listed one has its own case.
        default: column.ChangeValue(1, item.ToText().c_str()); break;
        }
    });
}

// Hides controls and never shows one, so it can be repeated freely. TabControlSelectionProcessing
// calls it again whenever the first page is selected.
void SpcAPEDlg::HideSettings() {
    if (!line_) {
        for (int id : {IDC_SHOW_IN_TABLE, IDC_DEFAULT_SETTINGS, IDC_HIDE_POSITION, IDC_IS_VARIANT, IDC_DISPLAY_FRAME})
            Show(id, false);
    } else if (!VariantShown()) {
        Show(IDC_IS_VARIANT, false);
    }
    if (object_.params.fragmentState < 2)
        for (int id : {IDC_RESTORE_TEXT, IDC_RESTORE_TEXT_LABEL, IDC_RESTORE_FRAME}) Show(id, false);
    if (!prototype_) Show(IDC_TO_PROTOTYPE, false);
}

// The box needs all three: an editable dialog, at least one owner document and a section whose
// filling mode permits it.
void SpcAPEDlg::EnablePassChanges() {
    EnableDlgItem(IDC_PASS_CHANGES, !readOnly_ && !Owners().empty() && PassChangesAllowed());
}

// Fills the controls from the object while setupDone_ is still false, which makes
// EvSubsectionNumber ignore the change notices that the filling itself causes.
void SpcAPEDlg::SetupWindow() {
    PyPropertyDialog::SetupWindow();
    const SpcDescription* description = object_.params.description;
    if (description && description->IsChangeTable()) SetCaption(SpcDialogText(IDS_CHANGE_TABLE_OBJECT).c_str());
    // The box means the opposite of the switch: checked when previews are off.
    CheckDlgButton(IDC_PREVIEW_OFF, !SpcPreviewSwitch());
    FillDocuments(0);
    const SpcObjectParams& p = object_.params;
    CheckDlgButton(IDC_POSITION_INCREASES, p.positionIncreases);
    if (!line_) {
        // A text line has no display flags: its position box takes the row of the sheet box.
        TWindow* increases = GetControl(IDC_POSITION_INCREASES);
        TWindow* newSheet = GetControl(IDC_ON_NEW_SHEET);
        if (increases && newSheet)
            increases->MoveWindow(increases->Attr.X, newSheet->Attr.Y, increases->Attr.W, increases->Attr.H);
    } else {
        CheckDlgButton(IDC_SHOW_IN_TABLE, p.lineFlags & SpcObjectParams::ShownInTable);
        EnableDlgItem(IDC_DEFAULT_SETTINGS, settingsChanged_);
        CheckDlgButton(IDC_HIDE_POSITION, p.lineFlags & SpcObjectParams::PositionHidden);
        if (VariantShown()) CheckDlgButton(IDC_IS_VARIANT, p.lineFlags & SpcObjectParams::Variant);
    }
    CheckDlgButton(IDC_RESTORE_TEXT, false);
    if (prototype_) CheckDlgButton(IDC_TO_PROTOTYPE, p.objectFlags & SpcObjectParams::ToPrototype);
    HideSettings();
    // Remembers the first document as it was on opening; CmOk compares against it to decide
    // whether the source document has to be linked again.
    if (!p.owners.empty()) firstOwner_ = std::make_unique<SpcOwnerDocument>(p.owners[0]);

    // Without a section or its tuning there is nothing to choose from, so the dialog ends as
    // cancelled and setupDone_ stays false.
    if (!tuning_ || !section_) {
        Destroy(IDCANCEL);
        return;
    }
    chosenNumber_ = object_.subsection;
    subsectionNumber_->SetPos(object_.subsection);
    // Fills subsections_ and the combo box in step, so one index serves both. The entries are the
    // dialog's own copies, which lets EvSubsectionNumber add or renumber one without touching the
    // style. With numbers 10, 20 and 30 and an object in 20, row 1 is selected; with no match
    // chosenPosition_ stays -1.
    for (uint32_t i = 0; i < tuning_->subsections.count; ++i) {
        const SpcStyleSubSection& s = *tuning_->subsections[i];
        subsections_.Add(new SpcStyleSubSection(s.name.c_str(), s.number));
        subsectionName_->AddString(s.name.c_str());
        if (s.number == object_.subsection) {
            subsectionName_->SetSelIndex(int(i));
            chosenPosition_ = int(i);
        }
    }
    const bool subsectionsOpen = !readOnly_ && (tuning_->flags & SpcTuningSection::Subsections);
    EnableDlgItem(IDC_SUBSECTION_NAME, subsectionsOpen);
    EnableDlgItem(IDC_SUBSECTION_NUMBER, subsectionsOpen);
    EnableDlgItem(IDC_SUBSECTION_SPIN, subsectionsOpen);

    EnablePassChanges();
    for (int id : {int(CM_ATTACH_DOCUMENT), int(IDC_POSITION_INCREASES), int(IDC_SHOW_IN_TABLE), int(IDC_HIDE_POSITION),
                   int(IDC_IS_VARIANT), int(IDC_RESTORE_TEXT)})
        EnableDlgItem(id, !readOnly_);
    // Replaces the state set further up, which did not yet take read-only mode into account.
    EnableDlgItem(IDC_DEFAULT_SETTINGS, !readOnly_ && settingsChanged_);
    // From here on a change in the number field is taken as input.
    setupDone_ = true;
    CheckDlgButton(IDC_ON_NEW_SHEET, p.objectFlags & SpcObjectParams::OnNewSheet);
}

void SpcAPEDlg::TabControlSelectionProcessing() {
    // Until setup is complete the dialog is held on its first page.
    if (!setupDone_) tabControl->SetSel(0);
    PyPropertyDialog::TabControlSelectionProcessing();
    // Must follow the base class call, so that the hiding is applied to the page after it has been
    // switched.
    if (tabControl->GetSel() == 0) HideSettings();
    EnablePassChanges();
}

// Rebuilds the list from the owners and selects the row nearest to the wanted position. Callers
// may pass a row that no longer exists: after the last of three documents is detached, position 2
// becomes 1.
void SpcAPEDlg::FillDocuments(int position) {
    list_->Empty();
    const auto& owners = Owners();
    for (size_t i = 0; i < owners.size(); ++i) list_->AddNumbered(int(i + 1), owners[i].fileName);
    const bool any = !owners.empty();
    if (any) {
        position = std::clamp(position, 0, int(owners.size()) - 1);
        if (auto* edit = dynamic_cast<TEdit*>(GetControl(IDC_DOCUMENT_COMMENT)))
            edit->SetText(owners[size_t(position)].comment.c_str());
        CheckDlgButton(IDC_PASS_CHANGES, owners[size_t(position)].passChanges);
        list_->SetSelIndex(position);
    }
    // Setting a selection from code makes a Windows list box send no LBN_SELCHANGE, so the preview
    // and buttons are updated by a direct call. It comes after SetSelIndex because it reads the
    // selection from the list.
    DocumentSelection();
    EnableDlgItem(IDC_PASS_CHANGES, !readOnly_ && any);
    EnableDlgItem(IDC_DOCUMENT_COMMENT, !readOnly_ && any);
    EnableDlgItem(IDC_COMMENT_LABEL, any);
}

// Brings the preview and the document buttons in line with the selected row. It changes neither
// the comment field nor the pass-changes box; its callers set those.
void SpcAPEDlg::DocumentSelection() {
    const int selected = list_->GetSelIndex();
    if (selected < 0) {
        box_->SetFileName(nullptr);
        box_->Repaint();
        EnableDlgItem(CM_DETACH_DOCUMENT, false);
        EnableDlgItem(CM_EDIT_DOCUMENT, false);
        return;
    }
    const std::string& file = Owners()[size_t(selected)].fileName;
    box_->ShowFile(file.c_str());
    EnableDlgItem(CM_DETACH_DOCUMENT, !readOnly_);
    // A document that is already open cannot be opened from here a second time.
    EnableDlgItem(CM_EDIT_DOCUMENT, !readOnly_ && !CheckDocumentAlreadyOpen(file.c_str()));
    // Of three rows, the first can only go down and the last only up; a single row can do neither.
    EnableDlgItem(CM_DOCUMENT_UP, selected > 0);
    EnableDlgItem(CM_DOCUMENT_DOWN, selected < list_->GetCount() - 1);
}

// Answers a selection made by the user. The comment of the previous row needs no saving here, as
// EvComment has stored it with each change.
void SpcAPEDlg::CmDocumentSelected() {
    DocumentSelection();
    const int selected = list_->GetSelIndex();
    if (selected < 0) return;
    const SpcOwnerDocument& owner = Owners()[size_t(selected)];
    if (auto* edit = dynamic_cast<TEdit*>(GetControl(IDC_DOCUMENT_COMMENT))) edit->SetText(owner.comment.c_str());
    CheckDlgButton(IDC_PASS_CHANGES, owner.passChanges);
}

void SpcAPEDlg::CmAttach() {
    const int set = Is3DApplicationInstalled() ? 49 : 15;
    std::vector<std::string> names;
    if (!SelectFileNames(names, 2, GetFileExtension(set), GetFileFilter(set), true, nullptr, this,
                         PassChangesAllowed() ? PassChangesOptions : 0, SpcPreviewFileCallback))
        return;
    // The typed column values must reach the copy before the owners change, because FillItems
    // below throws the old items away.
    StoreItems();
    const int selected = list_->GetSelIndex();
    int at = selected;
    bool added = false;
    // The position moves on with each accepted name, so the names keep the order in which they
    // were chosen. With row 1 selected and three names accepted, the calls get 1, 2 and 3, and row
    // 2 is selected afterwards. Skipped or refused names leave the position alone.
    for (const std::string& name : names) {
        const bool listed = std::any_of(Owners().begin(), Owners().end(),
                                        [&](const SpcOwnerDocument& o) { return o.fileName == name; });
        // A new file is made for the object later; an existing one must be a document not listed yet.
        if (IsFileExist(name.c_str()) && (!GetDocType(name.c_str(), true) || listed)) continue;
        if (object_.params.AddDocumentOwner(name, at)) ++at, added = true;
    }
    if (!added) return;
    FillItems();
    ReinitWindow();
    FillDocuments(selected + 1);
}

// The preview forgets the file first, while the owner entry still holds its name, and StoreItems
// saves the typed values before the removal. The same row number is then selected again, which
// shows the following document or, at the end, the new last one.
void SpcAPEDlg::CmDetach() {
    const int selected = list_->GetSelIndex();
    if (selected < 0) return;
    box_->ForgetFile(Owners()[size_t(selected)].fileName.c_str());
    StoreItems();
    object_.params.RemoveDocumentOwner(selected);
    FillDocuments(selected);
    FillItems();
    ReinitWindow();
}

// The request is posted to the main window, not sent, so the dialog does not wait for the document
// to open.
void SpcAPEDlg::CmOpen() {
    const int selected = list_->GetSelIndex();
    TWindow* main = GetMainWindow();
    if (selected >= 0 && main)
        velmar::owl::PostRecord(main->GetHandle(), WM_HOST_OPENDOCUMENT, 0, OpenDocumentRecord{Owners()[size_t(selected)].fileName});
    // The button stays off until the next DocumentSelection checks whether the document is open.
    EnableDlgItem(CM_EDIT_DOCUMENT, false);
}

// Swaps the selected document with its neighbour. The order has a meaning: CmOk treats the
// document in row 0 as the source, so moving another one there can change the link.
void SpcAPEDlg::Move(int step) {
    const int from = list_->GetSelIndex(), to = from + step;
    // from needs its own test: without a selection it is -1, and a step of 1 would give the valid
    // looking target 0.
    if (from < 0 || to < 0 || to >= int(Owners().size())) return;
    std::swap(Owners()[size_t(from)], Owners()[size_t(to)]);
    FillDocuments(to);
}

void SpcAPEDlg::CmUp() {
    Move(-1);
}

void SpcAPEDlg::CmDown() {
    Move(1);
}

void SpcAPEDlg::CmPreviewOff() {
    // The switch lies outside the edited copy, so the choice holds even when the dialog is
    // cancelled.
    SpcPreviewSwitch() = !IsDlgButtonChecked(IDC_PREVIEW_OFF);
    box_->Repaint();
}

void SpcAPEDlg::EvComment() {
    const int selected = list_->GetSelIndex();
    auto* edit = dynamic_cast<TEdit*>(GetControl(IDC_DOCUMENT_COMMENT));
    // The text is cut to 259 characters on its way into the copy; the field itself is left as
    // typed.
    if (selected >= 0 && edit) Owners()[size_t(selected)].comment = edit->GetText().substr(0, CommentLimit);
}

void SpcAPEDlg::CmPassChanges() {
    const int selected = list_->GetSelIndex();
    if (selected < 0) return;
    Owners()[size_t(selected)].passChanges = IsDlgButtonChecked(IDC_PASS_CHANGES);
    object_.params.SetFlagOwnerChange(4);
}

// Setting the number text raises EN_CHANGE, so EvSubsectionNumber runs as well and selects the
// first row with that number. It does not come back here, as selecting a combo box row from code
// sends no CBN_SELCHANGE.
void SpcAPEDlg::EvSubsectionName() {
    chosenPosition_ = subsectionName_->GetSelIndex();
    if (chosenPosition_ < 0) return;
    chosenNumber_ = subsections_[uint32_t(chosenPosition_)]->number;
    subsectionNumber_->SetText(std::to_string(chosenNumber_).c_str());
}

void SpcAPEDlg::EvSubsectionNumber() {
    const std::string text = subsectionNumber_->GetText();
    // An empty field, as when the user clears it to type anew, keeps the last chosen number.
    if (!setupDone_ || text.empty()) return;
    const auto number = static_cast<std::uint16_t>(std::atoi(text.c_str()));
    int found = -1;
    for (uint32_t i = 0; i < subsections_.count && found < 0; ++i)
        if (subsections_[i]->number == number) found = int(i);
    // An unknown number gets a nameless row at the end, and that row is reused while typing
    // continues. With 10 and 20 known, typing 125 adds a row for 1, then renumbers it to 12 and to
    // 125, so the list grows by one row and not by three.
    if (found < 0) {
        if (subsections_.count == 0 || !subsections_[subsections_.count - 1]->name.empty()) {
            subsections_.Add(new SpcStyleSubSection("", number));
            // The combo box gets an empty line too, or its rows would no longer match
            // subsections_.
            subsectionName_->AddString("");
        } else {
            subsections_[subsections_.count - 1]->number = number;
        }
        found = int(subsections_.count) - 1;
    }
    subsectionName_->SetSelIndex(found);
    chosenPosition_ = found;
    chosenNumber_ = number;
}

void SpcAPEDlg::CmDisplayChanged() {
    settingsChanged_ = true;
    EnableDlgItem(IDC_DEFAULT_SETTINGS, true);
}

// With the present default flags this checks "show in table" and "position increases" and clears
// the other two. CheckDlgButton sends no click notice, so CmDisplayChanged does not run and
// settingsChanged_ stays false.
void SpcAPEDlg::CmDefaults() {
    const bool shown = DefaultLineFlags & SpcObjectParams::ShownInTable;
    const bool variant = DefaultLineFlags & SpcObjectParams::Variant;
    CheckDlgButton(IDC_SHOW_IN_TABLE, shown);
    CheckDlgButton(IDC_IS_VARIANT, variant);
    CheckDlgButton(IDC_HIDE_POSITION, variant);
    CheckDlgButton(IDC_POSITION_INCREASES, shown && !variant);
    settingsChanged_ = false;
    EnableDlgItem(IDC_DEFAULT_SETTINGS, false);
}

void SpcAPEDlg::CmVariant() {
    if (IsDlgButtonChecked(IDC_IS_VARIANT)) {
        CheckDlgButton(IDC_HIDE_POSITION, true);
        // Once the user has changed the settings, the position box is left as it was.
        if (!settingsChanged_) CheckDlgButton(IDC_POSITION_INCREASES, false);
    } else {
        // Column type 4 is the designation: it is made anew for the object that is no variant.
        for (SpcDescriptionColumn& column : object_.params.columns.columns)
            if (column.ColumnType() == 4 && !column.values.empty()) column.ClearText(false);
    }
    // Has to come last: it sets settingsChanged_, which the test above must still see in its
    // earlier state.
    CmDisplayChanged();
}

// Serves two boxes by clearing both bits and setting them again from the current checks. The other
// bits of the byte are kept.
void SpcAPEDlg::CmObjectFlags() {
    std::uint8_t& flags = object_.params.objectFlags;
    flags = std::uint8_t(flags & ~(SpcObjectParams::OnNewSheet | SpcObjectParams::ToPrototype));
    if (IsDlgButtonChecked(IDC_ON_NEW_SHEET)) flags |= SpcObjectParams::OnNewSheet;
    if (IsDlgButtonChecked(IDC_TO_PROTOTYPE)) flags |= SpcObjectParams::ToPrototype;
}

void SpcAPEDlg::CmOk() {
    // Every field is accepted before anything is written: the prototype operation writes a file.
    if (!ConfirmContent() || !CanClose()) return;
    SpcObjectParams& p = object_.params;
    if (!readOnly_) {
        // NoSubsection is the value before SetupWindow has read the object, and it is never
        // written to it.
        if (chosenNumber_ != SpcObject::NoSubsection) object_.subsection = chosenNumber_;
        p.positionIncreases = IsDlgButtonChecked(IDC_POSITION_INCREASES);
        if (line_) {
            // Only the bits in the mask are replaced. When the variant box is not offered, its bit
            // is left out, so a Variant flag already on the object survives OK.
            const std::uint8_t mask = SpcObjectParams::ShownInTable | SpcObjectParams::SettingsChanged |
                                      SpcObjectParams::PositionHidden |
                                      (VariantShown() ? SpcObjectParams::Variant : std::uint8_t(0));
            std::uint8_t flags = std::uint8_t(p.lineFlags & ~mask);
            if (IsDlgButtonChecked(IDC_SHOW_IN_TABLE)) flags |= SpcObjectParams::ShownInTable;
            if (settingsChanged_) flags |= SpcObjectParams::SettingsChanged;
            if (IsDlgButtonChecked(IDC_HIDE_POSITION)) flags |= SpcObjectParams::PositionHidden;
            if (VariantShown() && IsDlgButtonChecked(IDC_IS_VARIANT)) flags |= SpcObjectParams::Variant;
            p.lineFlags = flags;
        }
    }
    if (prototype_ && !p.description->IsPrototypeItself()) object_.PassToPrototype();
    PyPropertyDialog::CmOk();
    // The base class may have kept the dialog open; the column values are then not stored yet.
    if (readOnly_ || !HasEnded()) return;
    StoreItems();
    // Restoring the text ends the work here, so no source document is linked in that case.
    if (IsDlgButtonChecked(IDC_RESTORE_TEXT)) {
        object_.RestoreText(0);
        return;
    }
    // Links the first document only when it does not pass changes and differs from the one
    // remembered at the start, for instance after another was moved to the top. An object that had
    // no documents before counts as changed.
    if (!p.owners.empty() && !p.owners[0].passChanges && (!firstOwner_ || !p.owners[0].Compare(*firstOwner_, true)))
        p.LinkSourceDocument(p.owners[0].fileName);
}

bool SpcAPEDlg::Find(TEventInfo& info) {
    using namespace velmar::owl;
    // One static table serves all instances, so it holds member pointers only and gets the dialog
    // with each Find call.
    static const TResponseTable<SpcAPEDlg> table{
        EvCommand(IDOK, &SpcAPEDlg::CmOk),
        EvCommand(CM_ATTACH_DOCUMENT, &SpcAPEDlg::CmAttach),
        EvCommand(CM_DETACH_DOCUMENT, &SpcAPEDlg::CmDetach),
        EvCommand(CM_EDIT_DOCUMENT, &SpcAPEDlg::CmOpen),
        EvCommand(CM_DOCUMENT_UP, &SpcAPEDlg::CmUp),
        EvCommand(CM_DOCUMENT_DOWN, &SpcAPEDlg::CmDown),
        EvCommand(IDC_PREVIEW_OFF, &SpcAPEDlg::CmPreviewOff),
        EvCommand(IDC_POSITION_INCREASES, &SpcAPEDlg::CmDisplayChanged),
        EvCommand(IDC_SHOW_IN_TABLE, &SpcAPEDlg::CmDisplayChanged),
        EvCommand(IDC_HIDE_POSITION, &SpcAPEDlg::CmDisplayChanged),
        EvCommand(IDC_DEFAULT_SETTINGS, &SpcAPEDlg::CmDefaults),
        EvCommand(IDC_IS_VARIANT, &SpcAPEDlg::CmVariant),
        EvCommand(IDC_TO_PROTOTYPE, &SpcAPEDlg::CmObjectFlags),
        EvCommand(IDC_PASS_CHANGES, &SpcAPEDlg::CmPassChanges),
        EvCommand(IDC_ON_NEW_SHEET, &SpcAPEDlg::CmObjectFlags),
        EvChildNotify(IDC_DOCUMENT_LIST, LBN_SELCHANGE, &SpcAPEDlg::CmDocumentSelected),
        EvChildNotify(IDC_SUBSECTION_NAME, CBN_SELCHANGE, &SpcAPEDlg::EvSubsectionName),
        EvChildNotify(IDC_SUBSECTION_NUMBER, EN_CHANGE, &SpcAPEDlg::EvSubsectionNumber),
        // Without a display no focus moves: the comment is stored as it is typed, too.
        EvChildNotify(IDC_DOCUMENT_COMMENT, EN_KILLFOCUS, &SpcAPEDlg::EvComment),
        EvChildNotify(IDC_DOCUMENT_COMMENT, EN_CHANGE, &SpcAPEDlg::EvComment),
    };
    // The base class is asked only about messages that have no entry above.
    return table.Find(*this, info) || PyPropertyDialog::Find(info);
}

bool SpcEditAdditionParametrs(TWindow* parent, SpcUniqueObject& object, bool readOnly) {
    // Declared before the dialog, which refers to it, so that it outlives it.
    PArray<PyPropItem> items(0, 1, true);
    std::unique_ptr<SpcStyle> style = LoadSpcStyle(object);
    // Makes the same section test as SetupWindow, so an object without one is refused before a
    // window appears.
    if (!style || !style->GetSpcStyleSection(unsigned(object.section))) return false;
    ItFrame* main = GetItMainWindow();
    auto* client = main ? dynamic_cast<TMDIClient*>(main->GetClientWindow()) : nullptr;
    TMDIChild* active = client ? client->GetActiveMDIChild() : nullptr;
    auto copy = std::make_unique<SpcUniqueObject>(object);
    bool ok;
    {
        SpcAPEDlg dialog(parent, *copy, items, readOnly);
        ok = PyPropertyOwner::StartPropertyWindow(dialog, items, TPoint(INT_MAX, INT_MAX));
    }
    if (ok) object = *copy;
    // The remembered child may have been closed in the meantime. Its pointer is therefore only
    // compared with the present children, and used once it is found among them.
    const auto& children = client ? client->Children() : std::vector<TWindow*>();
    if (active && std::find(children.begin(), children.end(), active) != children.end())
        client->HandleMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(active->GetHandle()), 0);
    return ok;
}
