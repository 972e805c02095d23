#pragma once

#include "solidport/sat/ACISBs3Curve.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISSubRecord.h"

#include <memory>

class ACISIntcurveType;
class MbSurfaceIntersectionCurve;
class ACISSurfaceType;

// A curve given by a subtype record: its B-spline approximation, the surfaces it lies on and its
// images in their parameters, and the subtype's own definition. Export writes every curve
// without an analytic SAT form as its exact B-spline (exactcur); two intcurves on one kernel curve
// share one sub-record, and on import one kernel curve.
class ACISIntcurve : public ACISCurveType {
public:
    explicit ACISIntcurve(ACISConverter& converter);
    // Export: the exact B-spline of the curve over the range (0, 1).
    ACISIntcurve(MbCurve3D& kernelCurve, bool forward);
    // Export: a surface intersection curve whose space curve has no exact B-spline (a curve on a
    // free-form surface): its approximation within the fit tolerance, and the surfaces and 2D
    // curves that give it exactly (the second side only where it is on another surface).
    ACISIntcurve(const MbSurfaceIntersectionCurve& kernelCurve, bool forward);
    ~ACISIntcurve() override;

    ACISWord Keyword() const override { return ACISWord::intcurve; }
    void WriteRecordData(GConverter& converter) override;
    // Builds through the subtype (its own, or the one an earlier intcurve read under the number
    // this one refers to) and takes what it lacks from that subtype's intcurve.
    void CreateModel(GConverter& converter) override;

    // The subtype record named by the converter's token, or null (logged).
    ACISIntcurveType* ReadSubtype(ACISConverter& converter);

    void SetSurface1(MbSurface* kernelSurface);
    void SetSurface2(MbSurface* kernelSurface);
    void SetPCurve1(MbCurve* kernelCurve);
    void SetPCurve2(MbCurve* kernelCurve);

    ACISIntcurveType* subtype;
    // The sub-record as the file gave it (inline or referred to).
    ACISSubRecord fileSubRecord;
    bool built;
};

// Base of the subtype records; the owner is the intcurve whose fields receive what the subtype
// reads and builds (not owned).
class ACISIntcurveType : public PseudoObj {
public:
    explicit ACISIntcurveType(ACISIntcurve& owner_) : owner(&owner_) {}

    ACISIntcurve* owner;
};

// The int_cur data every subtype begins with: the B-spline approximation (full form) or its
// summary or range (summary and none forms, from version 500), the fit tolerance, two surfaces,
// two parameter curves, the safe range (from 107) and three real lists (from 300). Files before
// version 103 hold this record alone, without subtype keyword.
class ACISIntCur : public ACISIntcurveType {
public:
    // Export: empty data.
    explicit ACISIntCur(ACISIntcurve& owner);
    ACISIntCur(ACISConverter& converter, ACISIntcurve& owner);
    ~ACISIntCur() override;

    // Sets the kernel surfaces of the surface records into the owner.
    void CreateModel(GConverter& converter) override;
    // A surface curve of side 1 (surface 1 and parameter curve 1) or side 2 as the owner's curve,
    // when it has none.
    void BuildFirstSurfaceCurve();
    void BuildSecondSurfaceCurve();
    // Where the file gives the surfaces but no parameter curves, the approximating curve is
    // replaced by one fitted onto both surfaces, so that the edge lies on its faces.
    void FitOntoSurfaces();

    // The written forms of the data.
    void WriteFull(ACISConverter& converter);
    void WriteSummary(ACISConverter& converter);
    void WriteNone(ACISConverter& converter);
    // The summary when a knot list was read, else the full form.
    void WriteSummaryOrFull(ACISConverter& converter);
    void WriteSurfacesAndPCurves(ACISConverter& converter);
    // Export: surface records for the owner's kernel surfaces that have none yet.
    void MakeSurfaceRecords(ACISConverter& converter);

    std::unique_ptr<ACISSurfaceType> surfaceRecord1;
    std::unique_ptr<ACISSurfaceType> surfaceRecord2;
    ACISArDouble knots;
    ACISArDouble lists[3];
    double fitTolerance;
    // 0 open, 1 closed, 2 periodic.
    std::int32_t closure;
    double range[2];
    double safeRange[2];
    std::uint8_t safeBounded[2];
};

// A surface record of the int_cur and parameter-curve data: before version 103 its kind number
// (-1 for none), from 103 its keyword ("null_surface" for none), then its data.
ACISSurfaceType* ReadSurfaceRecord(ACISConverter& converter);
// The same in writing, followed by a line break.
void WriteSurfaceRecord(ACISConverter& converter, ACISSurfaceType* record);

// One end of an interval: "F" and the value, or "I".
void WriteIntervalEnd(ACISConverter& converter, bool bounded, double value);

// Stores a counted kernel object in a holder's slot: the new one gains a reference, the one it
// replaces gives its reference back.
template <class T> void HoldItem(T*& slot, T* item) {
    if (item) item->AddRef();
    if (slot) slot->Release();
    slot = item;
}

// Records read inside records (intcurves in subtypes and laws, laws in parameter curves) nest as
// deep as a file says; reading stops with a failed stream beyond a sane depth. The depth counted
// and its limit are those of intcurves and laws unless a caller keeps its own.
class NestedRead {
public:
    explicit NestedRead(ACISConverter& converter);
    NestedRead(ACISConverter& converter, int& depth, int limit);
    ~NestedRead();
    NestedRead(const NestedRead&) = delete;
    NestedRead& operator=(const NestedRead&) = delete;
    explicit operator bool() const { return ok; }

private:
    int& depth;
    bool ok;
};
