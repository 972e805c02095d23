/*
 * Carries out the commands that add, copy and regulate lines of a parts list. The creating
 * commands read the style, take section and parent from the current row, ask the user where that
 * is not enough, and pass the result to MakeSpcObject or MakeTextLine, which insert the line. An
 * editor means a drawing, a DocSpcDescription a parts-list document, and neither a 3D model, whose
 * host takes part through SendModelOperation. Results are the number of a new object, or a row
 * plus RowResult for a text line; 0 means nothing was made.
 */
#include "partlist/documents/SpcObjectCommands.h"

#include "hostapi/docs/ModelOperations.h"
#include "hostapi/docs/UserRequests.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"
#include "partlist/documents/SpcAPEDlg.h"
#include "partlist/documents/SpcBlindArr.h"
#include "partlist/documents/SpcResources.h"

#include <algorithm>
#include <exception>

namespace {

constexpr unsigned char FreshBits = 0x05; // bits 0 and 2 of a new object's flag byte
// With a selection present, ChangeGeometry offers an object with this bit just ga_Add, as it does
// for one with a model.
constexpr unsigned char AddOnlyBit = 0x10;
// The host's commands that regulate the selected position leaders in a column and in a row.
constexpr unsigned RegulateInColumnCommand = 11695, RegulateInRowCommand = 11696;

// Binds the drawing's selection to an object as its section's tuning allows.
void BindSelection(GrDocumentEditor& editor, SpcObject& object, const SpcTuningSection* tuning) {
    // Without a tuning record the flags are 0, so neither positions nor geometry are requested.
    const unsigned char flags = tuning ? tuning->flags : 0;
    // WillActivate and WillDeactivate bracket the analysis for the same editor and have to stay
    // paired.
    SpcBlindArr::WillActivate(&editor);
    editor.AnalyzeSelectedForSpesific(object, flags & SpcTuningSection::Positions, flags & SpcTuningSection::Geometry, true);
    SpcBlindArr::WillDeactivate(&editor);
}

int RowOf(const SpcDescription& d, double number, bool comment) {
    // Numbers are compared exactly, so pass one taken from an object. The comment flag has to
    // match as well, which lets a search for objects pass over text lines.
    for (size_t i = 0; i < d.objects.size(); ++i)
        if (d.objects[i].number == number && d.objects[i].comment == comment) return int(i);
    return -1;
}

int Insert(SpcDescription& d, int row, SpcObject object) {
    // Inserting can move the whole vector, so references and pointers to objects of this
    // description taken earlier are invalid afterwards. The row must lie between 0 and the current
    // size.
    d.objects.insert(d.objects.begin() + row, std::move(object));
    d.SetDescrChanged(true);
    if (auto* doc = dynamic_cast<DocSpcDescription*>(&d)) doc->objectsChanged = true;
    return row;
}

// Adds a line after the object of that number (or at the end); its row.
int AddAfter(SpcDescription& d, SpcObject object, double after) {
    // With five lines and the object found in row 2, the new line becomes row 3. If the number is
    // 0 or belongs to no object, it becomes row 5, the end.
    const int row = after != 0 ? RowOf(d, after, false) : -1;
    return Insert(d, row < 0 ? int(d.objects.size()) : row + 1, std::move(object));
}

// Adds a section heading before the first line of its section.
int AddHeading(SpcDescription& d, SpcObject object) {
    // Relies on the lines being in ascending order of section. With sections 1, 1, 3, 3 a heading
    // for 3 goes to row 2, as does one for 2, and one for 5 goes to the end.
    const auto at = std::find_if(d.objects.begin(), d.objects.end(), [&](const SpcObject& o) { return o.section >= object.section; });
    return Insert(d, int(at - d.objects.begin()), std::move(object));
}

// The section, subsection and parent number of a row, and the number of its own line.
unsigned short GetParentSectionAndNumb(const SpcDescription& d, int row, unsigned short& subsection, double& parent,
                                       double* further) {
    // The outputs are set before the row is checked, so a row outside the list still gives defined
    // values. The section is then 0, which CreateSPCObj takes as a reason to ask.
    subsection = SpcObject::NoSubsection, parent = 0;
    if (further) *further = 0;
    if (row < 0 || size_t(row) >= d.objects.size()) return 0;
    const SpcObject& o = d.objects[size_t(row)];
    subsection = o.subsection;
    // A text line passes on its parent, so a line made from it belongs to the same object and not
    // to the text.
    parent = o.comment ? o.parent : o.number;
    if (further) *further = o.number;
    return static_cast<unsigned short>(o.section);
}

unsigned short FirstSection(const SpcStyle& style) {
    return style.sections.count ? style.sections[0]->number : 0;
}

// A new object for the description: its own in a drawing or a parts-list document, the host's
// in a 3D model (null when the host made none).
std::unique_ptr<SpcObject> NewObject(SpcDescription& d, bool inDocument, unsigned short section, unsigned short subsection,
                                     double parent, std::uint32_t kind) {
    if (inDocument) return std::make_unique<SpcObject>();
    ModelObjectRecord record{nullptr, &d, section, subsection, parent, kind};
    SendModelOperation(moNewObject, &record);
    // The caller takes ownership of the host's object. Its contents are later moved into the list,
    // and the remaining shell is freed with the pointer.
    return std::unique_ptr<SpcObject>(record.object);
}

// False stands for a 3D model, where the host has to create new objects and be told of copies.
bool InDocument(SpcDescription& d, GrDocumentEditor* editor) {
    return editor || dynamic_cast<DocSpcDescription*>(&d);
}

// Builds the object completely before inserting it, so a missing style, a refusing host or a
// record that cannot be taken leaves the list unchanged and gives 0.
double MakeSpcObject(SpcDescription& d, const SArray<DlgColumn>& columns, GrDocumentEditor* editor,
                     unsigned short section, unsigned short subsection, int row, double parent) {
    const std::unique_ptr<SpcStyle> style = LoadSpcStyle(d);
    if (!style) return 0;
    const std::unique_ptr<SpcObject> o = NewObject(d, InDocument(d, editor), section, subsection, 0, 1);
    if (!o) return 0;
    const SpcTuningSection* tuning = GetSpcTuningSection(*style, section);
    o->comment = false;
    o->number = d.NextNumber();
    o->section = section, o->subsection = subsection;
    o->block = d.GetParentBlockNumb(row);
    // The record chosen in the section dialog; an object that cannot take it is not made.
    if (columns.count && !o->CreateAttr(std::string(), columns[0].value)) return 0;
    // A block head starts its block and is no copy of the line before it.
    const bool head = o->blockHead;
    if (!head) o->flagByte |= FreshBits, o->copy = true;
    const bool sorted = tuning && (tuning->flags & SpcTuningSection::Sorted);
    // In a sorted section the object is simply appended. Otherwise it goes behind its parent, and
    // PlaceUnsortedObject then settles its place.
    const int at = AddAfter(d, std::move(*o), sorted ? 0 : parent);
    if (!head) d.visual.modeCopy = true;
    // Taken after the insertion, because the object behind o has been moved from and the list may
    // have been reallocated.
    SpcObject& added = d.objects[size_t(at)];
    if (!sorted) d.PlaceUnsortedObject(added, parent);
    if (editor) {
        MarkModified(*editor);
        BindSelection(*editor, added, tuning);
    }
    return added.number;
}

// Makes a comment line and returns its row plus RowResult, not its number. The caller must set
// visual.insertion beforehand, as it decides between a heading and a line after the parent.
double MakeTextLine(SpcDescription& d, GrDocumentEditor* editor, unsigned short section, unsigned short subsection,
                    int row, double parent) {
    const std::unique_ptr<SpcObject> o = NewObject(d, InDocument(d, editor), section, subsection, parent, 5);
    if (!o) return 0;
    o->comment = true;
    o->number = d.NextNumber();
    o->section = section, o->subsection = subsection, o->parent = parent;
    o->block = d.GetParentBlockNumb(row);
    // In a parts-list document a text line after an object is on that object's sheets (made there
    // with the next synchronisation); one without a parent (0, or -1000) is on none.
    if (!editor && parent != 0 && parent != -1000 && dynamic_cast<DocSpcDescription*>(&d))
        if (const SpcObject* object = d.FindObj(parent, true)) {
            // Sheets known through links come first, then those the object lists itself. This is
            // done before the insertion, while the pointer to the parent object is still valid.
            for (const SpcSheetLink& link : object->links) o->sheets.push_back(link.sheet);
            o->sheets.insert(o->sheets.end(), object->sheets.begin(), object->sheets.end());
        }
    if (editor) MarkModified(*editor);
    // CreateSPCSection sets the insertion to -1, which puts the line before its section. With 0 or
    // a line's number it goes behind the parent, or to the end when there is none.
    const int at = d.visual.insertion < 0 ? AddHeading(d, std::move(*o)) : AddAfter(d, std::move(*o), parent);
    return at + RowResult;
}

// A copy for a 3D model's description goes to the host.
void ModelCopy(SpcDescription& d, SpcObject& copy, std::uint32_t kind) {
    // The record points at the copy itself, so this has to be called before the copy is moved into
    // the list. The kinds 1 and 5 are those used when objects and text lines are created.
    ModelObjectRecord record{&copy, &d, 0, 0, 0, kind};
    SendModelOperation(moCopiedObject, &record);
}

// Turns a standard exception into a message and the result 0. Changes made to the description
// before the exception remain. The commands return 0.0 rather than 0 so that the lambda has one
// return type, double.
template <class Command> double Guarded(Command command) {
    try {
        return command();
    } catch (const std::exception&) {
        SysMessageBox("Ошибка", "", MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
}

} // namespace

std::string GetObjCommonStr(const SpcObject& object) {
    // Designation "A-1" and name "Washer" give "A-1 Washer". If one of them is empty the other
    // stands alone without a space, and a text line gives its name whatever its designation.
    if (object.comment || object.designation.empty()) return object.name;
    return object.name.empty() ? object.designation : object.designation + " " + object.name;
}

std::string ComponentSelectionInformation(SpcDescription* description, std::string& model) {
    std::string information = SpcObjectText(IDS_SELECTION_INTO_OBJECT);
    ModelComponentRecord asked{description, &model, 0};
    // The second line is added when the host answers that the component already has objects.
    if (SendModelOperation(moComponentHasObjects, &asked))
        information += "\n" + SpcObjectText(IDS_COMPONENT_HAS_OBJECTS);
    return information;
}

void MarkModified(GrDocumentEditor& editor) {
    editor.SetModified(true);
    GrDocument& doc = *editor.GetDocument();
    // Bit 0 is made to follow the Modified bit, so this has to come after SetModified.
    doc.flags = static_cast<unsigned char>(doc.flags & VelmarDocument::Modified ? doc.flags | 1 : doc.flags & ~1);
}

double CreateSPCObj(TWindow* parent, SpcDescription& description, GrDocumentEditor* editor, int row) {
    return Guarded([&] {
        const std::unique_ptr<SpcStyle> style = LoadSpcStyle(description);
        if (!style) return 0.0;
        unsigned short subsection;
        double parentNumber;
        unsigned short section = GetParentSectionAndNumb(description, row, subsection, parentNumber, nullptr);
        const SpcTuningSection* tuning = section ? GetSpcTuningSection(*style, section) : nullptr;
        const bool ask = tuning && (tuning->flags & SpcTuningSection::Subsections);
        SArray<DlgColumn> columns;
        // The dialog is needed in three cases: no usable row, a section sorted by record, whose
        // record must be chosen, and a section with subsections. Otherwise the new object silently
        // takes the section of the row.
        if (!section || description.IsSectionRecordSort(section) || ask) {
            if (!section) section = FirstSection(*style);
            bool text = false;
            if (!ChoiceSectionAndTypeObjectSpc(parent, description, columns, section, subsection, true, text, ask))
                return 0.0;
        }
        // The dialog may have changed section and subsection, while the parent number is still the
        // one of the row.
        return MakeSpcObject(description, columns, editor, section, subsection, row, parentNumber);
    });
}

double CreateSPCCommentObj(TWindow* parent, SpcDescription& description, GrDocumentEditor* editor, int row) {
    return Guarded([&] {
        const std::unique_ptr<SpcStyle> style = LoadSpcStyle(description);
        unsigned short section = style ? FirstSection(*style) : 0, subsection = SpcObject::NoSubsection;
        double parentNumber = 0, further = 0;
        // Without a row the user picks the section. With one, the section comes from the row and
        // the dialog appears just when its tuning has subsections. Cancelling either dialog makes
        // nothing.
        if (row < 0) {
            if (!ChoiceSectionSpc(parent, description, section, subsection, false)) return 0.0;
        } else {
            section = GetParentSectionAndNumb(description, row, subsection, parentNumber, &further);
            const SpcTuningSection* tuning = style ? GetSpcTuningSection(*style, section) : nullptr;
            if (tuning && (tuning->flags & SpcTuningSection::Subsections) &&
                !ChoiceSectionSpc(parent, description, section, subsection, true))
                return 0.0;
        }
        // Has to be set before MakeTextLine reads it. Without a row it is 0 and the parent is 0
        // too, so the line goes to the end of the list.
        description.visual.insertion = further;
        return MakeTextLine(description, editor, section, subsection, row, parentNumber);
    });
}

double CreateSPCSection(TWindow* parent, SpcDescription& description, int row, GrDocumentEditor* editor) {
    return Guarded([&] {
        const std::unique_ptr<SpcStyle> style = LoadSpcStyle(description);
        unsigned short section = style ? FirstSection(*style) : 0, subsection = SpcObject::NoSubsection;
        bool text = false;
        SArray<DlgColumn> columns;
        if (!ChoiceSectionAndTypeObjectSpc(parent, description, columns, section, subsection, false, text, false))
            return 0.0;
        if (text) {
            // The negative value makes MakeTextLine insert the text as a heading, before the first
            // line of the section.
            description.visual.insertion = -1.0;
            return MakeTextLine(description, editor, section, subsection, row, 0);
        }
        // Row -1 and parent 0 detach the object from the current row, so it is appended rather
        // than placed behind that row's object.
        return MakeSpcObject(description, columns, editor, section, subsection, -1, 0);
    });
}

// Copies the line remembered in visual.copyRow. A row that no longer exists or a style that cannot
// be read gives 0 and changes nothing.
double CopySpcObj(SpcDescription& description, GrDocumentEditor* editor) {
    const int row = description.visual.copyRow;
    if (row < 0 || size_t(row) >= description.objects.size()) return 0;
    const std::unique_ptr<SpcStyle> style = LoadSpcStyle(description);
    if (!style) return 0;
    SpcObject copy = description.objects[size_t(row)];
    const SpcTuningSection* tuning = GetSpcTuningSection(*style, unsigned(copy.section));
    // The copy of a text line takes the original's number as its parent, which must be read before
    // the copy gets a number of its own.
    if (copy.comment) copy.parent = copy.number;
    copy.number = description.NextNumber();
    copy.mark = 0;
    // In a parts-list document the copy is on the parts list itself, on no sheet.
    if (!editor && dynamic_cast<DocSpcDescription*>(&description)) {
        copy.links.clear();
        copy.sheets = {SpcObject::InPartsList};
    }
    const bool model = !InDocument(description, editor);
    double result;
    if (description.visual.copyMode == 2) {
        // The copy does not share the original's geometry. In a drawing it gets the current
        // selection instead, through BindSelection below.
        copy.geometry.Clear();
        copy.flagByte |= FreshBits;
        copy.copy = true;
        if (model) ModelCopy(description, copy, 1);
        // The original's number is passed by value, so it stays right although the insertion may
        // move the lines.
        const int at = AddAfter(description, std::move(copy), description.objects[size_t(row)].number);
        SpcObject& added = description.objects[size_t(at)];
        if (editor) MarkModified(*editor), BindSelection(*editor, added, tuning);
        result = added.number;
    } else {
        if (model) ModelCopy(description, copy, 5);
        if (editor) MarkModified(*editor);
        // Lines copied in other modes give back their row plus RowResult, like MakeTextLine.
        result = AddAfter(description, std::move(copy), description.objects[size_t(row)].number) + RowResult;
    }
    description.SetDescrChanged(true);
    return result;
}

void ChangeGeometry(SpcObject* object, GrDocumentEditor* editor) {
    if (!object || !editor) return;
    const bool selection = !editor->GetSelectGroup().IsEmpty();
    std::string information = SpcObjectText(selection ? IDS_SELECTION_INTO_OBJECT : IDS_SELECTION_EMPTY);
    const bool component = !object->model.empty();
    // With a selection, an object that has a model or the AddOnlyBit can just be added to, and
    // others start with ga_Both. Without a selection ga_Replace is what remains.
    unsigned char action = selection ? (component || (object->flagByte & AddOnlyBit) ? ga_Add : ga_Both) : ga_Replace;
    // For an object with a model, replacing is not offered, so an empty selection ends the command
    // without a dialog.
    if (component && action == ga_Replace) return;
    std::string text = GetObjCommonStr(*object);
    SpcChoiceGeometryDlg dialog(nullptr, &text, &action, &information);
    if (dialog.Execute() != IDOK) return;
    // The object's style is the one of the description that holds it.
    const CmSpcDescriptionsContainer* container = editor->GetDocument()->partsLists.get();
    // The holder is found by address, so the object must be the one in the editor's description,
    // not a copy. A copy has no holder and the command ends without a change.
    const SpcDescription* holder = nullptr;
    for (size_t i = 0; container && !holder && i < container->descriptions.size(); ++i)
        for (const SpcObject& o : container->descriptions[i]->objects)
            if (&o == object) holder = container->descriptions[i].get();
    const std::unique_ptr<SpcStyle> style = holder ? LoadSpcStyle(*holder) : nullptr;
    const SpcTuningSection* tuning = style ? GetSpcTuningSection(*style, unsigned(object->section)) : nullptr;
    // Tested before the geometry is cleared, so an object whose style cannot be read keeps what it
    // has.
    if (!tuning) return;
    if (action == ga_Replace) object->geometry.Clear(), MarkModified(*editor);
    BindSelection(*editor, *object, tuning);
}

// Nothing is changed here directly: the host is asked whether the model has a selection and, after
// the dialog, takes it over into the object.
void Change3DGeometry(SpcObject* object, CmSpcDescription* description) {
    if (!object || !description || !description->document) return;
    // A copy of the name, because the operations get a pointer through which it could be changed.
    std::string model = description->document->fileName;
    if (!SendModelOperation(moHasSelection, &model)) {
        SpcObjectMessage(IDS_SELECTION_EMPTY);
        return;
    }
    if (object->model.empty()) {
        SpcObjectMessage(IDS_OTHER_COMPONENT);
        return;
    }
    std::string information = ComponentSelectionInformation(description, model);
    unsigned char action = ga_Add;
    std::string text = GetObjCommonStr(*object);
    SpcChoiceGeometryDlg dialog(nullptr, &text, &action, &information);
    if (dialog.Execute() != IDOK) return;
    const std::unique_ptr<SpcStyle> style = LoadSpcStyle(*description);
    const SpcTuningSection* tuning = style ? GetSpcTuningSection(*style, unsigned(object->section)) : nullptr;
    // The section's tuning must allow geometry, otherwise the confirmed dialog has no effect.
    if (!tuning || !(tuning->flags & SpcTuningSection::Geometry)) return;
    ModelSelectionRecord record{description, &model, object};
    SendModelOperation(moTakeSelection, &record);
}

// Needs a visual editor with selected leaders and a point from the user. Other kinds of editor are
// ignored.
void RegulatePosLeaders(GrDocumentEditor* editor, bool vertical) {
    auto* visual = dynamic_cast<GrDocumentVisualEditor*>(editor);
    if (!visual) return;
    // While a command is being repeated, this one is handed to the frame for the editor's window,
    // with the id that matches the direction, and nothing is regulated in this call.
    if (GetApplicationObject()->repeatingCommand) {
        visual->StopCurrentOperation();
        if (ItFrame* frame = GetItMainWindow())
            frame->AddRepeatedCommand(visual->window, WM_COMMAND, vertical ? RegulateInColumnCommand : RegulateInRowCommand, 0);
        return;
    }
    if (visual->GetSelectGroup().IsEmpty()) {
        SpcObjectMessage(IDS_SELECT_LEADERS);
        return;
    }
    BringFrameForward(visual->window);
    visual->StopCurrentOperation();
    MbCartPoint point;
    // No point means the user gave up, and the leaders stay where they are.
    if (!GetPointForLibrary(*visual, point)) return;
    // Converts the point in place, so the regulation below works with the converted coordinates.
    visual->CVtoPP(point, true);
    visual->RegulatePosLeaders(point, vertical);
}

bool CreateSheetsOpenDialog(TWindow* parent, PArray<SheetOpenParam>& list) {
    // The dialog works on the caller's list by reference, so its contents should be used just when
    // the result is true.
    SheetsOpenDialog dialog(parent, list);
    return dialog.Execute() == IDOK;
}

void EditAdditionalParam(SpcUniqueObject* object) {
    // The dialog edits a copy of its own and gives it back on OK.
    if (object) SpcEditAdditionParametrs(nullptr, *object, false);
}
