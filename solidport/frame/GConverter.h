#pragma once

#include "shared/containers/PArray.h"
#include "shared/containers/SArray.h"
#include "solidport/frame/BinaryObj.h"
#include "solidport/frame/FileStream.h"
#include "solidport/frame/ObjectMap.h"
#include "solidport/frame/PseudoObj.h"
#include "solidport/frame/RecordArena.h"
#include "solidport/frame/RecordGroups.h"

#include <cstdint>
#include <string>
#include <vector>

class IFileNameSource;
class IModelStructure;
class IProgressIndicator;
struct MbLump;
class MbModshSolids;
class MbSolid;

// The converter's record list. A large file holds millions of records: a full list doubles
// rather than growing by its step, so appending costs the same at any size. Records that keep
// nothing (PseudoObj::keepsNothing) and lie in blocks are marked when added, while they are fresh,
// and emptying the list drops them with their blocks rather than reading each back to delete it.
// A mark belongs to the record in its place: every change of the list moves or clears it with the
// record, so the list offers only the changes that do, and an entry is read, not assigned.
class RecordList : private PArray<PseudoObj> {
    using Base = PArray<PseudoObj>;

public:
    RecordList(std::uint32_t initialCapacity, std::uint16_t delta, bool owning)
        : Base(initialCapacity, delta, owning) {}
    ~RecordList() override { Clear(); }
    using Base::capacity;
    using Base::count;
    using Base::Reserve;
    PseudoObj* operator[](std::uint32_t index) const { return items[index]; }
    void Add(PseudoObj* record);
    // Puts the record in the place of index, below count; an owning list deletes the one it replaces.
    void Set(std::uint32_t index, PseudoObj* record);
    // The record leaves the list and those behind it move up; deleted as the mode says, else returned.
    PseudoObj* RemoveAt(std::uint32_t index, DeleteMode mode);
    // Empties the list first when clear is set, else removes surplus records from the back; the
    // storage then holds exactly n entries.
    void SetSize(std::uint32_t n, bool clear);
    // Empties the list: an owning list deletes its records in list order, but for those it drops.
    void Clear();

private:
    bool Dropped(std::uint32_t index) const { return index < dropped_.size() && dropped_[index]; }
    // Marks the place of index for the record that now lies there; grows the marks only for a mark.
    void Mark(std::uint32_t index, const PseudoObj* record);

    std::vector<std::uint8_t> dropped_; // by index: the record is dropped, not deleted
    RecordArena* arena_ = nullptr;      // the blocks the dropped records lie in
};

// Common base of the format converters. For one call of a driver it holds the record list, the
// two maps records use to find each other, the progress bookkeeping and the caller's streams,
// lump list and progress indicator. Formats supply the header, record framing and record loop;
// Export and Import are the same for every format.
class GConverter {
public:
    GConverter(SArray<MbLump>& lumps, FileStream& data, FileStream& log, IProgressIndicator* progress);
    // The converter of the next part of a multi-part file: shares its parent's streams, lumps,
    // progress and shared-solid object.
    explicit GConverter(GConverter& parent);
    virtual ~GConverter();
    GConverter(const GConverter&) = delete;
    GConverter& operator=(const GConverter&) = delete;

    // The number under which the next appended record is known.
    virtual std::int32_t GetCount();
    // A number read from a file back to a record index.
    virtual std::int32_t MapIndex(std::int32_t number);
    // Caption of message boxes: writing or reading (CP1251).
    virtual std::string GetCaption(bool writing) = 0;
    // 0, or -1 when the data file cannot be opened for output.
    virtual std::int32_t OpenOutput();
    virtual void CollectObjects() = 0;
    virtual void WriteHeader() = 0;
    virtual void BeginRecord() = 0;
    virtual void EndRecord() = 0;
    virtual void WriteTrailer() = 0;
    // 0, or -1 when the data file cannot be opened for input.
    virtual std::int32_t OpenInput();
    // False stops the import.
    virtual bool ReadHeader() = 0;
    virtual bool ReadRecords() = 0;
    // Share of the build phase in the progress of an import.
    virtual std::int32_t BuildSteps();
    // A format whose records are final as soon as they are made (or once the few it names are)
    // writes them while the export still walks the model: each record goes out while it and the
    // kernel objects it came from are fresh, rather than after the walk of the whole model.
    virtual bool WritesWhileWalking();
    // While the walk is at the current index: the records before the result are final.
    virtual std::int32_t FinishedRecords();
    // Makes the records that the collected ones refer to, writing from the written-th on those that
    // are final when the format writes while walking; false when the user cancelled. The base walks
    // the list in its order.
    virtual bool WalkRecords(bool early, std::int32_t& written);

    // Export: a record that cannot be written as the format needs refuses the export, the reason
    // shown once in a message box: the walk stops, and no file is written.
    void RefuseExport(const std::string& reason);

    // Writes the caller's model to the data file. False when the output could not be opened, a
    // record refused the export or a write failed (the file is then deleted). A cancel deletes the file and
    // answers true, and so does an empty model, which writes no file.
    bool Export(IFileNameSource* source, IModelStructure* structure);
    // Reads the data file into the caller's lump list. True when the import ended without a
    // problem in the data (or was cancelled); false when the file could not be read or a problem
    // was found, whether or not the log could be written.
    bool Import(IFileNameSource* source, IModelStructure* structure);

    // What the caller's lumps hold, from which an export estimates what it will make.
    struct LumpsSize {
        std::uint64_t bodies = 0;
        std::uint64_t faces = 0;
        std::uint64_t loops = 0;
        std::uint64_t coedges = 0;
    };
    LumpsSize MeasureLumps() const;
    // Room ahead for about so many records of about so many bytes and so many model-object pairs,
    // so that an export neither grows its list, blocks and map step by step nor faults in their
    // smaller blocks 4 KB at a time.
    void ReserveRecords(std::uint64_t count, std::uint64_t pairs, std::size_t recordBytes);

    // The value stored for a key, or -1; with remove the pair leaves the map.
    std::int32_t FindModelObject(BinaryObj::Key key, bool remove = false);
    std::int32_t FindModelObject(const void* key, bool remove = false) {
        return FindModelObject(reinterpret_cast<BinaryObj::Key>(key), remove);
    }
    std::int32_t FindFileObject(BinaryObj::Key key, bool remove = false);
    std::int32_t FindFileObject(const void* key, bool remove = false) {
        return FindFileObject(reinterpret_cast<BinaryObj::Key>(key), remove);
    }
    // Adds a pair unless the key is present; false when it was.
    bool AddModelObject(const void* key, std::int32_t value);
    bool AddFileObject(BinaryObj::Key key, std::int32_t value);

    // Log name: the data file's path with its extension (from the last "." of the file name
    // itself) replaced by ".log"; a name without extension gets ".log" appended.
    std::string GetLogName();
    // Opens the log on first use (writing its title); true when it can be written.
    bool OpenLog();
    // Writes one problem line to the log, opening it when needed. The import's result becomes
    // false even when the log cannot be created.
    void LogLine(const char* text);
    // The cancel state; closes the data stream and, at top level, the log.
    bool AbortRead();
    // Steps the indicator up to the position; false when the user cancelled.
    bool StepProgress(std::int32_t position);
    // Import: builds the records read, from the last to the first or group by group (the records of
    // a nested part step the progress on from base); false when the user cancelled.
    bool BuildRecords(std::int32_t base);
    // Prepares the lumps of an import for the kernel's binding of shared solids.
    void MergeSharedSolids();
    // Gives back the solids of the caller's lump list and empties it (its storage stays): an
    // import starts from an empty list, and the solids it drops are the caller's to free.
    void ReleaseLumps();

    // A problem was found in the data during this conversion (shared by nested converters).
    bool ProblemLogged() const;

    GConverter* parent;
    GConverter* child;
    IModelStructure* modelStructure;
    IFileNameSource* fileNameSource;
    MbModshSolids* sharedSolids;
    std::int32_t progressStep;
    std::int32_t nextProgressMark;
    // Characters read from (or written to) the data stream: the progress position of reading.
    std::int32_t position;
    std::uint8_t textFlag;
    FileStream* dataStream;
    FileStream* logStream;
    // Solids the import stitches after the build, ordered by address.
    SSArray<MbSolid*> solids;
    SArray<MbLump>* lumps;
    IProgressIndicator* progress;
    // The blocks the records of an export or of a read come from; declared ahead of the list, so that it
    // outlives the records. Only the top-level converter's is used.
    RecordArena recordArena;
    // Owning; a record's index is its position. Entries may be null.
    RecordList records;
    ObjectMap modelObjects;
    ObjectMap fileObjects;
    std::int32_t currentIndex;
    std::int32_t subRecordCounter;
    // While one body is walked apart from the others, values of the model-object map in
    // [foreignFrom, foreignTo) name records of bodies walked before it: an answer among them means
    // the bodies share a kernel object, and sharedFound is set.
    std::int32_t foreignFrom;
    std::int32_t foreignTo;
    bool sharedFound;
    bool exportRefused = false;
    // Import: which records refer to which, filled by a format that builds group by group.
    RecordGroups recordGroups;

protected:
    void ShowError(unsigned textId, bool writing);
    // Writes the records from written up to end, advancing written; false when the user cancelled.
    bool WriteRecords(std::int32_t& written, std::int32_t end);
    GConverter& Top();

private:
    void ResetRecords();
    void DeleteDataFile();
    void CancelImport();
    // Writes the lines held back while the build went group by group, in the order a build from
    // the last record to the first would have written them.
    void WriteHeldLines();
    bool problemLogged_;
    // While the build goes group by group: log lines held back, each with the index of the record
    // whose build wrote it.
    bool holdLines_ = false;
    std::vector<std::pair<std::int32_t, std::string>> heldLines_;
};
