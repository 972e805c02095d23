// The parts list's lines in its linked documents: the current line's geometry shown, given the
// selected geometry, its documents opened, its zone, position leaders and zone numbering.
#include "partlist/documents/DocSpcDescriptionEditor.h"

#include "hostapi/docs/ModelOperations.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/styles/SpcStyle.h"
#include "partlist/documents/SpcBlindArr.h"
#include "partlist/documents/SpcChoiceListDlg.h"
#include "partlist/documents/SpcDocumentEditor.h"
#include "partlist/documents/SpcObjectCommands.h"
#include "partlist/documents/SpcSbrListDlg.h"

#include <algorithm>

namespace {

// Being the largest unsigned short, this value also fails the range tests against editedSheets, so
// code that only checks the range passes over such links too.
constexpr unsigned short InPartsList = 65535; // the sheet index of the parts list itself
// A bit of a line's flagByte: ChangeGeometry then presets adding for a drawing's selection instead
// of offering both ways.
constexpr unsigned char AddOnlyBit = 0x10;
constexpr unsigned HostNoGeometry = 329;       // the host's message: the line takes no geometry

// A linked document made the current one while partlist works in it.
class Activated {
public:
    // The activation lasts as long as the object, so each return or skipped step in the enclosing
    // scope still ends it. The editor is held by reference and has to outlive the object.
    explicit Activated(BlindEditor& editor) : editor_(editor) { SpcBlindArr::WillActivate(editor_); }
    ~Activated() { SpcBlindArr::WillDeactivate(editor_); }
    Activated(const Activated&) = delete;
    Activated& operator=(const Activated&) = delete;

private:
    BlindEditor& editor_;
};

bool OnSheet(const SpcObject& object, unsigned short sheet) {
    return std::any_of(object.links.begin(), object.links.end(), [sheet](const SpcSheetLink& l) { return l.sheet == sheet; });
}

} // namespace

// Null for an index outside editedSheets, InPartsList included, and when no editor is given back.
// Callers test for null and mostly read it as "not open".
BlindEditor* DocSpcDescriptionEditor::OpenForLines(unsigned short sheet) {
    if (sheet >= description->editedSheets.size()) return nullptr;
    return SpcBlindArr::GetDocumentEditor(false, description->editedSheets[sheet].fileName, owner, 1, 1, 0, nullptr);
}

// The pointer leads into description->objects, so it must not be kept across anything that
// rebuilds that list.
SpcObject* DocSpcDescriptionEditor::CurrentObject() {
    const int row = description->visual.current;
    return IsIndexValid(row) == 2 ? &description->objects[size_t(row)] : nullptr;
}

int DocSpcDescriptionEditor::IsIndexValid(int row) const {
    return row >= 0 && size_t(row) < description->objects.size() ? 2 : 0;
}

// Each link of the line leads to its copy in one document; the copy's geometry is selected there
// and noted in visual.selection, which UnSelectObj and CheckSelectGroup work from later.
void DocSpcDescriptionEditor::SelectObj(int row, bool add) {
    if (description->editedSheets.empty()) return;
    // This comes before the switch is tested, so the old selection goes even when selecting is
    // turned off.
    if (!add) UnSelectAllSheets();
    SpcVisualState& v = description->visual;
    if (!v.selectSwitch) return;
    // An invalid row empties the record but leaves visual.current as it was.
    if (IsIndexValid(row) != 2) {
        v.selection.Clear();
        return;
    }
    v.current = row;
    // The line is copied, so the loop over its links does not depend on description->objects
    // staying in place while document editors are called.
    const SpcObject line = description->objects[size_t(row)];
    for (const SpcSheetLink& link : line.links) {
        // A link to the parts list itself has no document to select in. It empties the record,
        // including groups that earlier links of this line have just added.
        if (link.sheet == InPartsList) {
            v.selection.Clear();
            continue;
        }
        BlindEditor* editor = OpenForLines(link.sheet);
        if (!editor) continue;
        SpcObject* copy = Find(*editor, link.number, !line.comment);
        SelectObjectGroup group(SysDocumentType(editor->item->docType), link.sheet);
        if (copy) group.group = copy->geometry;
        // Without add, UnSelectAllSheets has already stopped the running operations.
        if (add) editor->StopCurrentOperation();
        Activated active(*editor);
        if (add && (!copy || v.selection.number != line.number) && ((copy && copy->mark) || v.selection.Compare(group)))
            editor->UnselectAllObjects(true);
        if (copy && !group.IsEmpty()) {
            v.selection.AddSelectGroup(line.number, group);
            editor->SelectGroup(group, *copy);
        }
    }
}

// Only documents named in the record are visited. The record is cleared even if some of them are
// no longer open, since nothing can be undone there.
void DocSpcDescriptionEditor::UnSelectObj(bool unselect) {
    SelectGroupsContainer& selection = description->visual.selection;
    if (selection.IsEmpty()) return;
    if (!description->editedSheets.empty())
        for (const SelectObjectGroup& group : selection.groups)
            if (BlindEditor* editor = OpenForLines(group.sheet)) {
                editor->StopCurrentOperation();
                Activated active(*editor);
                editor->UnselectAllObjects(unselect);
            }
    selection.Clear();
}

// Goes over every edited sheet that is open, recorded or not, and leaves the selection record
// itself alone.
void DocSpcDescriptionEditor::UnSelectAllSheets() {
    for (size_t i = 0; i < description->editedSheets.size(); ++i)
        if (BlindEditor* editor = OpenForLines(static_cast<unsigned short>(i))) {
            editor->StopCurrentOperation();
            Activated active(*editor);
            editor->UnselectAllObjects(true);
        }
}

// Two passes: each recorded group must match its document, then each sheet outside the record must
// have nothing selected. With sheet 0 recorded out of three, sheet 0 is compared and sheets 1 and
// 2 must be empty.
bool DocSpcDescriptionEditor::CheckSelectGroup() {
    SpcVisualState& v = description->visual;
    bool same = !description->editedSheets.empty();
    for (size_t i = 0; same && i < v.selection.groups.size(); ++i) {
        BlindEditor* editor = OpenForLines(v.selection.groups[i].sheet);
        // A recorded document that is no longer open counts as a mismatch, whereas in the second
        // pass a closed one passes.
        same = editor && editor->CheckSelectGroup(v.selection.groups[i]);
    }
    for (size_t i = 0; same && i < description->editedSheets.size(); ++i) {
        const bool referred = std::any_of(v.selection.groups.begin(), v.selection.groups.end(),
                                          [i](const SelectObjectGroup& g) { return g.sheet == i; });
        if (referred) continue;
        BlindEditor* editor = OpenForLines(static_cast<unsigned short>(i));
        same = !editor || editor->SelectGroupIsEmpty();
    }
    // With the switch at 0, SelectObj returns before selecting anything.
    if (!same) v.selectSwitch = 0;
    return same;
}

bool DocSpcDescriptionEditor::IsSelectGroup() {
    for (SpcDocumentItem& sheet : description->editedSheets) {
        if (sheet.docType == sdt_Part || sheet.docType == sdt_Assembly) continue;
        GrDocumentVisualEditor* visual = SpcBlindArr::GetGrDocumentVisualEditor(sheet.fileName);
        if (visual && !visual->GetSelectGroup().IsEmpty()) return true;
    }
    return false;
}

void DocSpcDescriptionEditor::OpenDocs(int) {
    const SpcObject* line = CurrentObject();
    if (description->editedSheets.empty() || !line || line->links.empty()) return;
    PArray<SheetOpenParam> list(0, 1, true);
    // Only links whose document OpenForLines does not find are offered, each preset as chosen.
    for (const SpcSheetLink& link : line->links)
        if (link.sheet != InPartsList && link.sheet < description->editedSheets.size() && !OpenForLines(link.sheet))
            list.Add(new SheetOpenParam{description->editedSheets[link.sheet].fileName, 1});
    if (!CreateSheetsOpenDialog(nullptr, list)) return;
    for (uint32_t i = 0; i < list.count; ++i)
        if (list[i]->chosen) SpcBlindArr::GetDocumentEditor(false, list[i]->fileName, owner, 1, 3, 0, nullptr);
    if (list.count)
        if (TWindow* main = GetMainWindow()) main->Invalidate(false);
}

// The steps are: check that the line's section takes geometry, pick the sheet, decide which action
// fits the selection, ask the user, find or create the line's copy on that sheet, then hand the
// selection to the copy.
void DocSpcDescriptionEditor::ChangeGeometry(int row) {
    if (description->editedSheets.empty()) return;
    const std::unique_ptr<SpcStyle> style = LoadSpcStyle(*description);
    if (!style) return;
    SpcObject* line = IsIndexValid(row) == 2 ? &description->objects[size_t(row)] : nullptr;
    // An invalid row leaves the tuning null and so ends in the same message as a section with
    // neither geometry nor positions.
    const SpcTuningSection* tuning = line ? GetSpcTuningSection(*style, unsigned(line->section)) : nullptr;
    if (!tuning || !(tuning->flags & (SpcTuningSection::Geometry | SpcTuningSection::Positions))) {
        SysMessageBoxIdRes(HostNoGeometry, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    int sheetIndex = 0;
    if (description->editedSheets.size() >= 2 && !ChooseSheet(sheetIndex)) return;
    const auto sheet = static_cast<unsigned short>(sheetIndex);
    std::string& fileName = description->editedSheets[sheet].fileName;
    BlindEditor* editor = OpenForLines(sheet);
    // Stays true for a document that has to be opened here, as it cannot hold a selection of the
    // user's yet.
    bool empty = true;
    if (!editor) editor = SpcBlindArr::GetDocumentEditor(false, fileName, owner, 1, 0, 0, nullptr);
    else empty = editor->SelectGroupIsEmpty();
    if (!editor) return;

    std::string text = GetObjCommonStr(*line), information;
    unsigned char action = ga_Both;
    const bool onSheet = OnSheet(*line, sheet);
    const bool component = !line->model.empty();
    // An empty selection stops a model but presets replacing for a drawing. A drawing's selection
    // allows both ways unless the line has a model or the add-only bit. A model's selection is
    // accepted only for a line that has a model itself, and is then added.
    if (empty) {
        if (editor->Is3D()) return SpcObjectMessage(IDS_SELECTION_EMPTY);
        information = SpcObjectText(IDS_SELECTION_EMPTY), action = ga_Replace;
    } else if (!editor->Is3D()) {
        information = SpcObjectText(IDS_SELECTION_INTO_OBJECT);
        if (component || (line->flagByte & AddOnlyBit)) action = ga_Add;
    } else if (component) {
        CmSpcDescriptionsContainer* models = editor->GetSpcContainer(false);
        information = ComponentSelectionInformation(
            models ? models->GetDescription(description->styleLibrary, description->styleNumber) : nullptr,
            fileName);
        action = ga_Add;
    } else {
        return SpcObjectMessage(IDS_OTHER_COMPONENT);
    }
    // The dialog gets the address of action, and the tests below use the value it leaves there.
    SpcChoiceGeometryDlg dialog(nullptr, &text, &action, &information);
    if (dialog.Execute() != IDOK) return;

    const SpcSheetLink* link = nullptr;
    for (const SpcSheetLink& l : line->links)
        if (l.sheet == sheet) link = &l;
    SpcObject* copy = onSheet && link ? Find(*editor, link->number, !line->comment) : nullptr;
    CmSpcDescriptionsContainer* container = editor->GetSpcContainer(false);
    CmSpcDescription* sheetDescription =
        container ? container->GetDescription(description->styleLibrary, description->styleNumber) : nullptr;
    if (!copy) {
        // The sheet has no description of this style yet, so one is added and marked as owned by
        // this parts list.
        if (!sheetDescription && container) {
            sheetDescription = container->AddDescription(description->styleLibrary, description->styleNumber);
            sheetDescription->SetOwnerName(owner->document->fileName.c_str());
        }
        if (!sheetDescription) return;
        // The line leaves its other sheets when its geometry is replaced by this sheet's.
        if (!onSheet && action == ga_Replace && !OnSheet(*line, InPartsList)) DeleteCopies(*line);
        // The copy keeps the line's data but gets a number from the sheet's own numbering, and
        // starts without links or geometry. The pair of sheet and new number stored in the line's
        // links is how Find reaches it later.
        SpcObject made = *line;
        made.number = sheetDescription->NextNumber();
        made.links.clear();
        made.geometry.Clear();
        sheetDescription->objects.push_back(std::move(made));
        // Taken only after push_back, which may move the elements. Nothing may be added to these
        // objects while copy is still in use below.
        copy = &sheetDescription->objects.back();
        sheetDescription->SetDescrChanged(true);
        // A model passes its selection to the new copy through this operation; a drawing does so
        // in the last step of the method.
        if (editor->Is3D() && (tuning->flags & SpcTuningSection::Geometry)) {
            ModelSelectionRecord record{nullptr, &fileName, copy};
            SendModelOperation(moTakeSelection, &record);
        }
        line->links.push_back({sheet, copy->number});
        description->objectsChanged = true;
        description->SetDescrChanged(true);
        if (editor->Is2D()) MarkModified(*editor->editor);
    } else if (editor->Is2D() && action == ga_Replace) {
        // Replacing empties the existing copy first, so that only the current selection remains;
        // with adding, the old geometry is kept.
        copy->geometry.Clear();
        MarkModified(*editor->editor);
    }
    if (editor->Is2D()) {
        Activated active(*editor);
        // The tuning's masks decide whether position leaders, geometry or both are taken from the
        // selection.
        editor->AnalyzeSelectedForSpesific(*copy, tuning->flags & SpcTuningSection::Positions,
                                           tuning->flags & SpcTuningSection::Geometry);
    }
}

void DocSpcDescriptionEditor::RegulatePosLeaders(bool vertical) {
    if (description->editedSheets.empty()) return;
    int sheet = 0;
    if (description->editedSheets.size() >= 2 && !ChooseSheet(sheet)) return;
    GrDocumentVisualEditor* visual = SpcBlindArr::GetGrDocumentVisualEditor(description->editedSheets[size_t(sheet)].fileName);
    // The leading :: is needed: without it the name would find this member instead of the free
    // function.
    if (visual && !visual->GetSelectGroup().IsEmpty()) ::RegulatePosLeaders(visual, vertical);
    else SpcObjectMessage(IDS_SELECT_LEADERS);
}

void DocSpcDescriptionEditor::SetEnableZone(bool on) {
    SpcVisualState& v = description->visual;
    v.result = 0;
    // Running count of column zones over the drawings. If the first has 8 and the second 6, they
    // start at 1 and 9, and a third starts at 15; the other direction restarts at 1 on each.
    int columns = 0;
    for (SpcDocumentItem& sheet : description->editedSheets) {
        BlindEditor* editor = SpcBlindArr::GetDocumentEditor(false, sheet.fileName, owner, 1, 0, 1, nullptr);
        if (!editor || !editor->Is2D() || editor->item->docType != sdt_Drawing) continue;
        GrSheetEditor zones(*editor->editor->GetDocument());
        zones.SetEnableZone(on, on);
        if (on) {
            zones.SetStartPos(true, 1);
            zones.SetStartPos(false, columns + 1);
            columns += zones.GetCountZone(false);
        }
        TeOptionsCommonTextProperty text;
        for (GrSheet& s : editor->editor->GetDocument()->sheets) s.layout.Refresh(s, text, true);
        editor->editor->Redraw();
        MarkModified(*editor->editor);
        v.result = 1;
    }
}

// The pointer serves only as a switch; its text is not read. Without it, or when the sheet is out
// of range or no drawing, the zone name becomes empty.
void DocSpcDescriptionEditor::GetNameZone(char* compute) {
    SpcVisualState& v = description->visual;
    std::string name;
    if (compute && v.zoneSheet < description->editedSheets.size()) {
        BlindEditor* editor =
            SpcBlindArr::GetDocumentEditor(false, description->editedSheets[v.zoneSheet].fileName, owner, 1, 0, 1, nullptr);
        if (editor && editor->Is2D() && editor->item->docType == sdt_Drawing)
            name = GrSheetEditor(*editor->editor->GetDocument()).GetNameZone(v.zoneX, v.zoneY);
    }
    v.zoneName = name;
}

// Only the first link is followed, and the name comes from the copy in that document, not from the
// object passed in. It stays empty if any step fails.
void DocSpcDescriptionEditor::Get3DModelFileName(std::string& name, SpcObject& object) {
    name.clear();
    if (object.links.empty() || object.links[0].sheet >= description->editedSheets.size()) return;
    BlindEditor* editor = SpcBlindArr::GetDocumentEditor(
        false, description->editedSheets[object.links[0].sheet].fileName, owner, 0, 0, 0, nullptr);
    if (const SpcObject* copy = editor ? Find(*editor, object.links[0].number, !object.comment) : nullptr) name = copy->model;
}

bool DocSpcDescriptionEditor::CheckEqualObjects(SpcObject* object) {
    if (!object || object->model.empty()) return false;
    auto& objects = description->objects;
    // The object is looked up by number, so it may be a separate copy of the list's entry.
    // Comments are left out because a number alone does not tell them from objects.
    const auto at = std::find_if(objects.begin(), objects.end(),
                                 [object](const SpcObject& o) { return o.number == object->number && !o.comment; });
    if (at == objects.end()) return false;
    // The object's block: from the block head at or before it to the next head after it.
    auto first = at, last = at + 1;
    while (first != objects.begin() && !first->blockHead) --first;
    while (last != objects.end() && !last->blockHead) ++last;
    bool taken = false;
    for (auto o = first; o != last; ++o) {
        if (&*o == &*at || o->comment || o->model != object->model) continue;
        o->TakeValues(*object);
        o->mark = object->mark;
        taken = true;
    }
    if (taken) description->SetDescrChanged(true), description->objectsChanged = true;
    return taken;
}

bool DocSpcDescriptionEditor::ChooseSheet(int& sheet) {
    // The choice lists the drawings among the linked documents: their types are asked first.
    for (SpcDocumentItem& item : description->linkedSheets)
        if (item.docType == sdt_None) item.docType = GetDocType(item.fileName.c_str(), false);
    // Sheet 0 is the preset choice. The result is checked against editedSheets because callers
    // index that list with it.
    sheet = 0;
    return SpcRunChoiceList(nullptr, description, &sheet) && size_t(sheet) < description->editedSheets.size();
}

void DocSpcDescriptionEditor::EditList(int& row) {
    // The line is remembered by number, as its row may differ once the table is rebuilt.
    const double number = IsIndexValid(row) == 2 ? description->objects[size_t(row)].number : 0;
    ItFrame* main = GetItMainWindow();
    auto* client = main ? dynamic_cast<TMDIClient*>(main->GetClientWindow()) : nullptr;
    TMDIChild* before = client ? client->GetActiveMDIChild() : nullptr;
    const bool changed = SpcRunSbrList(nullptr, description);
    // Makes the child window that was active before the dialog active again; before is non-null
    // only if client is.
    if (before) client->HandleMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(before->GetHandle()), 0);
    if (!changed) return;
    // Lines of newly attached documents come without the style's additional columns.
    description->CheckPutColumns();
    if (description->editWindow && description->FillCommonArray()) {
        const auto& objects = description->objects;
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].number == number && !objects[i].comment) row = int(i);
    }
    description->visual.result = 3;
}

void DocSpcDescriptionEditor::DeleteCopies(SpcObject& line) {
    // Going backwards keeps the indices still to come valid after each erase, and the i-- > 0 form
    // handles an empty list with an unsigned index.
    for (size_t i = line.links.size(); i-- > 0;) {
        const SpcSheetLink other = line.links[i];
        // Links outside editedSheets, such as the one to the parts list itself, are kept.
        if (other.sheet >= description->editedSheets.size()) continue;
        BlindEditor* editor = SpcBlindArr::GetDocumentEditor(
            false, description->editedSheets[other.sheet].fileName, owner, 1, 0, 0, nullptr);
        if (SpcObject* gone = editor ? Find(*editor, other.number, !line.comment) : nullptr)
            editor->DeleteSpcObject(*gone);
        // The link goes even when the document did not open or held no such copy. The
        // description's change flags are left to the caller.
        line.links.erase(line.links.begin() + std::ptrdiff_t(i));
    }
}
