/*
 * Holds the lines of a parts list and carries their values between a parts-list document, its
 * sheets' drawings, 3D models and a prototype document. Lines are paired by sheet link, by model
 * name, or by designation and name; SameValues then tells whether a copy is needed and TakeValues
 * makes it. A link pairs a sheet's index in editedSheets with an object's number on that sheet, so
 * removing or swapping sheets has to rewrite the links too. The description's style decides the
 * sorting, the added columns and which sections keep hand-made order. Some methods mark the
 * description or document as changed, while others only return the fact and leave the marking to
 * their caller.
 */
#include "hostapi/docs/SpcDescription.h"

#include "hostapi/docs/DocFiles.h"
#include "hostapi/docs/SpcDocument.h"
#include "hostapi/docs/SpcTableLayout.h"
#include "hostapi/styles/SpcStyleFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <strings.h>
#include <tuple>

// Compares exactly the fields that TakeValues copies, so a new value field belongs in both lists;
// otherwise a copy would leave the two objects unequal, or a difference would go unseen. What ties
// an object to its place, such as number, sortNumber, links, sheets and model, is left out.
bool SpcObject::SameValues(const SpcObject& o) const {
    return std::tie(section, subsection, position, zone, quantity, designation, name, note, comment, format,
                    document, cells, block, blockHead, mass, attributes) ==
           std::tie(o.section, o.subsection, o.position, o.zone, o.quantity, o.designation, o.name, o.note,
                    o.comment, o.format, o.document, o.cells, o.block, o.blockHead, o.mass, o.attributes);
}

// Leaves number, sortNumber, links, sheets, parent and model alone, so an object can take values
// from another document and keep its own identity there.
void SpcObject::TakeValues(const SpcObject& o) {
    section = o.section, subsection = o.subsection, position = o.position, zone = o.zone;
    quantity = o.quantity;
    designation = o.designation, name = o.name, note = o.note, comment = o.comment;
    format = o.format, document = o.document, cells = o.cells;
    block = o.block, blockHead = o.blockHead, mass = o.mass, attributes = o.attributes;
}

void SpcObject::RestoreText(int mode) {
    params.RestoreText(mode);
    for (const SpcDescriptionColumn& column : params.fragmentColumns) {
        // The low 16 bits of a key are the column's number and the high bits its type, as
        // CheckPutColumns builds them. Only string columns numbered 1 feed the object's own
        // fields: 5 * 65536 + 1 passes and reaches name, 5 * 65536 + 2 is skipped.
        if ((column.key & 0xFFFF) != 1 || column.ValueType() != cvt_String) continue;
        const std::string& text = column.values[0].text;
        switch (column.ColumnType()) {
        case 4:
            designation = text;
            break;
        case 5:
            name = text;
            break;
        case 7:
            note = text;
            break;
        default:
            break;
        }
    }
}

bool SpcObject::CreateAttr(const std::string& attribute, double value) {
    // Accepts whole numbers from 1 to 1e9. The range test is written as a negation so that NaN,
    // for which every comparison is false, is refused as well. An attribute that exists already
    // keeps its value.
    if (!(value >= 1 && value <= 1e9) || value != std::floor(value) || attributes.count(attribute)) return false;
    attributes.emplace(attribute, value);
    return true;
}

void SpcObject::SetStampTexts(PArray<TeBaseElmText>& texts, SArray<unsigned int>& ids, const std::string* source) {
    // Texts and ids are paired by index, and the surplus of the longer array is ignored.
    for (uint32_t i = 0; i < texts.count && i < ids.count; ++i) {
        const std::string& text = texts[i]->text;
        switch (ids[i]) {
        case StampName: name = text; break;
        case StampDesignation: designation = text; break;
        default:
            // An empty text removes the cell instead of storing an empty one, whereas name and
            // designation are overwritten even by an empty text.
            if (text.empty()) cells.erase(ids[i]);
            else cells[ids[i]] = text;
        }
    }
    // A null source leaves the document link as it was; an empty string given as source clears it.
    if (source) document = *source;
}

// Writes the two results only on success, so on false the caller's variables keep their old
// values. "A3" gives 3 and 1, "A4x3" gives 4 and 3.
bool SpcObject::GetFormat(unsigned int& paper, unsigned int& multiplicity) const {
    // "A3", "A4x3": a Latin or a Cyrillic A (CP1251 0xC0), the number, then a multiplicity after
    // a Latin or a Cyrillic x (0xF5) or a star.
    size_t i = format.find_first_not_of(' ');
    if (i == std::string::npos || (format[i] != 'A' && format[i] != 'a' && format[i] != '\xC0' && format[i] != '\xE0'))
        return false;
    if (++i >= format.size() || format[i] < '0' || format[i] > '5') return false;
    const unsigned int number = unsigned(format[i++] - '0');
    unsigned int times = 1;
    if (i < format.size() && (format[i] == 'x' || format[i] == 'X' || format[i] == '*' || format[i] == '\xF5')) {
        times = 0;
        // The loop stops as soon as the value reaches 100, so a long run of digits cannot
        // overflow: "x100" goes 1, 10, 100 and is then refused. A missing number stays 0 and is
        // refused too.
        for (++i; i < format.size() && format[i] >= '0' && format[i] <= '9' && times < 100; ++i)
            times = times * 10 + unsigned(format[i] - '0');
        if (times == 0 || times >= 100) return false;
    }
    // Only spaces may follow, so "A3 x2" fails: the space ends the number and the x is left over.
    if (format.find_first_not_of(' ', i) != std::string::npos) return false;
    paper = number, multiplicity = times;
    return true;
}

// The library matches either as the description writes it or as the full name resolved beside the
// document. The number must be equal in both cases.
bool SpcDescription::IsStyle(const std::string& library, double number) const {
    // A relative library is the one beside the document that names it, wherever the program runs.
    return number == styleNumber && (SameFileName(library.c_str(), styleLibrary.c_str()) ||
                                     SameFileName(library.c_str(), DescriptionStyleLibrary(*this).c_str()));
}

// An object and a comment may bear the same number, so spc picks the kind: true looks among
// objects, false among comments. The pointer leads into the vector and holds only until objects is
// sorted, grown or erased from.
SpcObject* SpcDescription::FindObj(double number, bool spc) {
    for (SpcObject& o : objects)
        if (o.number == number && o.comment != spc) return &o;
    return nullptr;
}

// Counts objects and comments separately; either pointer may be null.
void SpcDescription::Numbered(unsigned short* spc, unsigned short* comments) const {
    unsigned short s = 0, c = 0;
    for (const SpcObject& o : objects) o.comment ? ++c : ++s;
    if (spc) *spc = s;
    if (comments) *comments = c;
}

double SpcDescription::NextNumber() const {
    double n = 0;
    for (const SpcObject& o : objects) n = std::max(n, std::floor(o.number));
    return n + 1;
}

namespace {

// The sections whose tuning in the description's style keeps the user's order of objects.
std::vector<int> UnsortedSections(const SpcDescription& d) {
    // Without a style the list stays empty, and Sort then orders the sections by designation and
    // name.
    std::vector<int> sections;
    if (const std::unique_ptr<SpcStyle> style = LoadDescriptionStyle(d))
        for (uint32_t i = 0; i < style->tuning.sections.count; ++i)
            if (!(style->tuning.sections[i]->flags & SpcTuningSection::Sorted))
                sections.push_back(int(style->tuning.sections[i]->number));
    return sections;
}

// False when the section is unknown, has no sort column, or names a sort column that is not among
// its columns.
bool SortsByRecord(const SpcStyle& style, int number) {
    const SpcStyleSection* section = style.GetSpcStyleSection(unsigned(number));
    if (!section || !section->sortColumn) return false;
    for (uint32_t i = 0; i < section->columns.count; ++i)
        if (section->columns[i]->SortKey() == section->sortColumn) return section->columns[i]->valueType == svt_Record;
    return false;
}

// The sections the description's style sorts by a record column.
std::vector<int> RecordSortedSections(const SpcDescription& d) {
    std::vector<int> sections;
    if (const std::unique_ptr<SpcStyle> style = LoadDescriptionStyle(d))
        for (uint32_t i = 0; i < style->sections.count; ++i)
            if (SortsByRecord(*style, style->sections[i]->number)) sections.push_back(style->sections[i]->number);
    return sections;
}

double RecordOf(const SpcObject& o) {
    // An object without a record counts as infinitely large and so sorts after those that have
    // one.
    const auto record = o.attributes.find(std::string());
    return record == o.attributes.end() ? HUGE_VAL : record->second;
}

} // namespace

bool SpcDescription::IsSectionRecordSort(int section) const {
    const std::unique_ptr<SpcStyle> style = LoadDescriptionStyle(*this);
    return style && SortsByRecord(*style, section);
}

// Reorders the vector itself, so pointers, references and row numbers taken before the call may
// mean another line afterwards.
void SpcDescription::Sort() {
    // Both lists are taken once here, for the comparison below runs many times and should not load
    // the style each time.
    const std::vector<int> unsorted = UnsortedSections(*this), records = RecordSortedSections(*this);
    // A sortNumber of 0 means not numbered yet. It maps to 65536, one above the largest 16-bit
    // number, so such objects come last in their section.
    const auto place = [](const SpcObject& o) { return o.sortNumber ? unsigned(o.sortNumber) : 65536u; };
    const auto in = [](const std::vector<int>& sections, int section) {
        return std::find(sections.begin(), sections.end(), section) != sections.end();
    };
    std::stable_sort(objects.begin(), objects.end(), [&](const SpcObject& a, const SpcObject& b) {
        // Blocks come in rising order, and the negated flag puts a block's head before its other
        // lines, since false sorts below true.
        if (a.block != b.block || a.blockHead != b.blockHead)
            return std::make_tuple(a.block, !a.blockHead) < std::make_tuple(b.block, !b.blockHead);
        // Within a section, objects precede comments.
        if (a.section != b.section || a.comment != b.comment)
            return std::tie(a.section, a.comment) < std::tie(b.section, b.comment);
        // Equal places keep their present order because the sort is stable. Comments of such a
        // section skip this rule and go by their texts.
        if (!a.comment && in(unsorted, a.section)) return place(a) < place(b);
        // Equal records, including two missing ones, fall through to designation and name.
        if (!a.comment && in(records, a.section) && RecordOf(a) != RecordOf(b)) return RecordOf(a) < RecordOf(b);
        return std::tie(a.designation, a.name) < std::tie(b.designation, b.name);
    });
}

// With all set, the objects of each unsorted section are numbered afresh from 1 in their present
// order. Otherwise the numbers given stay and the zeros continue after the largest: 3, 0, 1, 0
// becomes 3, 4, 1, 5. Comments and sorted sections are not touched.
void SpcDescription::SetUnSornedNumb(bool all, bool* changed) {
    bool any = false;
    for (int section : UnsortedSections(*this)) {
        unsigned next = 0;
        // The largest number must be known before the second pass starts, since an unnumbered
        // object can stand ahead of a numbered one.
        for (const SpcObject& o : objects)
            if (!all && !o.comment && o.section == section) next = std::max(next, unsigned(o.sortNumber));
        for (SpcObject& o : objects) {
            if (o.comment || o.section != section || (!all && o.sortNumber)) continue;
            const auto number = static_cast<std::uint16_t>(++next);
            if (o.sortNumber != number) o.sortNumber = number, any = true;
        }
    }
    if (changed) *changed = any;
}

// The object must be an element of objects, as the numbering walks that vector. It first gets the
// last place of its section and is then moved right behind parent, if one is given. Only
// sortNumber changes here; the lines themselves move at the next Sort.
void SpcDescription::PlaceUnsortedObject(SpcObject& object, double parent) {
    object.sortNumber = 0;
    SetUnSornedNumb(false);
    const SpcObject* after = parent != 0 ? FindObj(parent, true) : nullptr;
    // The number is still 0 when the section is one the style sorts, where a hand-given place has
    // no meaning. A parent in another section leaves the object at the end.
    if (!object.sortNumber || !after || after == &object || after->section != object.section) return;
    // With parent at 1, others at 2 and 3 and the object at 4, place is 2: the others move to 3
    // and 4 and the object takes 2.
    const auto place = static_cast<std::uint16_t>(after->sortNumber + 1);
    for (SpcObject& o : objects)
        if (&o != &object && !o.comment && o.section == object.section && o.sortNumber >= place)
            ++o.sortNumber;
    object.sortNumber = place;
}

bool SpcDescription::CalcPositionZoneMass() {
    // Positions follow the sorted order, so the sort has to come first. The result reports changed
    // positions and masses, not a changed order.
    Sort();
    int position = 0;
    bool changed = false;
    for (SpcObject& o : objects) {
        // Comments get position 0 and use up no number, so the objects around them stay
        // consecutive.
        const int p = o.comment ? 0 : ++position;
        if (o.position != p) o.position = p, changed = true;
    }
    for (SpcObject& head : objects) {
        if (head.comment || !head.blockHead) continue;
        double mass = 0;
        bool given = false;
        // Sums mass times quantity over the block's lines: 1.5 * 2 and 0.5 * 4 give the head 5.
        // Lines without a positive mass are passed over, and if no line has one the head keeps its
        // own mass.
        for (const SpcObject& o : objects)
            if (!o.comment && !o.blockHead && o.block == head.block && o.mass > 0)
                mass += o.mass * o.quantity, given = true;
        if (given && head.mass != mass) head.mass = mass, changed = true;
    }
    return changed;
}

// Gives objects the additional columns their section's style asks for. Columns already there keep
// their values, so a second call adds nothing.
bool SpcDescription::CheckPutColumns() {
    const std::unique_ptr<SpcStyle> style = LoadDescriptionStyle(*this);
    if (!style) return false;
    bool added = false;
    for (SpcObject& o : objects) {
        // A null section, for a comment or a section the style does not know, ends the loop below
        // before it starts.
        const SpcStyleSection* section = o.comment ? nullptr : style->GetSpcStyleSection(unsigned(o.section));
        for (uint32_t i = 0; section && i < section->addColumns.count; ++i) {
            const SpcStyleColumn& c = *section->addColumns[i];
            // Type in the high half, number in the low: type 5, number 2 gives 5 * 65536 + 2 =
            // 327682.
            const std::uint32_t key = std::uint32_t(c.type) * 65536u + std::uint16_t(c.number);
            if (o.params.columns._GetColumn(key)) continue;
            SpcDescriptionColumn column(key);
            column.values.push_back({c.valueType == svt_String ? cvt_String
                                     : c.valueType == svt_Real ? cvt_Double
                                                               : cvt_Long,
                                     0, ""});
            o.params.columns.columns.push_back(column);
            added = true;
        }
    }
    return added;
}

// A row outside the list gives 0 instead of reading past the vector.
unsigned char SpcDescription::GetParentBlockNumb(int row) const {
    return row >= 0 && size_t(row) < objects.size() ? objects[size_t(row)].block : 0;
}

// The key is the object's number. The first object that fits takes the texts and ends the search.
bool SpcDescription::RefreshValueFromStamp(double key, PArray<TeBaseElmText>& texts, SArray<unsigned int>& cells,
                                           const std::string* source) {
    for (SpcObject& o : objects) {
        if (o.comment || o.number != key) continue;
        // The files are compared only when both names are known; a missing name on either side
        // does not exclude the object.
        if (source && !source->empty() && !o.document.empty() && !SameFileName(source->c_str(), o.document.c_str()))
            continue;
        o.SetStampTexts(texts, cells, source);
        descrChanged = true;
        return true;
    }
    return false;
}

bool CmSpcDescription::Is2D() const {
    return document && (document->DocType() == sdt_Drawing || document->DocType() == sdt_Fragment);
}

// Both flags are needed: one belongs to the description, the other to the document that holds it.
void CmSpcDescription::NotifyChanged() {
    descrChanged = true;
    if (document) document->flags |= VelmarDocument::Modified;
}

std::string SpcDescription::DocumentFileName() const {
    const VelmarDocument* holder = HoldingDocument();
    return holder ? holder->fileName : std::string();
}

const VelmarDocument* DocSpcDescription::HoldingDocument() const {
    return document;
}

// A relative prototype is taken beside the document: "b" named by "/work/a" gives "/work/b". When
// the document's name has no folder, the prototype is returned as written.
std::string SpcDescription::PrototypeFileName() const {
    const VelmarDocument* holder = HoldingDocument();
    if (!holder || holder->prototype.empty()) return std::string();
    const std::filesystem::path prototype(holder->prototype), beside(holder->fileName);
    return prototype.is_relative() && beside.has_parent_path() ? (beside.parent_path() / prototype).string()
                                                               : holder->prototype;
}

bool SpcDescription::IsPrototypeItself() const {
    const std::string prototype = PrototypeFileName(), own = DocumentFileName();
    return !prototype.empty() && !own.empty() && SameFileName(prototype.c_str(), own.c_str());
}

bool SpcObject::HasPrototype() const {
    return params.description && !params.description->PrototypeFileName().empty();
}

// Reads the prototype from its file, updates or adds one object there and writes the file back.
// False when the object is not flagged for it, the description has no style, the prototype cannot
// be read, no description of that style can take the object, or the writing fails.
bool SpcObject::PassToPrototype() const {
    const SpcDescription* holder = params.description;
    if (!(params.objectFlags & SpcObjectParams::ToPrototype) || !holder || !holder->HasStyle()) return false;
    const std::string file = holder->PrototypeFileName();
    std::string error;
    const std::unique_ptr<VelmarDocument> prototype = file.empty() ? nullptr : ReadDocument(file, error);
    if (!prototype) return false;
    // Styles are compared by their libraries' files, relative names taken beside each document.
    const std::string library = DescriptionStyleLibrary(*holder);
    const auto sameStyle = [&](const SpcDescription& d) {
        return d.styleNumber == holder->styleNumber &&
               SameFileName(DescriptionStyleLibrary(d).c_str(), library.c_str());
    };
    SpcDescription* target = nullptr;
    if (auto* list = dynamic_cast<SpcDocument*>(prototype.get())) {
        // A parts list has one style: a prototype of another style takes nothing.
        if (!list->description.HasStyle()) list->description.SetStyle(library, holder->styleNumber);
        if (sameStyle(list->description)) target = &list->description;
    } else if (prototype->DocType() != sdt_Text) {
        // A drawing or model without parts lists gets a container here, so that a description can
        // be added below.
        if (!prototype->partsLists)
            prototype->partsLists = std::make_shared<CmSpcDescriptionsContainer>(prototype.get());
        for (const auto& d : prototype->partsLists->descriptions)
            if (!target && sameStyle(*d)) target = d.get();
        if (!target) target = prototype->partsLists->AddDescription(library, holder->styleNumber);
    }
    if (!target) return false;
    // Numbers belong to their own document and cannot match across two files, so designation and
    // name together identify the object.
    const auto same =
        std::find_if(target->objects.begin(), target->objects.end(), [this](const SpcObject& o) {
            return !o.comment && o.designation == designation && o.name == name;
        });
    // The prototype's object keeps its own document link: a link's back link names its holder.
    if (same != target->objects.end()) {
        // TakeValues overwrites the document field, so the link is saved before it and put back
        // after.
        const std::string linked = same->document;
        same->TakeValues(*this);
        same->document = linked;
    } else {
        SpcObject copy;
        copy.TakeValues(*this);
        copy.document.clear();
        // The number is taken from the target's own count, before the copy joins its objects.
        copy.number = target->NextNumber();
        target->objects.push_back(std::move(copy));
    }
    target->SetDescrChanged(true);
    return WriteDocument(*prototype, file);
}

// Finds the list's line for an object of a sheet; the number is the one the object has on that
// sheet, not the line's own.
const SpcObject* SpcDescription::FindLinked(unsigned short sheet, double number) const {
    for (const SpcObject& line : objects)
        for (const SpcSheetLink& link : line.links)
            if (link.sheet == sheet && link.number == number) return &line;
    return nullptr;
}

namespace {

// The 3D models a drawing's associative views show, each once, in sheet order.
std::vector<std::string> ViewModels(const GrDocument* drawing) {
    std::vector<std::string> models;
    // A null drawing, as the failed cast in AssociatedModels gives, ends the loop at once and
    // yields an empty list.
    for (size_t i = 0; drawing && i < drawing->sheets.size(); ++i)
        for (const MdView& view : drawing->sheets[i].views.views) {
            if (!view.IsAssociative() || !view.GetAssociation3D()) continue;
            const std::string model = view.GetAssociation3D()->Get3DComplexFileName();
            if (std::find(models.begin(), models.end(), model) == models.end()) models.push_back(model);
        }
    return models;
}

} // namespace

std::vector<std::string> CmSpcDescription::AssociatedModels() const {
    return ViewModels(dynamic_cast<const GrDocument*>(document));
}

// Objects are tied to components by their model text; those the model does not know keep their
// mass. Only the description is marked, so the caller sets the document's Modified flag.
bool CmSpcDescription::TakeComponentMasses(const ModelDocument& model) {
    bool changed = false;
    for (SpcObject& o : objects) {
        const ModelComponent* component = o.comment || o.model.empty() ? nullptr : model.Component(o.model);
        if (component && o.mass != component->mass) o.mass = component->mass, changed = true;
    }
    if (changed) SetDescrChanged(true);
    return changed;
}

bool CheckRebuild3DViewAssociations(GrSheetEditor& sheet, bool) {
    GrDocument& drawing = sheet.GetDocument();
    // Locked parts lists are left alone, and the model files are then not even read.
    if (!drawing.partsLists || drawing.partsLists->locked) return false;
    bool changed = false;
    for (const std::string& file : ViewModels(&drawing)) {
        std::string error;
        const std::unique_ptr<VelmarDocument> doc = ReadDocument(file, error);
        const auto* model = dynamic_cast<const ModelDocument*>(doc.get());
        // A file that cannot be read or is no model is skipped, and its objects keep their masses.
        if (!model) continue;
        // The call stands before "|| changed" so that it runs for every description; the other way
        // round, the first change would short-circuit the rest.
        for (const auto& d : drawing.partsLists->descriptions)
            changed = d->TakeComponentMasses(*model) || changed;
    }
    if (changed) drawing.flags |= VelmarDocument::Modified;
    return changed;
}

// Carries this description's values to the model's objects with the same model text; several
// objects there may take from one here. The model's document is marked too, when there is one.
bool CmSpcDescription::AssignArrSpcTo3D(CmSpcDescription& model) const {
    bool changed = false;
    for (const SpcObject& o : objects) {
        if (o.comment || o.model.empty()) continue;
        for (SpcObject& m : model.objects)
            if (!m.comment && m.model == o.model && !m.SameValues(o)) m.TakeValues(o), changed = true;
    }
    if (changed) {
        model.SetDescrChanged(true);
        if (model.document) model.document->flags |= VelmarDocument::Modified;
    }
    return changed;
}

// The way back from list to sheet: an object takes the values of the line linked to it, and
// objects without a line stay. Nothing is marked here, so the caller has to act on the result.
bool CmSpcDescription::UpdateFrom(const SpcDescription& partsList, unsigned short sheet) {
    bool changed = false;
    for (SpcObject& o : objects) {
        const SpcObject* line = partsList.FindLinked(sheet, o.number);
        if (line && !o.SameValues(*line)) o.TakeValues(*line), changed = true;
    }
    return changed;
}

bool CmSpcDescription::SetPositionOnLeader() {
    auto* drawing = dynamic_cast<GrDocument*>(document);
    if (!drawing) return false;
    bool changed = false;
    for (const SpcObject& o : objects) {
        if (o.comment) continue;
        // An object without a position empties its leaders' text instead of showing 0.
        const std::string text = o.position ? std::to_string(o.position) : std::string();
        for (unsigned index : o.geometry.members) {
            // Members are indexes into the drawing's objects, so an index past the end is skipped,
            // as is anything that is not a leader.
            if (index >= drawing->objects.size() || drawing->objects[index].kind != GrObject::Leader) continue;
            std::string& shown = drawing->objects[index].text;
            if (shown != text) shown = text, changed = true;
        }
    }
    return changed;
}

bool CmSpcDescription::CalcZones() {
    auto* drawing = dynamic_cast<GrDocument*>(document);
    if (!drawing) return false;
    const GrSheetEditor zones(*drawing);
    bool changed = false;
    for (SpcObject& o : objects) {
        if (o.comment) continue;
        std::string zone;
        // The first leader among the members decides the zone. An object with no leader ends up
        // with an empty zone, which clears an older one.
        for (unsigned index : o.geometry.members)
            if (index < drawing->objects.size() && drawing->objects[index].kind == GrObject::Leader) {
                zone = zones.GetNameZone(drawing->objects[index].p1.x, drawing->objects[index].p1.y);
                break;
            }
        if (o.zone != zone) o.zone = zone, changed = true;
    }
    return changed;
}

// Copies only the zone, leaving the line's other values as they are. Sheet objects that no line is
// linked to are passed over.
bool DocSpcDescription::TakeZones(const SpcDescription& sheetDescription, unsigned short sheet) {
    bool changed = false;
    for (const SpcObject& o : sheetDescription.objects) {
        auto* line = o.comment ? nullptr : const_cast<SpcObject*>(FindLinked(sheet, o.number));
        if (line && line->zone != o.zone) line->zone = o.zone, changed = true;
    }
    if (changed) objectsChanged = true;
    return changed;
}

CmSpcDescription* CmSpcDescriptionsContainer::GetDescription(const std::string& library, double number) const {
    for (const auto& d : descriptions)
        if (d->IsStyle(library, number)) return d.get();
    return nullptr;
}

// The container owns the new description. The pointer stays valid when more are added, because the
// vector holds unique_ptrs. Nothing here checks for a description of the same style, so callers
// look first, as PassToPrototype does.
CmSpcDescription* CmSpcDescriptionsContainer::AddDescription(const std::string& library, double number) {
    descriptions.push_back(std::make_unique<CmSpcDescription>(document));
    descriptions.back()->SetStyle(library, number);
    return descriptions.back().get();
}

bool CmSpcDescriptionsContainer::RefreshValueFromStamp(double key, PArray<TeBaseElmText>& texts,
                                                       SArray<unsigned int>& cells, const std::string* source) {
    for (const auto& d : descriptions)
        if (d->RefreshValueFromStamp(key, texts, cells, source)) return true;
    return false;
}

// The change list is kept apart from descriptions, so the walks over that vector do not reach it.
// Without create the result may be null.
CmSpcDescription* CmSpcDescriptionsContainer::GetChangeListDescr(bool create) {
    if (!changeList && create) {
        changeList = std::make_unique<CmSpcDescription>(document);
        changeList->changeTable = true;
    }
    return changeList.get();
}

// Falls back to the first description when none is current, and to null when there are none. The
// refresh takes component masses and happens only in a model document.
CmSpcDescription* CmSpcDescriptionsContainer::GetCurrentDescription(bool refresh, bool* changed) {
    if (changed) *changed = false;
    CmSpcDescription* d = current ? current : descriptions.empty() ? nullptr : descriptions.front().get();
    const auto* model = dynamic_cast<const ModelDocument*>(document);
    if (!refresh || !d || !model) return d;
    const bool any = d->TakeComponentMasses(*model);
    if (any) document->flags |= VelmarDocument::Modified;
    if (changed) *changed = any;
    return d;
}

void CmSpcDescriptionsContainer::RemoveObj(const CmSpcDescription* description) {
    // Cleared before the erase, which destroys the description and would leave current pointing at
    // freed memory.
    if (current == description) current = nullptr;
    descriptions.erase(std::remove_if(descriptions.begin(), descriptions.end(),
                                      [description](const auto& d) { return d.get() == description; }),
                       descriptions.end());
}

// The object is found by address, so it must be a reference into one of the descriptions; an equal
// copy is not found. The reference must not be used after a successful removal.
bool CmSpcDescriptionsContainer::RemoveObject(const SpcObject& object) {
    for (const auto& d : descriptions) {
        auto& objects = d->objects;
        const auto at = std::find_if(objects.begin(), objects.end(),
                                     [&object](const SpcObject& o) { return &o == &object; });
        if (at == objects.end()) continue;
        objects.erase(at);
        d->SetDescrChanged(true);
        return true;
    }
    return false;
}

bool CmSpcDescriptionsContainer::FilesChanged(const std::string& fileName, bool) {
    bool changed = false;
    // The walk does not stop at the first match, since several descriptions may use one library.
    for (const auto& d : descriptions)
        if (SameFileName(d->styleLibrary.c_str(), fileName.c_str())) {
            d->FreeStyle();
            d->changedStyle = changed = true;
        }
    return changed;
}

// Without a style the result is null and tuning keeps what it held.
std::unique_ptr<SpcStyle> DocSpcDescription::GetDefSpsStyle(SpcTuningStyle& tuning) const {
    std::unique_ptr<SpcStyle> style =
        HasStyle() ? FindSpcStyle(DescriptionStyleLibrary(*this), styleNumber) : nullptr;
    if (style) tuning.Assign(style->tuning);
    return style;
}

// The index returned is the sheet number that links and sheets refer to; -1 means not found.
int DocSpcDescription::CheckSheetInWork(const char* fileName) const {
    if (!fileName) return -1;
    for (size_t i = 0; i < editedSheets.size(); ++i)
        if (SameFileName(editedSheets[i].fileName.c_str(), fileName)) return int(i);
    return -1;
}

// New sheets go to the end, so the indexes already used in links stay right. A file that is listed
// already is refused.
bool DocSpcDescription::AddSheetAt(const char* fileName, int docType) {
    if (!fileName || !*fileName || CheckSheetInWork(fileName) >= 0) return false;
    editedSheets.push_back({fileName, docType, nullptr});
    return true;
}

// Brings the list in line with one sheet: linked lines take changed values, unlinked objects
// become new lines, and lines whose object has gone are dropped. With onlyNew just the new lines
// are added.
bool DocSpcDescription::AddDocSpcDescription(const SpcDescription& sheetDescription, unsigned short sheet,
                                             bool onlyNew) {
    bool changed = false;
    for (const SpcObject& o : sheetDescription.objects) {
        if (auto* line = const_cast<SpcObject*>(FindLinked(sheet, o.number))) {
            // A sheet object that still equals the synchronised copy brings nothing new, so the
            // line's differing values are kept.
            if (onlyNew || line->SameValues(o) || (line->synchronised && line->synchronised->SameValues(o)))
                continue;
            // The copy is made before TakeValues and so holds the line's earlier values; one that
            // exists is not replaced.
            if (!line->synchronised) line->synchronised = std::make_shared<const SpcObject>(*line);
            line->TakeValues(o), changed = true;
            continue;
        }
        SpcObject added = o;
        added.number = NextNumber();
        added.links = {{sheet, o.number}};
        objects.push_back(std::move(added));
        changed = true;
    }
    // Lines whose object the sheet no longer has.
    for (auto line = onlyNew ? objects.end() : objects.begin(); line != objects.end();) {
        auto& links = line->links;
        const size_t before = links.size();
        links.erase(std::remove_if(links.begin(), links.end(),
                                   [&](const SpcSheetLink& l) {
                                       if (l.sheet != sheet) return false;
                                       for (const SpcObject& o : sheetDescription.objects)
                                           if (o.number == l.number) return false;
                                       return true;
                                   }),
                    links.end());
        if (links.size() != before) changed = true;
        // Only a line that had links and lost the last one is erased. Lines that never had a link
        // belong to the list itself and stay, as do lines still linked to another sheet.
        line = before != 0 && links.empty() ? objects.erase(line) : line + 1;
    }
    if (changed) objectsChanged = true;
    return changed;
}

// Later sheets move down one index in editedSheets, so the links are renumbered with them: after
// sheet 1 is deleted, links to 2 point to 1.
void DocSpcDescription::DelSheet(unsigned short sheet) {
    if (sheet >= editedSheets.size()) return;
    editedSheets.erase(editedSheets.begin() + sheet);
    TakeOffSheet(sheet, true);
}

// Puts the lines waiting for this sheet into its description and links them. A line's sheets are
// the sheets it still has to go to, and an entry is used up once the copy is made.
bool DocSpcDescription::GiveSheetLines(SpcDescription& sheetDescription, unsigned short sheet) {
    bool made = false;
    for (SpcObject& line : objects) {
        // A line kept for a sheet that holds no object of it (a new description, a sheet that
        // missed the list's lines) goes to the sheet again: else reading the sheet would drop it.
        const auto lost = std::remove_if(line.links.begin(), line.links.end(), [&](const SpcSheetLink& l) {
            return l.sheet == sheet &&
                   std::none_of(sheetDescription.objects.begin(), sheetDescription.objects.end(),
                                [&](const SpcObject& o) { return o.number == l.number; });
        });
        // The sheet is noted once only, even if the line was waiting for it already.
        if (lost != line.links.end() &&
            std::find(line.sheets.begin(), line.sheets.end(), sheet) == line.sheets.end())
            line.sheets.push_back(sheet);
        line.links.erase(lost, line.links.end());
        const auto on = std::find(line.sheets.begin(), line.sheets.end(), sheet);
        if (on == line.sheets.end()) continue;
        line.sheets.erase(on);
        SpcObject copy;
        copy.TakeValues(line);
        copy.number = sheetDescription.NextNumber();
        // A text line follows the sheet's object of the line it follows in the parts list.
        auto at = sheetDescription.objects.end();
        // The parent's link may have been made earlier in this same loop, when the parent stands
        // before its text line. Without such a link the copy goes to the end.
        if (const SpcObject* parent = line.comment && line.parent ? FindObj(line.parent, true) : nullptr)
            for (const SpcSheetLink& link : parent->links)
                if (link.sheet == sheet) {
                    copy.parent = link.number;
                    at = std::find_if(
                        sheetDescription.objects.begin(), sheetDescription.objects.end(),
                        [&](const SpcObject& o) { return !o.comment && o.number == link.number; });
                    if (at != sheetDescription.objects.end()) ++at;
                }
        // The number is read here, before the copy is moved from on the next line.
        line.links.push_back({sheet, copy.number});
        sheetDescription.objects.insert(at, std::move(copy));
        made = true;
    }
    if (made) sheetDescription.SetDescrChanged(true);
    return made;
}

// Removes the sheet from both the waiting lists and the links. With renumber, indexes above it go
// down by one, to match a sheet erased from editedSheets.
void DocSpcDescription::TakeOffSheet(unsigned short sheet, bool renumber) {
    for (SpcObject& line : objects) {
        auto& on = line.sheets;
        on.erase(std::remove(on.begin(), on.end(), sheet), on.end());
        // The shift must follow the removal: done first, sheet + 1 would become sheet and be
        // removed as well. InPartsList is a marker and no index, so it is not shifted.
        if (renumber)
            for (std::uint16_t& s : on)
                if (s > sheet && s != SpcObject::InPartsList) --s;
    }
    for (auto line = objects.begin(); line != objects.end();) {
        auto& links = line->links;
        const size_t before = links.size();
        links.erase(std::remove_if(links.begin(), links.end(), [sheet](const SpcSheetLink& l) { return l.sheet == sheet; }),
                    links.end());
        if (renumber)
            for (SpcSheetLink& l : links)
                if (l.sheet > sheet) --l.sheet;
        // Lines that lose their last link go with the sheet; lines without links from the start
        // remain.
        line = before != 0 && links.empty() ? objects.erase(line) : line + 1;
    }
    objectsChanged = true;
}

// Links and waiting lists follow the two sheets to their new indexes. An index out of range, or
// the same one twice, changes nothing.
void DocSpcDescription::SwapSheet(unsigned short first, unsigned short second) {
    if (first == second || first >= editedSheets.size() || second >= editedSheets.size()) return;
    std::swap(editedSheets[first], editedSheets[second]);
    for (SpcObject& line : objects) {
        for (SpcSheetLink& l : line.links) {
            // The else matters: with two separate tests a link changed to second would at once be
            // changed back to first.
            if (l.sheet == first) l.sheet = second;
            else if (l.sheet == second) l.sheet = first;
        }
        for (std::uint16_t& s : line.sheets) {
            if (s == first)
                s = second;
            else if (s == second)
                s = first;
        }
    }
    objectsChanged = true;
}

bool SpcDescription::FillCommonArray() {
    if (!HasStyle()) return false;
    // Numbering comes before sorting, because Sort places the objects of unsorted sections by
    // these numbers and would put all unnumbered ones last.
    SetUnSornedNumb(false);
    Sort();
    return true;
}
