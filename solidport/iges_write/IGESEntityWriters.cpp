// The parameter writers of the file model: each puts its entity's parameters in the order of
// the IGES standard for its type and ends the entity.

#include "solidport/iges_write/IGESData.h"
#include "solidport/iges_write/ManifoldSolidBRepObjectIGES.h"

namespace {

// The entity as its class when it has the writer's type number, else null.
template <class T> T* Typed(BasicIGES* entity, int type) {
    // The type number is all that is tested before the cast, so each writer must pass the number
    // that belongs to its class. A null entity also gives null, which is why the writers test only
    // the result.
    return entity && entity->entityType == type ? static_cast<T*>(entity) : nullptr;
}

} // namespace

// As in the writers below, the type test comes before BeginEntity, so an entity of another type
// returns 0 with no record begun.
int IGESData::WriteMatrix(BasicIGES* entity) {
    auto* e = Typed<MatrixIGES>(entity, 124);
    if (!e) return 0;
    BeginEntity(*e);
    PutReals(e->values);
    return EndEntity(*e);
}

int IGESData::WriteLineSeg(BasicIGES* entity) {
    auto* e = Typed<LineSegIGES>(entity, 110);
    if (!e) return 0;
    BeginEntity(*e);
    PutPoint(e->x1, e->y1, e->z1);
    PutPoint(e->x2, e->y2, e->z2);
    return EndCurveEntity(*e);
}

int IGESData::WriteArcOrCircle(BasicIGES* entity) {
    auto* e = Typed<ArcOrCircleIGES>(entity, 100);
    if (!e) return 0;
    BeginEntity(*e);
    // The plane's height comes first, then centre, start and end as pairs in that plane; the
    // entity's matrix places them in space. A full circle has equal start and end: for radius 5
    // ExportCurve sets both x2 and x3 to 5.
    PutReal(e->zt);
    PutPair(e->x1, e->y1);
    PutPair(e->x2, e->y2);
    PutPair(e->x3, e->y3);
    return EndCurveEntity(*e);
}

int IGESData::WriteRationalBSplineCurve(BasicIGES* entity) {
    auto* e = Typed<RationalBSplineCurveIGES>(entity, 126);
    if (!e) return 0;
    const uint32_t n = e->w.count;
    // k is the highest pole index, not the pole count, and m the degree: a cubic with four poles
    // has k = 3, m = 3, four weights and 3 + 3 + 2 = 8 knots. Bad counts are refused before
    // BeginEntity, so -1 leaves no half-written record.
    if (e->k < 0 || e->m < 0 || e->t.count != uint32_t(e->k + e->m + 2) || n != uint32_t(e->k + 1) ||
        n == 0 || e->x.count != n || e->y.count != n || e->z.count != n)
        return -1;
    BeginEntity(*e);
    for (int value : {e->k, e->m, e->prop1, e->prop2, e->prop3, e->prop4}) PutInteger(value);
    // Knots and weights go out without counts of their own. A reader works out their lengths from
    // k and m, so a wrong length would shift every later parameter.
    PutReals(e->t);
    PutReals(e->w);
    for (uint32_t i = 0; i < n; ++i) PutPoint(e->x[i], e->y[i], e->z[i]);
    PutPair(e->v0, e->v1);
    PutPoint(e->xNorm, e->yNorm, e->zNorm);
    return EndEntity(*e);
}

int IGESData::WriteColor(BasicIGES* entity) {
    auto* e = Typed<ColorIGES>(entity, 314);
    if (!e) return 0;
    BeginEntity(*e);
    // Red is the low byte of rgb, and each byte becomes a percentage: 0x0000FF gives 100, 0, 0,
    // and a byte of 51 gives 20.
    for (int shift : {0, 8, 16}) PutReal((e->rgb >> shift & 0xFF) * 100.0 / 255.0);
    PutString(" ", false);
    return EndEntity(*e);
}

int IGESData::WriteCompositeCurve(BasicIGES* entity) {
    auto* e = Typed<CompositeCurveIGES>(entity, 102);
    if (!e) return 0;
    BeginEntity(*e);
    // The members are Directory numbers, so the curves must have been written before the composite
    // that joins them.
    PutInteger(e->members.count);
    PutIntegers(e->members);
    return EndEntity(*e);
}

int IGESData::WriteSurfaceOfRevolution(BasicIGES* entity) {
    auto* e = Typed<SurfaceOfRevolutionIGES>(entity, 120);
    if (!e) return 0;
    BeginEntity(*e);
    PutInteger(e->axis);
    PutInteger(e->generatrix);
    PutPair(e->startAngle, e->endAngle);
    return EndEntity(*e);
}

int IGESData::WriteTabCylinder(BasicIGES* entity) {
    auto* e = Typed<TabCylinderIGES>(entity, 122);
    if (!e) return 0;
    BeginEntity(*e);
    PutInteger(e->directrix);
    // This is the end point of the moved line, not a direction. ExportSurface adds the extrusion
    // to the directrix's start: from (1, 0, 0) along (0, 0, 1) over a length of 5 it is (1, 0, 5).
    PutPoint(e->lx, e->ly, e->lz);
    return EndEntity(*e);
}

int IGESData::WriteRationalBSplineSurface(BasicIGES* entity) {
    auto* e = Typed<RationalBSplineSurfaceIGES>(entity, 128);
    if (!e) return 0;
    const long n = long(e->k1 + 1) * (e->k2 + 1);
    // The sign tests are needed beside n < 1, because k1 = k2 = -2 would also give n = 1. A
    // bicubic patch of 4 by 4 poles has all four numbers 3, eight knots each way and n = 16.
    if (e->k1 < 0 || e->k2 < 0 || e->m1 < 0 || e->m2 < 0 || e->s.count != uint32_t(e->k1 + e->m1 + 2) ||
        e->t.count != uint32_t(e->k2 + e->m2 + 2) || e->w.count != n || n < 1 || e->x.count != n ||
        e->y.count != n || e->z.count != n)
        return -1;
    BeginEntity(*e);
    for (int value : {e->k1, e->k2, e->m1, e->m2, e->prop1, e->prop2, e->prop3, e->prop4, e->prop5})
        PutInteger(value);
    PutReals(e->s);
    PutReals(e->t);
    PutReals(e->w);
    // Weights and poles go out in stored order, so the arrays must share one order, with the first
    // direction's index running fastest as the standard asks.
    for (long i = 0; i < n; ++i) PutPoint(e->x[i], e->y[i], e->z[i]);
    PutPair(e->u0, e->u1);
    PutPair(e->v0, e->v1);
    return EndEntity(*e);
}

int IGESData::WriteCurveOnSurface(BasicIGES* entity) {
    auto* e = Typed<CurveOnAParametricSurfaceIGES>(entity, 142);
    if (!e) return 0;
    BeginEntity(*e);
    for (int value : {e->crtn, e->surface, e->parameterCurve, e->modelCurve, e->preference})
        PutInteger(value);
    return EndEntity(*e);
}

int IGESData::WriteTrimmedSurface(BasicIGES* entity) {
    auto* e = Typed<TrimmedParametricSurfaceIGES>(entity, 144);
    if (!e) return 0;
    BeginEntity(*e);
    PutInteger(e->surface);
    if (e->boundaries.count == 0) {
        // No boundary: the standard's untrimmed surface (its whole parameter range).
        for (int value : {0, 0, 0}) PutInteger(value);
    } else {
        PutInteger(e->outerFlag);
        // The count covers the inner boundaries only, while the list after it starts with the
        // outer one: boundaries 11, 21, 31 give 2, 11, 21, 31. The branch above keeps an empty
        // array away from this subtraction.
        PutInteger(e->boundaries.count - 1);
        PutIntegers(e->boundaries);
    }
    return EndEntity(*e);
}

int IGESData::WriteManifoldSolid(BasicIGES* entity) {
    auto* e = Typed<ManifoldSolidBRepObjectIGES>(entity, 186);
    // The test for no shells also guards shells[0] below.
    if (!e || e->shells.count == 0) return 0;
    BeginEntity(*e);
    PutInteger(e->shells[0].shell);
    PutInteger(e->shells[0].orientation);
    // The first shell is the outer one and stands before the count, which covers only the void
    // shells: three shells give 2 here.
    PutInteger(e->shells.count - 1);
    for (uint32_t i = 1; i < e->shells.count; ++i) {
        PutInteger(e->shells[i].shell);
        PutInteger(e->shells[i].orientation);
    }
    return EndEntity(*e);
}

int IGESData::WriteSubfigureDef(BasicIGES* entity) {
    auto* e = Typed<SubfigureDefIGES>(entity, 308);
    if (!e) return 0;
    BeginEntity(*e);
    PutInteger(0);
    PutString(e->name, true);
    PutInteger(e->members.count);
    PutIntegers(e->members);
    return EndEntity(*e);
}

int IGESData::WriteSubfigureInstance(BasicIGES* entity) {
    auto* e = Typed<SubfigureInstanceIGES>(entity, 408);
    if (!e) return 0;
    BeginEntity(*e);
    // The definition is named by its Directory number, so it must be written before its instances.
    PutInteger(e->definition);
    PutPoint(e->x, e->y, e->z);
    PutReal(e->scale);
    return EndEntity(*e);
}

int IGESData::WriteVertexList(BasicIGES* entity) {
    auto* e = Typed<VertexListIGES>(entity, 502);
    // Equal lengths make one index valid in all three arrays of the loop below.
    if (!e || e->y.count != e->x.count || e->z.count != e->x.count) return 0;
    BeginEntity(*e);
    PutInteger(e->x.count);
    // The order of the points is part of the data, since edges name a vertex by its list and its
    // place in that list.
    for (uint32_t i = 0; i < e->x.count; ++i) PutPoint(e->x[i], e->y[i], e->z[i]);
    return EndEntity(*e);
}

int IGESData::WriteEdgeList(BasicIGES* entity) {
    auto* e = Typed<EdgeListIGES>(entity, 504);
    if (!e || e->edges.count == 0) return 0;
    BeginEntity(*e);
    PutInteger(e->edges.count);
    for (uint32_t i = 0; i < e->edges.count; ++i) {
        const EdgeListIGES::Edge& edge = e->edges[i];
        // Each end vertex takes two numbers, the Directory number of its vertex list and the index
        // within it, so an edge is always five integers.
        for (int value : {edge.curve, edge.startList, edge.startIndex, edge.endList, edge.endIndex})
            PutInteger(value);
    }
    return EndEntity(*e);
}

int IGESData::WriteLoop(BasicIGES* entity) {
    auto* e = Typed<LoopIGES>(entity, 508);
    if (!e || e->nodes.count == 0) return 0;
    BeginEntity(*e);
    PutInteger(e->nodes.count);
    for (uint32_t i = 0; i < e->nodes.count; ++i) {
        // The nodes are held by pointer and read without a test, so each one must be set.
        const LoopIGES::Node& node = *e->nodes[i];
        for (int value : {node.type, node.list, node.index, node.orientation}) PutInteger(value);
        // The curve count is put even when it is 0, so a reader can find the next node: a node
        // without curves takes five integers, one with a single curve seven.
        PutInteger(node.curves.count);
        for (uint32_t c = 0; c < node.curves.count; ++c) {
            PutInteger(node.curves[c].isoparametric);
            PutInteger(node.curves[c].curve);
        }
    }
    return EndEntity(*e);
}

int IGESData::WriteFace(BasicIGES* entity) {
    auto* e = Typed<FaceIGES>(entity, 510);
    if (!e || e->loops.count == 0) return 0;
    BeginEntity(*e);
    PutInteger(e->surface);
    PutInteger(e->loops.count);
    // The flag tells whether the first loop is the outer one, so the order of loops matters.
    // Unlike a trimmed surface's count, the one above includes that loop.
    PutInteger(e->outerFlag);
    PutIntegers(e->loops);
    return EndEntity(*e);
}

int IGESData::WriteShell(BasicIGES* entity) {
    auto* e = Typed<ShellIGES>(entity, 514);
    if (!e || e->faces.count == 0) return 0;
    BeginEntity(*e);
    // This counts faces, not integers: six faces are followed by twelve numbers, each face with
    // its orientation.
    PutInteger(e->faces.count);
    for (uint32_t i = 0; i < e->faces.count; ++i) {
        PutInteger(e->faces[i].face);
        PutInteger(e->faces[i].orientation);
    }
    return EndEntity(*e);
}
