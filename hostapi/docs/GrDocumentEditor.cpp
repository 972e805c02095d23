/*
 * Edits drawings held in memory: saving, selection, parts-list geometry and rebuilding inserted
 * fragments. Drawing objects are referred to by their index in the document's list, from the
 * selection, the highlighting, the parts lists and the inserted fragments alike. Replacing objects
 * therefore goes through ReplaceObjects, which renumbers the first three, while SpcRebuildInsFrg
 * adjusts the fragments itself. The current document and the list of window editors are static and
 * shared by all editors.
 */
#include "hostapi/docs/GrDocumentEditor.h"

#include "hostapi/docs/DocFiles.h"
#include "hostapi/owl/SyFileObserver.h"
#include "hostapi/owl/TWindow.h"
#include "hostapi/platform/MessageBox.h"

#include <algorithm>

GrDocument* GrDocumentEditor::current_ = nullptr;
std::vector<GrDocumentVisualEditor*> PMA::pMans;

void GrDocumentEditor::SetModified(bool modified) {
    if (modified) document_->flags |= VelmarDocument::Modified;
    else document_->flags &= static_cast<unsigned char>(~VelmarDocument::Modified);
}

bool GrDocumentEditor::Save(const char* fileName, bool asCopy) {
    // A null or empty name means the document's own file name; a document that has neither cannot
    // be saved.
    const std::string target = fileName && *fileName ? fileName : document_->fileName;
    if (target.empty() || !WriteDocument(*document_, target)) return false;
    // A copy leaves the document under its old name and still modified, since its own file was not
    // written.
    if (!asCopy) document_->fileName = target, SetModified(false);
    return true;
}

CmSpcDescriptionsContainer& GrDocumentEditor::GetSpcContainer() {
    if (!document_->partsLists) document_->partsLists = std::make_shared<CmSpcDescriptionsContainer>(document_.get());
    return *document_->partsLists;
}

void GrDocumentEditor::Activate(GrSaveActInfo& info) {
    // The previous document is kept only in the caller's record, so nested activations must be
    // undone in reverse order, each with its own record.
    info.previous = current_;
    current_ = document_.get();
}

void GrDocumentEditor::Deactivate(GrSaveActInfo& info) {
    current_ = info.previous;
}
void GrDocumentEditor::SelectGroup(const MdBaseGroup& group, bool) {
    // Adds to the present selection without clearing it, and leaves out indices beyond the object
    // list.
    for (unsigned index : group.members)
        if (index < document_->objects.size()) selection_.Add(index);
}

void GrDocumentEditor::AnalyzeSelectedForSpesific(SpcObject& object, bool positions, bool geometry, bool) {
    bool changed = false;
    // Indices are used here without a range check. This relies on SelectGroup admitting only
    // existing ones and on ReplaceObjects renumbering them whenever the list changes.
    for (unsigned index : selection_.members) {
        GrObject& o = document_->objects[index];
        const bool leader = o.kind == GrObject::Leader;
        if (leader ? !positions : !geometry) continue;
        // Position 0 counts as none: the leader keeps its text but still joins the geometry.
        if (leader && object.position) o.text = std::to_string(object.position);
        object.geometry.Add(index);
        changed = true;
    }
    if (changed) SetModified(true);
}

void GrDocumentEditor::DeleteSpcObject(SpcObject& object, const void*, unsigned char, bool) {
    if (!document_->partsLists) return;
    for (const auto& d : document_->partsLists->descriptions) {
        auto& objects = d->objects;
        // The object is found by address, not by content, so the caller must pass a reference to
        // the stored object itself. That reference is dead once the object is erased.
        for (auto o = objects.begin(); o != objects.end(); ++o)
            if (&*o == &object) {
                objects.erase(o);
                SetModified(true);
                return;
            }
    }
}

void GrDocumentEditor::Command(unsigned code) {
    if (code == StampEdited) Redraw();
}

void GrDocumentVisualEditor::Redraw() {
    if (window) window->Invalidate(false);
}

void GrDocumentVisualEditor::RegulatePosLeaders(const MbCartPoint& point, bool vertical) {
    bool moved = false;
    for (unsigned index : GetSelectGroup().members) {
        GrObject& o = GetDocument()->objects[index];
        if (o.kind != GrObject::Leader) continue;
        (vertical ? o.p2.x : o.p2.y) = vertical ? point.x : point.y;
        moved = true;
    }
    if (moved) SetModified(true);
}

GrDocumentEditor* GrEditorCreater::Create() {
    std::unique_ptr<VelmarDocument> doc = ReadDocument(fileName_, error_);
    if (!doc) return nullptr;
    // The static cast below depends on this check, as ReadDocument can return other document
    // types.
    if (doc->DocType() != sdt_Drawing && doc->DocType() != sdt_Fragment) {
        error_ = fileName_ + ": not a drawing or a fragment";
        return nullptr;
    }
    return new GrDocumentEditor(std::unique_ptr<GrDocument>(static_cast<GrDocument*>(doc.release())));
}

void PMA::CheckEmptyManagers() {
    pMans.erase(std::remove(pMans.begin(), pMans.end(), nullptr), pMans.end());
}

int PMA::CheckFileInWork(const char* fileName) {
    // Null entries are skipped but still counted, so an index obtained here may no longer fit
    // after CheckEmptyManagers.
    for (size_t i = 0; i < pMans.size(); ++i)
        if (pMans[i] && SameFileName(pMans[i]->GetDocument()->fileName.c_str(), fileName)) return int(i);
    return -1;
}

int GrDocumentVisualEditor::RegisterObservedFiles() {
    if (!window || !window->GetHandle()) return 0;
    // Old registrations go first, so repeated calls do not pile up and libraries no longer used
    // are dropped.
    SyFileObserver::Unregister(window->GetHandle(), 0, nullptr);
    return RegisterObservedLayoutLibFiles(window->GetHandle(), *GetDocument());
}

int RegisterObservedLayoutLibFiles(HWND window, VelmarDocument& document) {
    int registered = 0;
    if (!window || !document.partsLists) return 0;
    for (const auto& description : document.partsLists->descriptions)
        if (!description->styleLibrary.empty()) {
            SyFileObserver::Register(window, 0, description->styleLibrary.c_str());
            // Counts descriptions rather than distinct files: two that share a library add 2.
            ++registered;
        }
    return registered;
}

namespace {

// The group's indices after count objects from first on were replaced by newCount others.
void Renumber(MdBaseGroup& group, unsigned first, unsigned count, unsigned newCount) {
    MdBaseGroup renumbered;
    for (unsigned index : group.members) {
        // With first 5, count 3 and newCount 2, index 4 stays, 5 and 6 stay and now mean the new
        // objects, 7 is dropped and 8 becomes 7.
        if (index < first) renumbered.Add(index);
        else if (index - first >= count) renumbered.Add(index - count + newCount);
        else if (index - first < newCount) renumbered.Add(index);
    }
    group = std::move(renumbered);
}

} // namespace

void GrDocumentEditor::ReplaceObjects(unsigned first, unsigned count, std::vector<GrObject> objects) {
    std::vector<GrObject>& all = document_->objects;
    const unsigned newCount = unsigned(objects.size());
    // The caller must ensure that first + count does not exceed the list's size.
    all.erase(all.begin() + first, all.begin() + first + count);
    all.insert(all.begin() + first, std::make_move_iterator(objects.begin()), std::make_move_iterator(objects.end()));
    Renumber(selection_, first, count, newCount);
    Renumber(lighted, first, count, newCount);
    if (const auto& lists = document_->partsLists) {
        for (const auto& d : lists->descriptions)
            for (SpcObject& o : d->objects) Renumber(o.geometry, first, count, newCount);
        if (lists->changeList)
            for (SpcObject& o : lists->changeList->objects) Renumber(o.geometry, first, count, newCount);
    }
}

bool GrDocumentVisualEditor::SpcRebuildInsFrg(SpcObject& object, bool report) {
    GrDocument& drawing = *GetDocument();
    GrInsertedFragment* fragment = nullptr;
    // The first geometry index that belongs to an inserted fragment decides; if none does,
    // fragment ends up null.
    for (unsigned index : object.geometry.members)
        if ((fragment = drawing.InsertedFragmentOf(index))) break;
    // Testing first before subtracting keeps the unsigned difference from wrapping round, and
    // first + count is never formed, so it cannot overflow.
    if (!fragment || fragment->first > drawing.objects.size() ||
        fragment->count > drawing.objects.size() - fragment->first ||
        size_t(fragment->sheet) >= drawing.sheets.size())
        return false;
    std::string error;
    std::unique_ptr<VelmarDocument> read = ReadDocument(fragment->source, error);
    const auto* source = dynamic_cast<const GrDocument*>(read.get());
    if (!source) {
        if (read) error = fragment->source + ": not a drawing or a fragment";
        // The fragment keeps what it shows: an unreadable source is no reason to empty it.
        if (report)
            SysMessageBox(("The inserted fragment was not rebuilt and stays as it was: " + error).c_str(), "",
                          MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const GrSheet& sheet = drawing.sheets[size_t(fragment->sheet)];
    // The new objects are built completely before the drawing is touched, so the failure returns
    // above leave it unchanged.
    std::vector<GrObject> objects;
    objects.reserve(source->objects.size());
    for (GrObject o : source->objects) {
        // Each object keeps its place on its own sheet of the source, the fragment's origin taking
        // the place of that sheet's corner.
        const double shift = sheet.x + fragment->origin.x - source->sheets[size_t(o.sheet)].x;
        // With the target sheet at 420, origin x 10 and the source sheet at 210, the shift is 220:
        // an object at 250, 40 from its sheet's corner, lands at 470.
        o.p1.x += shift, o.p1.y += fragment->origin.y;
        if (o.HasSecondPoint()) o.p2.x += shift, o.p2.y += fragment->origin.y;
        o.sheet = fragment->sheet;
        objects.push_back(std::move(o));
    }
    const auto begin = drawing.objects.begin() + fragment->first;
    // The sizes must be compared first, because std::equal takes no end for the second range. An
    // unchanged fragment returns here without marking the drawing modified.
    if (objects.size() == fragment->count &&
        std::equal(objects.begin(), objects.end(), begin, [](const GrObject& a, const GrObject& b) { return a.Same(b); }))
        return true;
    // The old count is saved because the fragment's own is overwritten before ReplaceObjects needs
    // it.
    const unsigned first = fragment->first, count = fragment->count, newCount = unsigned(objects.size());
    // Fragments stored behind this one move with their objects: if it grows from 3 objects to 5,
    // one starting at 10 then starts at 12.
    for (GrInsertedFragment& other : drawing.insertedFragments)
        if (&other != fragment && other.first >= first + count) other.first = other.first - count + newCount;
    fragment->count = newCount;
    ReplaceObjects(first, count, std::move(objects));
    SetModified(true);
    Redraw();
    return true;
}
