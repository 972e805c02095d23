#pragma once

#include "shared/containers/PArray.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISEntity.h"

class ACISCoEdge;
class ACISSurfaceType;
class MbFace;
class MbLoop;
class MbOrientedEdge;

// A face: its surface, its loops and its sense against the surface.
class ACISFace : public ACISEntity {
public:
    static constexpr std::int32_t kind = kindFace;

    explicit ACISFace(ACISConverter& converter);
    // Export; next first holds the export position of the face after this one.
    ACISFace(MbFace* face, std::int32_t firstNext, std::int32_t shellIndex);
    ~ACISFace() override;

    void CreateFromModel(GConverter& converter) override;
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return kind; }

    // The surface geometry of the face, built on demand; null when it has no kernel surface.
    ACISSurfaceType* BuildSurface(GConverter& converter);

    MbFace* face;
    std::int32_t next;
    std::int32_t loop;
    std::int32_t shell;
    std::int32_t subshell;
    std::int32_t surface;
    std::uint8_t forward;
    std::uint8_t doubleSided;
    std::uint8_t outside;

private:
    bool tried;
};

// One closed boundary of a face.
class ACISLoop : public ACISEntity {
public:
    static constexpr std::int32_t kind = kindLoop;

    explicit ACISLoop(ACISConverter& converter);
    ACISLoop(MbLoop* loop, std::int32_t firstNext, std::int32_t faceIndex);
    ~ACISLoop() override;

    void CreateFromModel(GConverter& converter) override;
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return kind; }

    // Import: the surface geometry of the loop's face (face, surface), built on demand and kept:
    // every coedge of the loop asks for it, and the face and surface records lie far from the
    // coedges in a large file.
    ACISSurfaceType* BuildFaceSurface(GConverter& converter);

    MbLoop* loop;
    // Export: the loop's edges without poles; import: the edges taken from the coedges.
    PArray<MbOrientedEdge> edges;
    std::int32_t next;
    std::int32_t coedge;
    std::int32_t face;
    // Export: the face's surface record takes parameter curves (its pcurve flag), known to the
    // coedges and edges of the loop without reading the face and surface records again.
    std::uint8_t facePCurves;

private:
    // Takes the coedge's oriented edge, or a copy when another loop took it already; false when
    // the coedge has none.
    bool TakeEdge(ACISCoEdge& coedge);
    ACISSurfaceType* faceSurface;
    bool faceSurfaceSought;
    bool tried;
    // Export: the loop and its edges are the caller's, held by its model for the whole export.
    bool borrowed;
};

// One use of an edge by a loop: its neighbours in the loop and its partner across the edge.
class ACISCoEdge : public ACISEntity {
public:
    static constexpr std::int32_t kind = kindCoEdge;

    explicit ACISCoEdge(ACISConverter& converter);
    // Export; next or previous first holds the coedge's position in its loop.
    ACISCoEdge(MbOrientedEdge* orientedEdge, std::int32_t next, bool forwardWalk, std::int32_t previous,
               std::int32_t loopIndex);
    ~ACISCoEdge() override;

    void CreateFromModel(GConverter& converter) override;
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return kind; }

    // The surface geometry of the coedge's face (loop, face, surface), built on demand.
    ACISSurfaceType* BuildFaceSurface(GConverter& converter);

    MbOrientedEdge* orientedEdge;
    std::int32_t next;
    std::uint8_t forwardWalk;
    std::int32_t previous;
    std::int32_t partner;
    std::int32_t edge;
    std::uint8_t sense;
    std::int32_t loop;
    std::int32_t pcurve;

private:
    // Export: the oriented edge is the caller's, held by its model for the whole export.
    bool borrowed;
};
