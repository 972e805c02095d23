#pragma once

// The IGES file store: indexes a file of 80-column records by section, reads its Global section
// and directory entries a few at a time, and turns each entity's parameter data into a record.

#include "solidport/frame/ByteBlock.h"
#include "solidport/iges_read/IGESRecords.h"
#include "solidport/iges_read/IGESTokens.h"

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
    // Opens a file already in memory (its bytes are copied).
    std::int32_t OpenBytes(const std::string& bytes);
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
    // Entities read and refused, by the type of their directory entry.
    const std::map<std::int32_t, EntityTally>& Tallies() const { return tallies; }

    // For the parameter-data readers: the record of the entity at a directory-entry pointer,
    // reading it first when need be; null when the pointer does not lead to a readable entity,
    // or to one whose reading is still under way.
    IfBasicIGES* FindEntityByDE(std::int32_t pointer);
    ParseState state;

    // Nesting of entities read through pointers; deeper references count as not found.
    static constexpr int maxDepth = 200;

private:
    // One record of the file: its columns 1-80 (fewer when the line was short) and section.
    struct RecordSpan {
        std::size_t start;
        std::uint32_t length;
    };
    struct Slot {
        IfBasicIGES* record = nullptr;
        std::uint8_t phase = 0; // 0 not read, 1 being read, 2 read (record null when refused)
    };

    void Reset();
    bool Index();
    char Column(std::size_t record, int column) const;
    std::string Columns(std::size_t record, int first, int last) const;
    std::int32_t SequenceNumber(std::size_t record) const;
    bool FailAt(std::int32_t code, std::size_t record);
    // The slot of an entity by the index of its first directory-entry record, or null.
    Slot* SlotAt(std::size_t key);
    IfBasicIGES* ReadDirectoryEntry(std::size_t key);
    bool ParseDirectoryField(const std::string& field, std::int32_t& value, std::size_t record);
    IfBasicIGES* ReadParameterData(DirectoryEntryBlock& entry);

    std::int32_t references = 0;
    bool fileOpen = false;
    // The file's bytes, not cleared before they are read.
    ByteBlock storage;
    std::string_view bytes; // the file's contents, in storage
    std::vector<RecordSpan> records;
    std::vector<std::uint8_t> sections;
    std::size_t firstRecord[7] = {};
    std::int32_t errorRecord = -1;
    std::string globalText;
    bool globalRead = false;
    GlobalSectionParameter global;
    std::vector<Slot> slots;
    std::size_t recordCursor = 0;
    std::size_t entityCursor = 0;
    int depth = 0;
    bool wireframeOnly = true;
    bool assembly = false;
    bool brep = false;
    std::map<std::int32_t, EntityTally> tallies;
};

// Makes a store with one reference, as its IfStoreIGES view.
IfStoreIGES* CreateStoreIGES();
