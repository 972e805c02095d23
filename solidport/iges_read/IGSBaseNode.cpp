#include "solidport/iges_read/IGSBaseNode.h"

#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "shared/containers/Array2.h"
#include "solidport/frame/GConverter.h"
#include "solidport/iges_read/IGESConverter.h"
#include "solidport/iges_read/IGESRecords.h"

#include <algorithm>
#include <cmath>

bool IGSBaseNode::ReadEntityMatrix(IfBasicIGES* entity, MbMatrix3D& m) {
    IfTransformMatrixIGES* matrix = GetEntityMatrix(entity);
    if (!matrix) return false;
    // IGES gives rows (R | T); the kernel keeps row vectors: R transposed, T in the fourth row.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) m.SetEl(j, i, matrix->GetElement(4 * i + j));
    return true;
}

void IGSBaseNode::CreateModel(GConverter& converter) {
    if (converter.fileObjects.count == 0) return;
    const auto* iges = dynamic_cast<const IGESConverter*>(&converter);
    auto claimedByBRep = [&](IfBasicIGES* surface) {
        return iges && std::binary_search(iges->brepSurfaces.begin(), iges->brepSurfaces.end(), surface);
    };
    auto* shell = new MbFaceShell;
    for (std::uint32_t i = 0; i < converter.fileObjects.count; ++i) {
        const std::int32_t at = converter.fileObjects[i].value;
        auto* node = at >= 0 && std::uint32_t(at) < converter.records.count
                         ? dynamic_cast<IGSSurface*>(converter.records[std::uint32_t(at)])
                         : nullptr;
        if (!node || !node->hasParamSpace || !node->surface || claimedByBRep(node->entity)) continue;
        auto* face = new MbFace(*node->surface, true);
        AddParamBoxLoop(*face);
        shell->AddFace(*face);
    }
    if (shell->GetFacesCount() == 0) {
        delete shell;
        return;
    }
    shell->SetClosed(false);
    auto* solid = new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true));
    solid->AddRef();
    converter.lumps->Add(MbLump(nullptr, solid, MbMatrix3D()));
}

IGSSurface::~IGSSurface() { ReleaseItem(surface); }

void IGSSurface::Keep(GConverter& converter, MbSurface* built) {
    surface = built;
    surface->AddRef();
    MbMatrix3D m;
    if (ReadEntityMatrix(entity, m)) surface->Transform(m);
    converter.AddFileObject(reinterpret_cast<BinaryObj::Key>(entity), index);
}

void IGSIfRationalBSplineSurfaceIGES::CreateModel(GConverter& converter) {
    if (surface) return;
    auto* e = dynamic_cast<IfRationalBSplineSurfaceIGES*>(entity);
    if (!e) return;
    const std::int32_t k1 = e->GetK1(), k2 = e->GetK2(), m1 = e->GetM1(), m2 = e->GetM2();
    if (k1 < 1 || k2 < 1 || m1 < 1 || m2 < 1) return;
    const std::int64_t columns = std::int64_t(k1) + 1, rows = std::int64_t(k2) + 1;
    if (e->GetSCount() != k1 + m1 + 2 || e->GetTCount() != k2 + m2 + 2 || e->GetXCount() != rows * columns ||
        e->GetWCount() != rows * columns)
        return;
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(std::uint32_t(rows), std::uint32_t(columns));
    weights.SetSize(std::uint32_t(rows), std::uint32_t(columns));
    // The file's first index runs fastest: element i + j (K1 + 1) is point (i, j).
    for (std::uint32_t j = 0; j < rows; ++j)
        for (std::uint32_t i = 0; i < columns; ++i) {
            const std::int32_t n = std::int32_t(i + j * columns);
            points(j, i) = MbCartPoint3D(e->GetX(n), e->GetY(n), e->GetZ(n));
            weights(j, i) = e->GetW(n);
        }
    SArray<double> uKnots, vKnots;
    for (std::int32_t i = 0; i < e->GetSCount(); ++i) uKnots.Add(e->GetS(i));
    for (std::int32_t i = 0; i < e->GetTCount(); ++i) vKnots.Add(e->GetT(i));
    auto* built = new MbSplineSurface();
    if (!built->Init(m1 + 1, m2 + 1, false, false, points, weights, uKnots, vKnots)) {
        delete built;
        return;
    }
    Keep(converter, built);
}

void AddParamBoxLoop(MbFace& face) {
    const MbSurface& s = face.GetSurface();
    const double u[4] = {s.GetUMin(), s.GetUMax(), s.GetUMax(), s.GetUMin()};
    const double v[4] = {s.GetVMin(), s.GetVMin(), s.GetVMax(), s.GetVMax()};
    auto* loop = new MbLoop;
    auto corner = [&](int i) {
        MbCartPoint3D p;
        s.PointOn(u[i], v[i], p);
        return new MbVertex(p);
    };
    MbVertex* first = corner(0);
    MbVertex* start = first;
    for (int i = 0; i < 4; ++i) {
        const int next = (i + 1) % 4;
        auto* segment = new MbLineSegment(MbCartPoint(u[i], v[i]), MbCartPoint(u[next], v[next]));
        auto* curve = new MbSurfaceIntersectionCurve(s, *segment, s, *segment, -1, true, true);
        MbVertex* end = next == 0 ? first : corner(next);
        auto* edge = new MbCurveEdge(*start, *end, *curve, true);
        loop->AddEdge(*new MbOrientedEdge(*edge, true));
        start = end;
    }
    face.AddLoop(*loop);
}
