/*
 * Cuts solids along a chain of straight segments drawn in a plane and gives, segment by segment,
 * the projected view of what is kept and the outlines to hatch. The constructor builds the shapes
 * once and turns the placement to face the section. Next then intersects the lumps marked as cut
 * with a box standing on its segment, tells the model's faces from those the box made, and
 * projects the result. The pieces share one look placement, taken from the first segment. A
 * separate check tells whether a contour suits this.
 */
#include "hostapi/kernel/SectionMap.h"

#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/occt/OcctViewShapes.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>

using namespace OcctBridge;

// Next reads the three lists by one index, so MakeViewLumps has to give one lump for each source,
// in the same order.
struct MbSectionMapIterator::Shapes {
    std::vector<ViewLump> lumps;
    std::vector<bool> cut, second;
    double reach = 1.0; // longer than anything in the model
};

namespace {

const MbLineSegment* Straight(const MbContour& contour, std::size_t i) {
    const MbCurve* s = contour.GetSegment(i);
    return s && s->IsA() == pt_LineSegment ? static_cast<const MbLineSegment*>(s) : nullptr;
}

// Whether two segments of the plane share a point.
bool Touch(const MbLineSegment& p, const MbLineSegment& q) {
    const MbVector r = p.GetPoint2() - p.GetPoint1(), s = q.GetPoint2() - q.GetPoint1();
    const MbVector w = q.GetPoint1() - p.GetPoint1();
    // Solves p1 + t r = q1 + u s by cross products. For p from (0,0) to (4,0) and q from (2,-1) to
    // (2,1), r x s is 8 and both numerators are 4, so t = u = 0.5 and they touch. Ends count, as t
    // and u may be 0 or 1.
    const double denominator = r | s;
    if (std::fabs(denominator) < Math::LengthEps * Math::LengthEps) return false;
    const double t = (w | s) / denominator, u = (w | r) / denominator;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

// The contours of a planar face in the look placement's x and y.
PArray<MbContour>* FaceContours(const TopoDS_Face& face, const gp_Trsf& toLook) {
    // The caller takes ownership of the array.
    auto* contours = new PArray<MbContour>(0, 1, true);
    const TopoDS_Shape local = BRepBuilderAPI_Transform(face, toLook, true).Shape();
    for (TopExp_Explorer w(local, TopAbs_WIRE); w.More(); w.Next()) {
        auto* contour = new MbContour;
        // The explorer follows the wire from edge to edge, where a plain TopExp_Explorer gives the
        // edges as stored; the segments must join end to end.
        for (BRepTools_WireExplorer e(TopoDS::Wire(w.Current())); e.More(); e.Next())
            if (MbCurve* c = PlaneCurve(e.Current())) {
                // An edge used against its curve is turned round, so that the contour keeps
                // running one way.
                if (e.Current().Orientation() == TopAbs_REVERSED) c->Inverse();
                contour->AddSegment(*c);
            }
        contours->Add(contour);
    }
    return contours;
}

} // namespace

// The piece owns the contour arrays of its hatches, so deleting a piece given up halfway in Next
// frees those already handed to it.
MbSectionPiece::~MbSectionPiece() {
    for (MbHatchEntry& h : hatches) delete h.contours;
}

MbSectionMapIterator::MbSectionMapIterator(const SArray<MbMappingLump>& lumps, const MbPlacement3D& place,
                                           const MbContour& contour, bool lookSide)
    : shapes_(std::make_unique<Shapes>()), contour_(contour), place_(place), look_(place),
      lookSide_(lookSide) {
    SArray<MbLump> plain(lumps.count, 1);
    for (uint32_t i = 0; i < lumps.count; ++i) {
        plain.Add(lumps[i]);
        shapes_->cut.push_back(lumps[i].cut);
        shapes_->second.push_back(lumps[i].second);
    }
    // With no lumps left, Next gives null for every segment.
    if (!MakeViewLumps(plain, shapes_->lumps)) shapes_->lumps.clear();
    Bnd_Box box;
    for (const ViewLump& l : shapes_->lumps) BRepBndLib::Add(l.placed->shape, box);
    // Four times the diagonal of the box round all lumps, plus 1: a diagonal of 50 gives 201.
    if (!box.IsVoid()) shapes_->reach = 4.0 * std::sqrt(box.SquareExtent()) + 1.0;
    if (const MbLineSegment* first = Straight(contour, 0)) {
        MbVector d = first->GetPoint2() - first->GetPoint1();
        // Looking from the other side reverses the direction, and with it the sense of the quarter
        // turn below; Next reverses its own direction likewise, so view and kept side change
        // together.
        if (!lookSide) d = d * -1.0;
        // A first segment without length gives no axis to turn about, and the look stays the
        // placement itself.
        if (d.Length() > Math::LengthEps)
            look_.Rotate(MbAxis3D(place.GetOrigin(), place.VectorOn(d.x, d.y)), Math::PI / 2);
    }
}

MbSectionMapIterator::~MbSectionMapIterator() = default;

bool MbSectionMapIterator::More() const {
    return next_ < contour_.GetSegmentsCount();
}

// Null means that this segment has nothing to show (not straight, too short, no material, or a
// failure in Open CASCADE), not that the contour is at an end: callers go on while More holds. The
// caller owns the piece.
MbSectionPiece* MbSectionMapIterator::Next() {
    const std::size_t k = next_++;
    const MbLineSegment* segment = Straight(contour_, k);
    if (!segment || shapes_->lumps.empty()) return nullptr;
    MbVector d = segment->GetPoint2() - segment->GetPoint1();
    const double length = d.Length();
    if (length < Math::LengthEps) return nullptr;
    d = d * (1.0 / length);
    const double sign = lookSide_ ? 1.0 : -1.0;
    const MbVector along = d * sign;
    const double L = shapes_->reach;
    // Along the segment's line (in the direction `along` from its start): the segment, run out to
    // the far side where it is the first or the last.
    double s0 = std::min(0.0, sign * length), s1 = std::max(0.0, sign * length);
    const bool first = k == 0, last = k + 1 == contour_.GetSegmentsCount();
    // Against the segment's direction the ends change places. A lone segment of length 10 with
    // lookSide false starts as [-10, 0] and becomes [-10 - L, L].
    if (sign > 0 ? first : last) s0 -= L;
    if (sign > 0 ? last : first) s1 += L;
    const MbCartPoint3D a = place_.PointOn(segment->GetPoint1().x, segment->GetPoint1().y);
    MbVector3D z = place_.GetAxisZ(), x = place_.VectorOn(along.x, along.y);
    z.Normalize();
    x.Normalize();
    const MbCartPoint3D corner = a + x * s0 + z * -L;
    MbSectionPiece* piece = new MbSectionPiece;
    piece->segment = k;
    try {
        const gp_Ax2 frame(gp_Pnt(corner.x, corner.y, corner.z), gp_Dir(z.x, z.y, z.z),
                           gp_Dir(x.x, x.y, x.z));
        // The frame's Y is z x x, so the box keeps the material on that side of the segment's
        // line, to depth L, and reaches L above and below the placement's plane.
        const TopoDS_Shape kept = BRepPrimAPI_MakeBox(frame, s1 - s0, L, 2 * L).Shape();
        gp_Trsf toLook;
        toLook.SetTransformation(gp_Ax3(ViewFrame(look_)));
        std::vector<ViewLump> shown;
        for (std::size_t i = 0; i < shapes_->lumps.size(); ++i) {
            const ViewLump& lump = shapes_->lumps[i];
            // A lump that is not cut is shown whole, or left out if its second flag is not set.
            if (!shapes_->cut[i]) {
                if (shapes_->second[i]) shown.push_back(lump);
                continue;
            }
            BRepAlgoAPI_Common common(lump.placed->shape, kept);
            if (!common.IsDone()) continue;
            const TopoDS_Shape partShape = common.Shape();
            TopTools_IndexedMapOfShape partFaces;
            TopExp::MapShapes(partShape, TopAbs_FACE, partFaces);
            if (partFaces.IsEmpty()) continue;
            std::vector<MbName> partNames(partFaces.Extent());
            std::vector<bool> fromModel(partFaces.Extent(), false);
            // A face the box leaves untouched is in the result as itself, a trimmed or split one
            // through Modified, where each part takes the name of its source. FindIndex counts
            // from 1 and gives 0 for a face that is gone.
            for (std::size_t f = 0; f < lump.placed->faces.size(); ++f) {
                auto mark = [&](const TopoDS_Shape& made) {
                    if (const int index = partFaces.FindIndex(made)) {
                        partNames[index - 1] = lump.items->faceNames[f];
                        fromModel[index - 1] = true;
                    }
                };
                mark(lump.placed->faces[f]);
                for (const TopoDS_Shape& made : common.Modified(lump.placed->faces[f])) mark(made);
            }
            TopoDS_Compound cutFaces;
            BRep_Builder().MakeCompound(cutFaces);
            PArray<MbContour>* contours = nullptr;
            const uint32_t main = lump.items->faceNames.empty() ? 0 : lump.items->faceNames[0].GetMainName();
            for (int f = 1; f <= partFaces.Extent(); ++f) {
                // Faces traced to no model face were made by the box. Their names pack the segment
                // and the face's index in the whole part: segment 2, face 5 gives 0x80020005. The
                // fields stay apart only while the index is below 65536.
                if (fromModel[f - 1]) continue;
                // A face of the cut: named after the segment, hatched.
                partNames[f - 1] = MbName{main, 0x80000000u | uint32_t(k << 16) | uint32_t(f)};
                BRep_Builder().Add(cutFaces, partFaces(f));
                PArray<MbContour>* more = FaceContours(TopoDS::Face(partFaces(f)), toLook);
                // Later faces give their contours to the first array; KeepItem releases each one
                // without deleting it, so only the emptied array is deleted.
                if (!contours) {
                    contours = more;
                } else {
                    while (more->count) contours->Add(more->RemoveAt(0, KeepItem));
                    delete more;
                }
            }
            if (contours) piece->hatches.push_back({lump.component, contours});
            if (!shapes_->second[i]) {
                // Only the cut itself is shown.
                TopTools_IndexedMapOfShape cut;
                // The compound holds the same faces as partFaces but numbers them afresh, so each
                // name is looked up through the face.
                TopExp::MapShapes(cutFaces, TopAbs_FACE, cut);
                std::vector<MbName> cutNames;
                for (int f = 1; f <= cut.Extent(); ++f)
                    cutNames.push_back(partNames[partFaces.FindIndex(cut(f)) - 1]);
                shown.push_back(NamedLump(lump.component, cutFaces, cut, std::move(cutNames)));
                continue;
            }
            shown.push_back(NamedLump(lump.component, partShape, partFaces, std::move(partNames)));
        }
        if (!ProjectViewLumps(look_, shown, piece->vestiges) || (shown.empty() && piece->hatches.empty())) {
            delete piece;
            return nullptr;
        }
    } catch (const Standard_Failure&) {
        delete piece;
        return nullptr;
    }
    return piece;
}

// Gives 0 for a usable contour, 1 for an empty one, 2 for a segment that is curved or too short, 3
// for a gap between neighbours, and 4 where the contour meets itself or folds back. The first loop
// has to finish before the second, which dereferences Straight without asking.
int MbSectionMapIterator::ContourValidityCheck(const MbContour& contour) {
    const std::size_t n = contour.GetSegmentsCount();
    if (n == 0) return 1;
    for (std::size_t i = 0; i < n; ++i) {
        const MbLineSegment* s = Straight(contour, i);
        if (!s || s->GetPoint1().DistanceToPoint(s->GetPoint2()) < Math::LengthEps) return 2;
        if (i > 0 && Straight(contour, i - 1)->GetPoint2().DistanceToPoint(s->GetPoint1()) >= Math::LengthEps)
            return 3;
    }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const MbLineSegment& p = *Straight(contour, i);
            const MbLineSegment& q = *Straight(contour, j);
            // Neighbours share an end and would count as touching, so they fail only when the
            // second runs back along the first, as (1,0) followed by (-1,0) does. Other pairs may
            // not share even a corner: a closed triangle gives 4.
            if (j == i + 1) {
                const MbVector u = p.GetPoint2() - p.GetPoint1(), v = q.GetPoint2() - q.GetPoint1();
                const bool parallel = std::fabs(u | v) <= Math::LengthEps * u.Length() * v.Length();
                if (parallel && u.x * v.x + u.y * v.y < 0) return 4;
            } else if (Touch(p, q)) {
                return 4;
            }
        }
    return 0;
}
