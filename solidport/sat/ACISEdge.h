#pragma once

#include "hostapi/kernel/MbCartPoint3D.h"
#include "solidport/sat/ACISEntity.h"

#include <initializer_list>

class ACISCoEdge;
class ACISCurveType;
class ACISPCurve;
class ACISSurfaceType;
class MbCurve;
class MbCurve3D;
class MbCurveEdge;
class MbSurface;
class MbVertex;

// An edge between two vertices along a curve. On import its kernel curve is the file's curve
// trimmed between the vertex points, carrying the file's parameter curves of its faces where
// their surfaces keep their parameters; an edge used by more than two coedges is split into
// pairs.
class ACISEdge : public ACISEntity {
public:
    static constexpr std::int32_t kind = kindEdge;

    explicit ACISEdge(ACISConverter& converter);
    // Export; the curve is bounded where the face of the coedge keeps parameter curves on its
    // surface, so that they and the edge share one range.
    ACISEdge(MbCurveEdge* curveEdge, std::int32_t coedgeIndex, bool bounded);
    ~ACISEdge() override;

    void CreateFromModel(GConverter& converter) override;
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return kind; }

    // The 2D curve of the coedge on its face's surface carried by the kernel curve; null when
    // the file gave none.
    const MbCurve* ParameterCurveOf(const ACISCoEdge& coedgeRecord) const;

    MbCurveEdge* curveEdge;
    std::int32_t startVertex;
    double startParameter;
    std::int32_t endVertex;
    double endParameter;
    std::int32_t coedge;
    std::int32_t curve;
    std::uint8_t sense;
    // Export: the curve is written bounded.
    std::uint8_t bounded;
    // Import: the pairs of a non-manifold edge's coedges built so far, one per request.
    std::uint32_t pairsBuilt = 0;

private:
    void BuildBoundaryEdge(GConverter& converter, ACISCoEdge& coedgeRecord, MbVertex& v1, MbVertex& v2,
                           ACISCurveType& geometry);
    void BuildSharedEdge(GConverter& converter, ACISCoEdge& coedgeRecord, MbVertex& v1, MbVertex& v2,
                         ACISCurveType& geometry);
    // Pairs the coedges of a non-manifold edge in ring order: the first unbuilt coedge and the
    // first following one of opposite sense. True when a pair was found or every pair is built.
    bool FindPairCoedge(GConverter& converter, ACISCoEdge*& coedgeRecord, ACISCoEdge*& partnerRecord);
    // The sense of the curve record is applied once; returns the points the curve runs between.
    void FixSense(const ACISCurveType& geometry, const MbVertex& v1, const MbVertex& v2, MbCartPoint3D& from,
                  MbCartPoint3D& to);
    void SetCurveEdge(MbVertex& v1, MbVertex& v2, MbCurve3D& curve);
    // The coedges that name this edge take their oriented edges on it.
    void TakeUses(GConverter& converter, std::initializer_list<ACISCoEdge*> sides);

    bool senseFixed;
    // The coedge whose face holds the first 2D curve of the kernel curve.
    const ACISCoEdge* firstSide;
};

class ACISVertex : public ACISEntity {
public:
    static constexpr std::int32_t kind = kindVertex;

    explicit ACISVertex(ACISConverter& converter);
    ACISVertex(MbVertex* vertex, std::int32_t edgeIndex);
    ~ACISVertex() override;

    void CreateFromModel(GConverter& converter) override;
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return kind; }

    MbVertex* vertex;
    std::int32_t edge;
    std::int32_t point;
};

class ACISPoint : public ACISEntity {
public:
    static constexpr std::int32_t kind = kindPoint;

    explicit ACISPoint(ACISConverter& converter);
    explicit ACISPoint(const MbCartPoint3D& point);

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    std::int32_t GetType() override { return kind; }

    MbCartPoint3D point;
};

// The kernel curve of an edge on one face, from the point from to the point to: the file's curve
// trimmed between them (a segment for a line), with the face's 2D curve on both sides when the
// surface keeps its parameters and the file gives one. Null when the curve cannot be trimmed or
// the kernel refuses the curves.
MbCurve3D* MakeOneFaceEdgeCurve(const ACISCurveType& geometry, const MbCartPoint3D& from,
                                const MbCartPoint3D& to, const ACISSurfaceType& surface, ACISPCurve* pcurve);
// The same between two faces, each side with its own face's 2D curve; a curve that cannot be
// trimmed gives the segment between the points.
MbCurve3D* MakeTwoFaceEdgeCurve(const ACISCurveType& geometry, const MbCartPoint3D& from,
                                const MbCartPoint3D& to, const ACISSurfaceType& surface1, ACISPCurve* pcurve1,
                                const ACISSurfaceType& surface2, ACISPCurve* pcurve2);
// The part of the 2D curve on the surface from a to b: the curve itself when that is all of
// it, otherwise a new NURBS curve; null when it cannot be cut. A curve whose ends differ by
// whole periods of the surface runs on across its end, one turn from a when a = b.
MbCurve* TrimParameterCurve(const MbSurface& surface, MbCurve& curve, double a, double b);
