#pragma once

// A drawing view's table of vestiges: the projected vertices and curves of a model, each under a
// name that finds it again after the model is rebuilt, kept in the order of their names.

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbMatrix3D.h"
#include "shared/containers/PArray.h"

#include <cstdint>
#include <string>

// The name of a vestige: the component's path hash, the item's main name and the name hash.
struct MdNameAlias {
    uint32_t pathHash = 0;
    uint32_t mainName = 0;
    uint32_t nameHash = 0;
    bool operator<(const MdNameAlias& b) const;
    bool operator==(const MdNameAlias& b) const {
        return pathHash == b.pathHash && mainName == b.mainName && nameHash == b.nameHash;
    }
};

enum MdVestigeKind { mvk_Vertex = 1, mvk_Curve = 2 };

class MdPrimVestige {
public:
    explicit MdPrimVestige(const MdNameAlias& n) : name(n) {}
    virtual ~MdPrimVestige() = default;
    virtual MdVestigeKind IsA() const = 0;
    bool operator<(const MdPrimVestige& b) const { return name < b.name; }
    bool operator==(const MdPrimVestige& b) const { return name == b.name; }

    MdNameAlias name;
};

class MdVertexVestige : public MdPrimVestige {
public:
    MdVertexVestige(const MdNameAlias& n, const MbCartPoint& p, uint8_t f) : MdPrimVestige(n), point(p), flag(f) {}
    MdVestigeKind IsA() const override { return mvk_Vertex; }
    MbCartPoint point;
    uint8_t flag;
};

// Line kinds of curve vestiges (the two low bits of the flag).
enum MdLineKind : uint8_t { mlk_Edge = 0, mlk_Smooth = 1, mlk_Seam = 2 };

class MdCurveVestige : public MdPrimVestige {
public:
    explicit MdCurveVestige(const MdNameAlias& n) : MdPrimVestige(n) {}
    ~MdCurveVestige() override;
    MdCurveVestige(const MdCurveVestige&) = delete;
    MdCurveVestige& operator=(const MdCurveVestige&) = delete;
    MdVestigeKind IsA() const override { return mvk_Curve; }
    uint8_t LineKind() const { return flag & 3; }

    MbCurve* curve = nullptr;           // owned (held without a reference)
    PArray<MbCurve>* first = nullptr;   // visible pieces, owned
    PArray<MbCurve>* second = nullptr;  // hidden pieces, owned
    uint8_t flag = 0x10;                // bit 4: drawn; two low bits: the line kind
};

class MdVestigeTable : public SPArray<MdPrimVestige> {
public:
    explicit MdVestigeTable(int) : SPArray<MdPrimVestige>(0, 16, true) {}
    // Adds at the vestige's place; false (and the vestige deleted) when its name is taken.
    bool AddVestige(MdPrimVestige* vestige);
    // Room for n more vestiges in one growth.
    void Reserve(uint32_t n);

    uint32_t changeStamp = 0;
    MbMatrix3D viewMatrix;
    bool assembly = false;
};

// A view a drawing may make of a model: its name and matrix.
struct MdProjInfo {
    std::string name;
    MbMatrix3D matrix;
};
