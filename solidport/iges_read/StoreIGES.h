#pragma once

// The IGES file store: indexes a file of 80-column records by section, reads its Global section
// and directory entries a few at a time, and turns each entity's parameter data into a record.

#include "solidport/frame/ByteBlock.h"
#include "solidport/iges_read/IGESRecords.h"
#include "solidport/iges_read/IGESTokens.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class IfReadFileIGES : public IfSomething {
public:
    // 0 on success, 1 on failure (see GetStatus).
    virtual std::int32_t Open(const char* path) = 0;
    // 0: call again; 1: finished or failed.
    virtual std::int32_t ReadStep() = 0;
    virtual std::int32_t Close() = 0;
    virtual double GetProgress() = 0;
    virtual std::int32_t GetStatus() = 0;
    virtual std::int32_t GetErrorRecord() = 0;
    virtual const char* GetErrorText() = 0;

protected:
    ~IfReadFileIGES() = default;
};

class IfStoreIGES : public IfSomething {
public:
    virtual bool IsWireframeOnly() = 0;
    virtual bool HasAssembly() = 0;
    virtual bool HasBRep() = 0;
    virtual IfBasicIGES* FirstShell() = 0;
    virtual IfBasicIGES* NextTrimmedSurface() = 0;
    virtual IfBasicIGES* LastSingularSubfigureInstance() = 0;
    virtual IfBasicIGES* NextEntity() = 0;

protected:
    ~IfStoreIGES() = default;
};

class IfGetInfoIGES : public IfSomething {
public:
    virtual const char* GetProductId() = 0;
    virtual const char* GetFileName() = 0;
    virtual const char* GetNativeSystemId() = 0;
    virtual const char* GetPreprocessorVersion() = 0;
    virtual std::int32_t GetIntegerBits() = 0;
    virtual std::int32_t GetSingleMaxPower() = 0;
    virtual std::int32_t GetSingleDigits() = 0;
    virtual std::int32_t GetDoubleMaxPower() = 0;
    virtual std::int32_t GetDoubleDigits() = 0;
    virtual const char* GetReceiverProductId() = 0;
    virtual double GetModelScale() = 0;
    virtual std::int32_t GetUnitsFlag() = 0;
    virtual const char* GetUnitsName() = 0;
    virtual std::int32_t GetMaxLineWeights() = 0;
    virtual double GetMaxLineWidth() = 0;
    virtual const char* GetFileDate() = 0;
    virtual double GetMinResolution() = 0;
    virtual double GetMaxCoordinate() = 0;
    virtual const char* GetAuthor() = 0;
    virtual const char* GetOrganization() = 0;
    virtual const char* GetModelDate() = 0;

protected:
    ~IfGetInfoIGES() = default;
};

// Section codes of the letter in column 73.
enum IGESSection : std::uint8_t {
    sectionNone,
    sectionFlag,
    sectionStart,
    sectionGlobal,
    sectionDirectory,
    sectionParameter,
    sectionTerminate
};

// How many entities of one type the store read and how many it refused.
struct EntityTally {
    std::uint32_t read = 0;
    std::uint32_t refused = 0;
};

class StoreIGES final : public IfStoreIGES, public IfReadFileIGES, public IfGetInfoIGES {
public:
    StoreIGES() = default;
    ~StoreIGES();
    StoreIGES(const StoreIGES&) = delete;
    StoreIGES& operator=(const StoreIGES&) = delete;

    IfSomething* QueryInterface(std::int32_t id) override;
    std::int32_t AddRef() override { return ++references; }
    std::int32_t Release() override;

    std::int32_t Open(const char* path) override;
    // The file arrives in pieces of this many bytes, each indexed while it is still in cache.
    static constexpr std::size_t readPiece = std::size_t(128) << 10;
    // Opens a file already in memory (its bytes are copied), taken in pieces as a file is read.
    std::int32_t OpenBytes(const std::string& bytes, std::size_t piece = readPiece);
    std::int32_t ReadStep() override;
    std::int32_t Close() override;
    double GetProgress() override;
    std::int32_t GetStatus() override { return state.status; }
    std::int32_t GetErrorRecord() override { return errorRecord; }
    const char* GetErrorText() override { return state.errorText.c_str(); }

    bool IsWireframeOnly() override { return wireframeOnly; }
    bool HasAssembly() override { return assembly; }
    bool HasBRep() override { return brep; }
    IfBasicIGES* FirstShell() override;
    IfBasicIGES* NextTrimmedSurface() override;
    IfBasicIGES* LastSingularSubfigureInstance() override;
    IfBasicIGES* NextEntity() override;
    // Walks the entities again from the first.
    void Rewind() { entityCursor = 0; }

    const char* GetProductId() override { return global.productId.c_str(); }
    const char* GetFileName() override { return global.fileName.c_str(); }
    const char* GetNativeSystemId() override { return global.nativeSystemId.c_str(); }
    const char* GetPreprocessorVersion() override { return global.preprocessorVersion.c_str(); }
    std::int32_t GetIntegerBits() override { return global.integerBits; }
    std::int32_t GetSingleMaxPower() override { return global.singleMaxPower; }
    std::int32_t GetSingleDigits() override { return global.singleDigits; }
    std::int32_t GetDoubleMaxPower() override { return global.doubleMaxPower; }
    std::int32_t GetDoubleDigits() override { return global.doubleDigits; }
    const char* GetReceiverProductId() override { return global.receiverProductId.c_str(); }
    double GetModelScale() override { return global.modelScale; }
    std::int32_t GetUnitsFlag() override { return global.unitsFlag; }
    const char* GetUnitsName() override { return global.unitsName.c_str(); }
    std::int32_t GetMaxLineWeights() override { return global.maxLineWeights; }
    double GetMaxLineWidth() override { return global.maxLineWidth; }
    const char* GetFileDate() override { return global.fileDate.c_str(); }
    double GetMinResolution() override { return global.minResolution; }
    double GetMaxCoordinate() override { return global.maxCoordinate; }
    const char* GetAuthor() override { return global.author.c_str(); }
    const char* GetOrganization() override { return global.organization.c_str(); }
    const char* GetModelDate() override { return global.modelDate.c_str(); }

    const GlobalSectionParameter& Global() const { return global; }
    // Whether the Global section has been read (the reading has reached the Directory Entries).
    bool GlobalRead() const { return globalRead; }
    // Entities read and refused, by the type of their directory entry.
    const std::map<std::int32_t, EntityTally>& Tallies() const { return tallies; }
    // The most significant digits any real of the entities read is written with: the writer's
    // precision, which its reals show whatever the Global section states.
    std::int32_t RealDigits() const { return realDigits; }

    // For the parameter-data readers: the record of the entity at a directory-entry pointer,
    // reading it first when need be; null when the pointer does not lead to a readable entity,
    // or to one whose reading is still under way.
    IfBasicIGES* FindEntityByDE(std::int32_t pointer);
    ParseState state;

    // Nesting of entities read through pointers; deeper references count as not found.
    static constexpr int maxDepth = 200;

private:
    // One record of the file: where its columns 1-80 start and how many it has (fewer when the line
    // was short).
    struct RecordSpan {
        std::size_t start;
        std::uint32_t length;
    };
    // Consecutive records of one section. The records of Directory Entry runs have slots, numbered
    // on from slot for the run's first record.
    struct SectionRun {
        std::size_t first;
        std::size_t slot;
        IGESSection section;
    };
    struct Slot {
        IfBasicIGES* record = nullptr;
        std::uint8_t phase = 0; // 0 not read, 1 being read, 2 read (record null when refused)
    };
    // Where indexing stands while the file arrives: the start of the next record, how far its bytes
    // have been looked at, and its line end once found.
    struct IndexScan {
        enum Layout : std::uint8_t { unknown, lines, fixed } layout = unknown;
        std::size_t at = 0;
        std::size_t searched = 0;
        std::size_t lineEnd = std::string_view::npos;
    };

    void Reset();
    // Fills the file block a piece at a time and indexes each piece while its bytes are in cache.
    template <class Fill> std::int32_t Load(std::size_t size, std::size_t piece, Fill fill);
    // Indexes the records whose bytes have all arrived; complete says that no more will come.
    bool Index(std::size_t loaded, bool complete);
    bool AddRecord(std::size_t start, std::size_t length, std::size_t next);
    // Once the file is indexed: false, with the status set, when it was cut short or its
    // Terminate section counts other Directory Entry or Parameter Data records than it holds.
    bool CheckComplete();
    RecordSpan Span(std::size_t record) const;
    // The run that holds a record of the index.
    const SectionRun& RunOf(std::size_t record) const;
    std::size_t RunEnd(const SectionRun& run) const;
    IGESSection SectionAt(std::size_t record) const { return RunOf(record).section; }
    char Column(std::size_t record, int column) const;
    std::string Columns(std::size_t record, int first, int last) const;
    std::int32_t SequenceNumber(std::size_t record) const;
    bool FailAt(std::int32_t code, std::size_t record);
    // The slot of an entity by the index of its first directory-entry record, or null.
    Slot* SlotAt(std::size_t key);
    IfBasicIGES* ReadDirectoryEntry(std::size_t key, Slot& slot);
    bool ParseDirectoryField(const std::string& field, std::int32_t& value, std::size_t record);
    // key: the index of the entry's first record.
    IfBasicIGES* ReadParameterData(DirectoryEntryBlock& entry, std::size_t key);

    std::int32_t references = 0;
    bool fileOpen = false;
    // The file's bytes, not cleared before they are read.
    ByteBlock storage;
    std::string_view bytes; // the file's contents, in storage
    std::size_t recordCount = 0;
    // Records below regular lie stride bytes apart from the start of the file and have 80 columns,
    // as in nearly every file; only the others take a span.
    std::size_t regular = 0;
    std::size_t stride = 0;
    std::vector<RecordSpan> spans;
    std::vector<SectionRun> runs;
    std::size_t directoryRecords = 0;
    std::size_t sectionRecords[7] = {};
    // A last line too short for its section letter: where it starts and how long it is.
    std::size_t tornStart = 0;
    std::size_t tornLength = 0;
    IndexScan scan;
    std::size_t firstRecord[7] = {};
    std::int32_t errorRecord = -1;
    // A fault that refuses the whole file although it is met inside one entity's reading, which
    // otherwise costs only that entity.
    std::int32_t refusal = igesOk;
    std::string globalText;
    bool globalRead = false;
    GlobalSectionParameter global;
    std::vector<Slot> slots; // one per Directory Entry record, in file order
    // The parameter text of the entity being read at each depth of nesting: kept from one entity
    // to the next, so that the text is put together in memory that is already at hand.
    std::array<std::string, maxDepth> parameterTexts;
    std::size_t recordCursor = 0;
    std::size_t entityCursor = 0;
    int depth = 0;
    bool wireframeOnly = true;
    bool assembly = false;
    bool brep = false;
    std::map<std::int32_t, EntityTally> tallies;
    std::int32_t realDigits = 0;
};

// Makes a store with one reference, as its IfStoreIGES view.
IfStoreIGES* CreateStoreIGES();
