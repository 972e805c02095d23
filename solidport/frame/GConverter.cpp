/*
 * Drives the conversion of a model to an exchange file and back, over a list of records. Export
 * collects records, walks them so that each fills itself from the model, and writes them after the
 * walk or, where the converter allows it, during it. Import reads header and records and then
 * builds the model from them, last record first unless they fall into groups. Nested converters
 * share the streams, lumps and progress of their parent; the outermost one alone opens the data
 * file, holds the problem flag and finishes the solids.
 */
#include "solidport/frame/GConverter.h"

#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbModshSolids.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/NearPoint.h"
#include "hostapi/platform/ExchangeSources.h"
#include "hostapi/platform/Files.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "hostapi/platform/MessageBox.h"
#include "solidport/frame/Resources.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr std::uint16_t mapStep = 1000;

// A table text with one argument; the buffer is sized to the result.
template <class Arg> std::string FormatText(const std::string& format, Arg arg) {
    // The first call only measures. The conversion in the text must match Arg, as a format from a
    // table is not checked against its argument when compiled.
    const int n = std::snprintf(nullptr, 0, format.c_str(), arg);
    if (n <= 0) return std::string();
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), arg);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// A conversion fills the C heap with the kernel objects it reads or makes and frees most of them at
// its end. The C library gives the top of its heap back to the system as soon as more than a few
// hundred kilobytes lie free there, so the next conversion took the same memory again a page fault
// at a time, a fault per 4 KB of objects. The heap keeps a top of this size when it shrinks, and
// grows by as much beyond what it needs.
void KeepHeapBetweenConversions() {
#if defined(__GLIBC__)
    static const int kept = mallopt(M_TOP_PAD, 64 << 20);
    (void)kept;
#endif
}

} // namespace

// Marks a record that keeps nothing and lies in the list's arena, which is the first arena met.
// Such a record is later counted off through Forget instead of being deleted; one of another arena
// stays unmarked, since only arena_ is told.
void RecordList::Mark(std::uint32_t index, const PseudoObj* record) {
    RecordArena* arena = record && record->keepsNothing ? PseudoObj::ArenaOf(*record) : nullptr;
    if (arena && !arena_) arena_ = arena;
    if (arena && arena == arena_) {
        if (dropped_.size() <= index) dropped_.resize(std::max<std::size_t>(capacity, index + 1));
        dropped_[index] = 1;
    } else if (index < dropped_.size()) {
        dropped_[index] = 0;
    }
}

void RecordList::Add(PseudoObj* record) {
    // Asks for room in proportion to the length once that exceeds delta, so that long lists are
    // regrown less often. Mark comes after it, to size the marks by the new capacity.
    if (count == capacity) Base::Reserve(count > delta ? count : delta);
    Mark(count, record);
    Base::Add(record);
}

void RecordList::Set(std::uint32_t index, PseudoObj* record) {
    PseudoObj* old = items[index];
    // Read before Mark overwrites it, since it decides how the old record is given up.
    const bool dropped = Dropped(index);
    items[index] = record;
    Mark(index, record);
    if (!owns || !old || old == record) return;
    if (dropped)
        arena_->Forget(1);
    else
        Delete(old);
}

PseudoObj* RecordList::RemoveAt(std::uint32_t index, DeleteMode mode) {
    if (index < dropped_.size()) {
        // The marks move down with the records; left in place, each would describe a neighbour,
        // and a record could be forgotten that should be deleted.
        std::copy(dropped_.begin() + index + 1, dropped_.end(), dropped_.begin() + index);
        dropped_.back() = 0;
    }
    return Base::RemoveAt(index, mode);
}

void RecordList::SetSize(std::uint32_t n, bool clear) {
    if (clear || n == 0) Clear();
    while (count > n) RemoveAt(count - 1, DeleteIfOwned);
    SetCapacity(n);
    if (n == 0)
        std::vector<std::uint8_t>().swap(dropped_);
    else if (dropped_.size() > n)
        dropped_.resize(n);
}

void RecordList::Clear() {
    const std::uint32_t n = count;
    count = 0;
    std::size_t dropped = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        PseudoObj* record = items[i];
        items[i] = nullptr;
        if (Dropped(i)) {
            dropped_[i] = 0;
            ++dropped;
        } else if (owns) {
            Delete(record);
        }
    }
    // One call serves them all: of 1000 owned records with 900 marked, 100 are deleted above and
    // 900 forgotten here.
    if (owns && dropped != 0) arena_->Forget(dropped);
}

GConverter::GConverter(SArray<MbLump>& lumps_, FileStream& data, FileStream& log,
                       IProgressIndicator* progress_)
    : parent(nullptr), child(nullptr), modelStructure(nullptr), fileNameSource(nullptr),
      sharedSolids(nullptr), progressStep(0), nextProgressMark(0), position(0), textFlag(1),
      dataStream(&data), logStream(&log), solids(0, mapStep), lumps(&lumps_), progress(progress_),
      records(0, mapStep, true), currentIndex(0), subRecordCounter(0), foreignFrom(0), foreignTo(0),
      sharedFound(false), problemLogged_(false) {
    KeepHeapBetweenConversions();
}

// A nested converter works on the same streams, lumps, progress and shared solids, but with
// records of its own. The progress marks are copied, so its advance reaches the parent only when
// Import takes them back from child.
GConverter::GConverter(GConverter& parent_)
    : parent(&parent_), child(nullptr), modelStructure(parent_.modelStructure),
      fileNameSource(parent_.fileNameSource), sharedSolids(parent_.sharedSolids),
      progressStep(parent_.progressStep), nextProgressMark(parent_.nextProgressMark),
      position(parent_.position), textFlag(parent_.textFlag), dataStream(parent_.dataStream),
      logStream(parent_.logStream), solids(0, mapStep), lumps(parent_.lumps), progress(parent_.progress),
      records(0, mapStep, true), currentIndex(0), subRecordCounter(0), foreignFrom(0), foreignTo(0),
      sharedFound(false), problemLogged_(false) {}

GConverter::~GConverter() {
    delete child;
    // Nested converters hold a copy of this pointer, so the outermost one alone deletes it.
    if (!parent) delete sharedSolids;
}

std::int32_t GConverter::GetCount() {
    return static_cast<std::int32_t>(records.count);
}
std::int32_t GConverter::MapIndex(std::int32_t number) {
    return number;
}
// Import takes 30 of its 100 steps at once for the reading already done; these 70 are spread over
// the records.
std::int32_t GConverter::BuildSteps() {
    return 70;
}

GConverter& GConverter::Top() {
    GConverter* top = this;
    while (top->parent) top = top->parent;
    return *top;
}

bool GConverter::ProblemLogged() const {
    const GConverter* top = this;
    while (top->parent) top = top->parent;
    return top->problemLogged_;
}

void GConverter::ShowError(unsigned textId, bool writing) {
    MessageBoxExA(nullptr, SolidportText(textId).c_str(), GetCaption(writing).c_str(), MB_ICONERROR, 0);
}

// Shows the first reason only and ends the walk, whose loop tests exportRefused; Export then
// answers false.
void GConverter::RefuseExport(const std::string& reason) {
    if (exportRefused) return;
    exportRefused = true;
    MessageBoxExA(nullptr, reason.c_str(), GetCaption(true).c_str(), MB_ICONERROR, 0);
}

void GConverter::ResetRecords() {
    records.Clear();
    modelObjects.Clear();
    // Each conversion chooses how its map places keys.
    modelObjects.KeepNeighboursNear(false);
    fileObjects.Clear();
    recordGroups.Clear();
    currentIndex = 0;
    subRecordCounter = 0;
}

// Edges are counted once for each loop that uses them, so a plain box gives 6 faces, 6 loops and
// 24 coedges from its 12 edges. A lump without a solid counts as a body only.
GConverter::LumpsSize GConverter::MeasureLumps() const {
    LumpsSize size;
    size.bodies = lumps->count;
    for (std::uint32_t i = 0; i < lumps->count; ++i) {
        const MbSolid* solid = (*lumps)[i].solid;
        for (std::size_t f = 0; solid && f < solid->GetFacesCount(); ++f) {
            const MbFace& face = *solid->GetFace(f);
            size.loops += face.GetLoopsCount();
            for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
                size.coedges += face.GetLoop(l)->GetEdgesCount();
        }
        if (solid) size.faces += solid->GetFacesCount();
    }
    return size;
}

void GConverter::ReserveRecords(std::uint64_t count, std::uint64_t pairs, std::size_t recordBytes) {
    constexpr std::uint64_t limit = UINT32_MAX / 4;
    count = std::min(count, limit);
    records.Reserve(std::uint32_t(count));
    modelObjects.Reserve(std::uint32_t(std::min(pairs, limit)));
    Top().recordArena.Reserve(std::size_t(count) * recordBytes);
}

std::int32_t GConverter::FindModelObject(BinaryObj::Key key, bool remove) {
    const std::int32_t value = modelObjects.Find(key, remove);
    // Notes that an object from the foreign range was met. The range excludes foreignTo, so its
    // initial 0 to 0 matches nothing.
    if (value >= foreignFrom && value < foreignTo) sharedFound = true;
    return value;
}
std::int32_t GConverter::FindFileObject(BinaryObj::Key key, bool remove) {
    return fileObjects.Find(key, remove);
}

bool GConverter::AddModelObject(const void* key, std::int32_t value) {
    if (modelObjects.Add(reinterpret_cast<BinaryObj::Key>(key), value)) return true;
    // The key is already present; the lookup runs for its side effect on sharedFound.
    FindModelObject(key);
    return false;
}
bool GConverter::AddFileObject(BinaryObj::Key key, std::int32_t value) {
    return fileObjects.Add(key, value);
}

// Takes one step for each mark that at has passed: with a step of 5 and the mark at 5, an at of 12
// steps twice and leaves the mark at 15. Marks may lie below zero, as they do while building. A
// false answer comes from the progress, in a call that steps.
bool GConverter::StepProgress(std::int32_t at) {
    if (!progress) return true;
    const std::int32_t step = progressStep > 0 ? progressStep : 1;
    bool result = true;
    while (nextProgressMark < at) {
        result = progress->Step(1);
        if (nextProgressMark > INT_MAX - step) break;
        nextProgressMark += step;
    }
    return result;
}

std::int32_t GConverter::OpenOutput() {
    if (parent) return 0;
    dataStream->open(fileNameSource->GetFileName().c_str(), std::ios::out | std::ios::trunc);
    if (!dataStream->is_open() || dataStream->fail()) {
        ShowError(textOpenError, true);
        return -1;
    }
    progressStep = nextProgressMark = static_cast<std::int32_t>(records.count / 20 + 1);
    if (progress) progress->Start(20, 5, nullptr);
    return 0;
}

std::int32_t GConverter::OpenInput() {
    if (parent) return 0;
    delete sharedSolids;
    sharedSolids = new MbModshSolids();
    ReleaseLumps();
    dataStream->open(fileNameSource->GetFileName().c_str(), std::ios::in | std::ios::ate);
    if (!dataStream->is_open() || dataStream->fail()) {
        ShowError(textOpenError, false);
        return -1;
    }
    const std::streamoff end = dataStream->tellg();
    dataStream->seekg(0);
    const std::int32_t size = end > INT_MAX ? INT_MAX : end < 0 ? 0 : static_cast<std::int32_t>(end);
    if (progress) progress->Start(100, 1, SolidportText(textParsing).c_str());
    // For 3000 bytes the marks lie 101 apart, so positions up to the size take fewer than 30 of
    // the 100 steps.
    progressStep = nextProgressMark = size / 30 + 1;
    return 0;
}

std::string GConverter::GetLogName() {
    const std::string path = fileNameSource ? fileNameSource->GetFileName() : std::string();
    if (path.empty()) return path;
    // The extension belongs to the file name: a "." in a folder's name, or the leading "." of a
    // hidden file's name, does not start one.
    const std::size_t start = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
    const std::size_t dot = path.find_last_of('.');
    // For /a.b/part the last dot lies in the folder's name, before start, so the log is
    // /a.b/part.log; /m/part.sat gives /m/part.log.
    const bool hasExtension = dot != std::string::npos && dot > start;
    std::string name = (hasExtension ? path.substr(0, dot) : path) + ".log";
    // A data file that is itself a ".log" keeps its data.
    if (name == path) name += ".log";
    return name;
}

bool GConverter::OpenLog() {
    // Set before anything can fail, so that Import answers false for a problem even where the log
    // cannot be written.
    Top().problemLogged_ = true;
    // A log that failed to open is not tried again, so the error box does not come back for every
    // line. FileLook sets failbit on its log beforehand, which keeps it from being opened at all.
    if (logStream->fail()) return false;
    if (logStream->is_open()) return true;
    logStream->open(GetLogName().c_str(), std::ios::out | std::ios::trunc);
    if (!logStream->is_open() || logStream->fail()) {
        ShowError(textOpenError, false);
        return false;
    }
    *logStream << FormatText(SolidportText(textLogTitle), fileNameSource->GetFileName().c_str());
    return !logStream->fail();
}

void GConverter::LogLine(const char* text) {
    if (holdLines_) {
        Top().problemLogged_ = true;
        heldLines_.emplace_back(currentIndex, text);
        return;
    }
    if (OpenLog()) *logStream << text << '\n';
}

void GConverter::WriteHeldLines() {
    // Must be off first, or LogLine would add to heldLines_ while it is being walked.
    holdLines_ = false;
    // Highest record first, as a plain build would log; stability keeps the lines of one record in
    // their order. Lines of records 2, 7 and 7 come out as 7, 7, 2.
    std::stable_sort(heldLines_.begin(), heldLines_.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& line : heldLines_) LogLine(line.second.c_str());
    heldLines_.clear();
}

// The records are built from the last to the first. Where the records fall into groups that do
// not refer to one another, the build goes group by group instead, each group's records from its
// last to its first: a group's records meet only their own group, the records of one build sequence
// keep their order, and log lines are written in the order of that build from the last to
// the first, so the model and the log are the same. Progress steps once a record either way.
bool GConverter::BuildRecords(std::int32_t base) {
    const auto count = static_cast<std::int32_t>(records.count);
    std::vector<std::int32_t> order;
    recordGroups.BuildOrder(records.count, order);
    recordGroups.Clear();
    holdLines_ = !order.empty();
    bool ok = true;
    std::int32_t built = 0;
    for (; built < count && ok; ++built) {
        const std::int32_t last = count - 1 - built;
        currentIndex = order.empty() ? last : order[static_cast<std::size_t>(built)];
        if (PseudoObj* record = records[static_cast<std::uint32_t>(currentIndex)]) record->CreateModel(*this);
        // The outermost converter passes values rising to 0, for three records -2, -1, 0; a nested
        // one starts just above its current mark.
        ok = StepProgress(parent ? base - last : -last);
    }
    currentIndex = count - 1 - built;
    if (holdLines_) WriteHeldLines();
    return ok;
}

// Closes what reading left open. The answer becomes that of Import, so a cancel gives true and a
// failed read false.
bool GConverter::AbortRead() {
    const bool cancelled = progress && progress->IsCancelled();
    if (dataStream->is_open()) dataStream->close();
    if (!parent && logStream->is_open()) logStream->close();
    return cancelled;
}

void GConverter::DeleteDataFile() {
    if (!DeleteFileA(fileNameSource->GetFileName().c_str())) ShowError(textDeleteError, true);
}

void GConverter::ReleaseLumps() {
    for (std::uint32_t i = 0; i < lumps->count; ++i) ReleaseItem((*lumps)[i].solid);
    lumps->count = 0;
}

void GConverter::CancelImport() {
    ReleaseLumps();
    lumps->SetCapacity(0, true);
    if (logStream->is_open()) {
        logStream->close();
        if (!DeleteFileA(GetLogName().c_str())) ShowError(textDeleteError, false);
    }
}

// Answers true for a written file, for a cancel and for a model that gave no records; false for a
// null source, a refusal or a file that could not be opened or written.
bool GConverter::Export(IFileNameSource* source, IModelStructure* structure) {
    if (!source) return false;
    // The 2D curves of the faces' edges are found by projecting onto each surface in turn.
    KeptSearchGrids grids;
    modelStructure = structure;
    fileNameSource = source;
    ResetRecords();
    exportRefused = false;
    const RecordArena::Scope arena(Top().recordArena);
    CollectObjects();
    const bool early = WritesWhileWalking();
    if (early && records.count != 0) {
        if (OpenOutput() < 0) return false;
        WriteHeader();
    }
    std::int32_t written = 0;
    bool ok = WalkRecords(early, written);
    if (exportRefused) {
        if (early) {
            dataStream->close();
            DeleteDataFile();
        }
        return false;
    }
    // The walk raises currentIndex even past a record that stops it, so 0 means there was none to
    // write.
    if (currentIndex == 0) return true;
    if (!early) {
        if (OpenOutput() < 0) return false;
        WriteHeader();
        subRecordCounter = 0;
    }
    if (ok) ok = WriteRecords(written, static_cast<std::int32_t>(records.count));
    // Until now ok turns false only through StepProgress, so this is read before the stream check
    // below can clear it for another reason.
    const bool cancelled = !ok;
    if (ok) {
        WriteTrailer();
        if (progress) progress->Finish();
    }
    dataStream->close();
    // Closing flushes the last buffer, so a failed write, on a full disk for instance, may show
    // only here.
    if (ok && dataStream->fail()) {
        ShowError(textWriteError, true);
        ok = false;
    }
    if (!ok) DeleteDataFile();
    // A cancel is the user's choice, not a failure of the export.
    return ok || cancelled;
}

bool GConverter::WalkRecords(bool early, std::int32_t& written) {
    bool ok = true;
    // The count is read anew at every turn, so records added during the walk are walked as well.
    for (currentIndex = 0, subRecordCounter = 0;
         currentIndex < static_cast<std::int32_t>(records.count) && ok && !exportRefused; ++currentIndex) {
        if (PseudoObj* record = records[static_cast<std::uint32_t>(currentIndex)])
            record->CreateFromModel(*this);
        if (early) ok = WriteRecords(written, FinishedRecords());
    }
    return ok;
}

bool GConverter::WritesWhileWalking() {
    return false;
}
// Tells how many leading records are ready to be written, here up to and including the one just
// walked. Too high an answer would write a record before its data is final, as WriteRecords does
// not go back.
std::int32_t GConverter::FinishedRecords() {
    return currentIndex + 1;
}

// Writes from written up to, but without, end, and leaves written there for the next call. An
// empty slot still gets BeginRecord and EndRecord.
bool GConverter::WriteRecords(std::int32_t& written, std::int32_t end) {
    // The index of the record being written takes the place of the walk's own, which is put back
    // at the end because WalkRecords loops on it.
    const std::int32_t walking = currentIndex;
    bool ok = true;
    for (; written < end && ok; ++written) {
        currentIndex = written;
        BeginRecord();
        if (PseudoObj* record = records[static_cast<std::uint32_t>(written)]) {
            record->WriteRecordName(*this);
            record->WriteRecordData(*this);
        }
        EndRecord();
        ok = StepProgress(written);
    }
    currentIndex = walking;
    return ok;
}

// Answers true when the model was built without a logged problem or the user cancelled; false for
// a null source, a failed read, and also for a model that was built but logged problems.
bool GConverter::Import(IFileNameSource* source, IModelStructure* structure) {
    if (!source) return false;
    // The faces' loops project many points onto each surface in turn.
    KeptSearchGrids grids;
    modelStructure = structure;
    fileNameSource = source;
    ResetRecords();
    if (!parent) problemLogged_ = false;
    if (OpenInput() < 0) return false;

    if (!ReadHeader() || !ReadRecords()) {
        // A cancel deletes the log, which AbortRead would only close.
        if (!parent && progress && progress->IsCancelled()) CancelImport();
        return AbortRead();
    }
    if (dataStream->is_open()) dataStream->close();

    if (child) {
        // The nested import has already set the marks for the whole chain of converters and
        // advanced them; this one goes on from there.
        progressStep = child->progressStep;
        nextProgressMark = child->nextProgressMark;
    } else {
        if (progress) {
            progress->Start(100, 1, SolidportText(textBuilding).c_str());
            progress->Step(30);
        }
        // The parents' records count too, since they are built after this converter's under the
        // same progress.
        std::int64_t total = 0;
        for (GConverter* c = this; c; c = c->parent) total += c->records.count;
        const std::int32_t steps = BuildSteps() > 0 ? BuildSteps() : 1;
        // For 700 records and 70 steps the spacing is 11 and the first mark -689, while
        // BuildRecords passes values from -699 to 0.
        progressStep = static_cast<std::int32_t>(total / steps + 1);
        nextProgressMark = static_cast<std::int32_t>(progressStep - total);
    }
    const std::int32_t base = parent ? nextProgressMark + static_cast<std::int32_t>(records.count) : 0;

    bool ok = !(progress && progress->IsCancelled());
    subRecordCounter = 0;
    if (ok) ok = BuildRecords(base);
    // A record may meet the cancel in steps of its own, with no step of the driver due after it.
    if (progress && progress->IsCancelled()) ok = false;

    if (ok && !parent) {
        if (!modelStructure && lumps->count == 0) LogLine(SolidportText(textNoSolids).c_str());
        if (sharedSolids) {
            MergeSharedSolids();
            sharedSolids->InitBound(*lumps);
            delete sharedSolids;
            sharedSolids = nullptr;
        }
        if (solids.count != 0) {
            ok = !(progress && progress->IsCancelled());
            for (std::uint32_t i = 0; i < solids.count && ok; ++i) {
                MbSolid* solid = solids[i];
                MbFaceShell* shell = solid ? solid->GetShell() : nullptr;
                const std::size_t faces = shell ? shell->GetFacesCount() : 0;
                if (faces == 0) continue;
                if (progress) {
                    progress->Finish();
                    progress->Start(
                        static_cast<int>(faces), 1,
                        FormatText(SolidportText(textStitching), static_cast<int>(faces)).c_str());
                }
                FacesStitch(*solid);
                if (progress) ok = !progress->IsCancelled();
            }
        }
        if (ok) {
            for (std::uint32_t i = 0; i < lumps->count; ++i)
                if (MbSolid* solid = (*lumps)[i].solid)
                    if (MbFaceShell* shell = solid->GetShell())
                        shell->SetShellNames(solid->GetCreator() ? solid->GetCreator()->GetNameMaker()
                                                                 : MbSNameMaker());
            if (progress) progress->Finish();
        }
    }
    if (ok) return !ProblemLogged();
    // Only a cancel leads here; the solids built so far are given back and an open log is deleted.
    CancelImport();
    return true;
}
