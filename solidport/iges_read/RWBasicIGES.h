#pragma once

// The interface common to every IGES entity record, the directory-entry block that each record
// keeps, and the record base that holds it with the reference count.

#include "shared/IfSomething.h"

#include <cstdint>
#include <cstring>

class IfBasicIGES;

// Interface identifiers of the IfSomething scheme; each entity type has its own (the tables of
// IGESRecords.def).
enum IGESInterfaceId : std::int32_t {
    idDefaultView = 0,
    idReadFileIGES = 1050,
    idStoreIGES = 1051,
    idBasicIGES = 1054,
};

// The fields of one directory entry: the store fills one per entry it reads and every record keeps
// a copy. The file gives the matrix as a directory-entry pointer; the record holds its record.
struct DirectoryEntryBlock {
    std::int32_t entityType = 0;
    std::int32_t parameterData = 0;
    std::int32_t structure = 0;
    std::int32_t lineFontPattern = 0;
    std::int32_t level = 0;
    std::int32_t view = 0;
    std::int32_t matrixPointer = 0;
    IfBasicIGES* matrix = nullptr;
    std::int32_t labelDisplay = 0;
    // Blank (bit 0), subordinate switch (bits 1-2), use flag (bits 3-5), hierarchy (bits 6-7).
    std::uint16_t status = 0;
    std::int32_t sequenceNumber = 0;
    std::int32_t lineWeight = 0;
    std::int32_t color = 0;
    std::int32_t parameterLineCount = 0;
    std::int32_t form = 0;
    char label[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::int32_t subscript = 0;
};

class IfBasicIGES : public IfSomething {
public:
    virtual std::int32_t GetBlank() = 0;
    virtual void SetBlank(std::int32_t value) = 0;
    virtual std::int32_t GetSubordinate() = 0;
    virtual void SetSubordinate(std::int32_t value) = 0;
    virtual std::int32_t GetUse() = 0;
    virtual void SetUse(std::int32_t value) = 0;
    virtual std::int32_t GetHierarchy() = 0;
    virtual void SetHierarchy(std::int32_t value) = 0;
    virtual std::int32_t GetColor() = 0;
    virtual void SetColor(std::int32_t value) = 0;
    virtual std::int32_t GetLevel() = 0;
    virtual void SetLevel(std::int32_t value) = 0;
    virtual IfBasicIGES* GetMatrix() = 0;
    virtual void SetMatrix(IfBasicIGES* matrix) = 0;
    virtual std::int32_t GetType() = 0;
    virtual std::int32_t GetForm() = 0;

protected:
    ~IfBasicIGES() = default;
};

// Base of the 51 record classes. References between records add no count: every record lives
// as long as the store that holds it.
class RWBasicIGES : public virtual IfBasicIGES {
public:
    explicit RWBasicIGES(const DirectoryEntryBlock& entry) : entry(entry) {}
    virtual ~RWBasicIGES() = default;
    RWBasicIGES(const RWBasicIGES&) = delete;
    RWBasicIGES& operator=(const RWBasicIGES&) = delete;

    std::int32_t GetBlank() override { return entry.status & 1; }
    void SetBlank(std::int32_t value) override { SetStatusBits(0, 1, value); }
    std::int32_t GetSubordinate() override { return (entry.status >> 1) & 3; }
    void SetSubordinate(std::int32_t value) override { SetStatusBits(1, 3, value); }
    std::int32_t GetUse() override { return (entry.status >> 3) & 7; }
    void SetUse(std::int32_t value) override { SetStatusBits(3, 7, value); }
    std::int32_t GetHierarchy() override { return (entry.status >> 6) & 3; }
    void SetHierarchy(std::int32_t value) override { SetStatusBits(6, 3, value); }
    std::int32_t GetColor() override { return entry.color; }
    void SetColor(std::int32_t value) override { entry.color = value; }
    std::int32_t GetLevel() override { return entry.level; }
    void SetLevel(std::int32_t value) override { entry.level = value; }
    IfBasicIGES* GetMatrix() override { return entry.matrix; }
    void SetMatrix(IfBasicIGES* matrix) override { entry.matrix = matrix; }
    std::int32_t GetType() override { return entry.entityType; }
    std::int32_t GetForm() override { return entry.form; }

    const DirectoryEntryBlock& Entry() const { return entry; }

protected:
    // The answers shared by every record class; own is the record's entity identifier.
    IfSomething* Query(std::int32_t id, std::int32_t own) {
        if (id != idDefaultView && id != idBasicIGES && id != own) return nullptr;
        ++count;
        return static_cast<IfBasicIGES*>(this);
    }
    std::int32_t Add() { return ++count; }
    std::int32_t Drop() {
        if (count >= 2) return --count;
        delete this;
        return 0;
    }

private:
    void SetStatusBits(int shift, int mask, std::int32_t value) {
        entry.status = std::uint16_t((entry.status & ~(mask << shift)) | ((value & mask) << shift));
    }

    DirectoryEntryBlock entry;
    std::int32_t count = 0;
};

// The type of a record reached through any view, or 0 when it is no IGES record.
std::int32_t GetEntityType(IfSomething* object);
