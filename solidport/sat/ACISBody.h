#pragma once

#include "shared/containers/PArray.h"
#include "solidport/sat/ACISEntity.h"

struct MbLump;
class MbFaceShell;
class MbSolid;

class ACISLump;

// The top of a SAT solid: its first lump and its placement.
class ACISBody : public ACISEntity {
public:
    static constexpr std::int32_t kind = kindBody;

    explicit ACISBody(ACISConverter& converter);
    // Export: one body per lump of the caller's list.
    explicit ACISBody(MbLump* callerLump);
    ~ACISBody() override;

    void CreateFromModel(GConverter& converter) override;
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return kind; }

    MbLump* callerLump;
    // The first lump (before version 101: the body's shell).
    std::int32_t lump;
    std::int32_t wire;
    std::int32_t transform;
    // The lump record the body works through.
    ACISLump* lumpRecord;
    // Files without lumps: the body made a lump record of its own, in no list.
    bool ownsLumpRecord;
};

// One connected solid of a body. On export the solid's face shell is split into its connected
// parts for the time of the export and united again by the destructor.
class ACISLump : public ACISEntity {
public:
    static constexpr std::int32_t kind = kindLump;

    explicit ACISLump(ACISConverter& converter);
    ACISLump(MbSolid* solid, std::int32_t bodyIndex);
    // A lump of a file without lump records, standing for the body itself.
    ACISLump(std::int32_t shellIndex, std::int32_t bodyIndex);
    ~ACISLump() override;

    void CreateFromModel(GConverter& converter) override;
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return kind; }

    MbSolid* solid;
    // Export: the further parts of the solid's shell; import: the shells of the chain.
    PArray<MbFaceShell> shells;
    std::int32_t next;
    std::int32_t shell;
    std::int32_t body;
};

// A shell of a lump (the class name is the format's own spelling).
class ACISSell : public ACISEntity {
public:
    static constexpr std::int32_t kind = kindShell;

    explicit ACISSell(ACISConverter& converter);
    // Export; next first holds the export position of the shell after this one.
    ACISSell(MbFaceShell* shell, std::int32_t firstNext, std::int32_t lumpIndex);
    ~ACISSell() override;

    void CreateFromModel(GConverter& converter) override;
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return kind; }

    MbFaceShell* shell;
    std::int32_t next;
    std::int32_t subshell;
    std::int32_t face;
    std::int32_t wire;
    // The owning lump (before version 101: the owning body).
    std::int32_t lump;
};
