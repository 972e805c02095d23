#pragma once

#include "hostapi/kernel/MbCartPoint3D.h"
#include "solidport/sat/ACISEntity.h"

class ACISCoEdge;
class ACISCurveType;
class MbCurve3D;
class MbCurveEdge;
class MbVertex;

// An edge between two vertices along a curve. On import its kernel curve is the file's curve
// trimmed between the vertex points; an edge used by more than two coedges is split into pairs.
class ACISEdge : public ACISEntity {
public:
    static constexpr std::int32_t kind = kindEdge;

    explicit ACISEdge(ACISConverter& converter);
    ACISEdge(MbCurveEdge* curveEdge, std::int32_t coedgeIndex);
    ~ACISEdge() override;

    void CreateFromModel(GConverter& converter) override;
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return kind; }

    MbCurveEdge* curveEdge;
    std::int32_t startVertex;
    double startParameter;
    std::int32_t endVertex;
    double endParameter;
    std::int32_t coedge;
    std::int32_t curve;
    std::uint8_t sense;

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

    bool senseFixed;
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

// The edge's kernel curve: the file's curve between two points (a segment for a line). With
// segmentFallback a curve that cannot be trimmed gives the segment between the points; null
// otherwise.
MbCurve3D* MakeEdgeCurve(const ACISCurveType& geometry, const MbCartPoint3D& from, const MbCartPoint3D& to,
                         bool segmentFallback);
