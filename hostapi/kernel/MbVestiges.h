#pragma once

// Vestiges: what a model leaves on a view plane. The hidden-line projection gives one vestige per
// vertex, per edge and per face outline (silhouette), each with the component it came from and
// the name of the item it projects; edges and outlines carry their full projection and its
// visible and hidden pieces. The lists own their items, and the items own their curves (held
// without references) until a caller takes them over, setting the pointers to null.

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbFace.h"
#include "shared/containers/PArray.h"

// The projection of one curve: the whole of it, all its pieces in order, and the visible (first)
// and hidden (second) pieces, each list null when there is none.
class MbVestigeCurve {
public:
    MbVestigeCurve() = default;
    MbVestigeCurve(const MbVestigeCurve&) = delete;
    MbVestigeCurve& operator=(const MbVestigeCurve&) = delete;
    ~MbVestigeCurve();

    const MbCurve* GetFullProjection() const { return curve; }

    MbCurve* curve = nullptr;
    PArray<MbCurve> curves{0, 1, true};
    PArray<MbCurve>* first = nullptr;
    PArray<MbCurve>* second = nullptr;
};

// What every vestige starts with.
struct MbVestige {
    const void* component = nullptr; // the host's component of the lump, or null
    MbName name;                      // of the projected item
};

// Vertex flag: the vertex is seen.
enum MbVertexVestigeFlags : uint8_t { vvf_Visible = 1 };

struct MbVestigeVertex1 : MbVestige {
    MbCartPoint point;
    uint8_t flag = 0;
};

// Edge types: 0 an edge between faces that meet at an angle, 1 one between faces that meet
// tangentially, 3 a seam (the same surface on both sides).
enum MbEdgeVestigeType : uint8_t { evt_Sharp = 0, evt_Smooth = 1, evt_Seam = 3 };

struct MbVestigeEdge : MbVestige {
    MbVestigeCurve curve;
    uint8_t type = evt_Sharp;
};

struct MbVestigeFace : MbVestige {
    PArray<MbVestigeCurve> outline{0, 1, true};
};

struct MbVEFVestiges {
    PArray<MbVestigeVertex1> vertices{0, 4, true};
    PArray<MbVestigeEdge> edges{0, 4, true};
    PArray<MbVestigeFace> faces{0, 1, true};
};

// 2D rounding of the view plane for comparing vestige points.
constexpr double kVestigeEpsilon = 1.0e-7;
