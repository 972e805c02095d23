/*
 * Turns a line drawn on a view into a named contour, cuts a model's lumps along it and returns the
 * result as a vestige table. InitContour has to succeed first, since it sets the contour,
 * placement and look side that InitSection and GetLookPlace read. Segment names live in the
 * caller's record, so a later object built on the same record can match new segments to old ones.
 * InitSection also files the cut faces' contours by component in the caller's hatch list.
 */
#include "drafthook/Draft3DSectionImp.h"

#include "drafthook/VestigeTableBuild.h"
#include "drafthook/ViewPlacement.h"
#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/SectionMap.h"
#include "hostapi/modelitem/D3Document.h"

#include <cmath>
#include <memory>

namespace {

// The record's contour with its names, sharing its segments; null when it does not fit its names.
ComparableContour* MakeRecordContour(const MdDraft3DSectionContour& record) {
    // Names are paired with segments by index alone, so 3 segments with 2 names give no usable
    // pairing; InitContour then skips the comparison with the old line.
    if (!record.contour || record.contour->GetSegmentsCount() == 0 ||
        record.contour->GetSegmentsCount() != record.names.count)
        return nullptr;
    auto* c = new ComparableContour(record.id);
    for (std::size_t i = 0; i < record.contour->GetSegmentsCount(); ++i) c->Add(*record.contour->GetSegment(i), record.names[uint32_t(i)]);
    return c;
}

} // namespace

// Only the first segment counts, because the look direction is taken at the line's start. One
// coordinate is enough to pass: a vertical segment with equal x and a y difference of 5 is
// accepted.
bool TooShortSectionLine(const SArray<MbCartPoint>& points) {
    return points.count < 2 || (std::fabs(points[0].x - points[1].x) < Math::LengthEps &&
                                std::fabs(points[0].y - points[1].y) < Math::LengthEps);
}

// Four points give three segments; none or one gives an empty contour. Users of the result take a
// reference with AddRef and drop it with Release instead of deleting it.
ComparableContour* MakePolylineContour(uint32_t identifier, const SArray<MbCartPoint>& points) {
    auto* c = new ComparableContour(identifier);
    for (uint32_t i = 0; i + 1 < points.count; ++i) {
        auto* segment = new MbLineSegment(points[i], points[i + 1]);
        // A temporary name unique among the segments: the segment's address.
        c->Add(*segment, uint32_t(reinterpret_cast<uintptr_t>(segment)));
    }
    return c;
}

// The record is bound as a reference to the caller's pointer, so InitContour can put a new record
// there; that pointer and the hatch list must outlive this object.
Draft3DSectionImp::Draft3DSectionImp(MdDraft3DSectionContour*& contourRecord, MdDetailHatchContours& hatches,
                                     bool sectionFlag)
    : record_(contourRecord), sectionFlag_(sectionFlag), hatches_(hatches) {}

Draft3DSectionImp::~Draft3DSectionImp() {
    if (contour_) contour_->Release();
}

// Without a record every call generates another name, so InitContour asks once and keeps the
// answer.
unsigned Draft3DSectionImp::GetMainId() {
    return record_ ? record_->id : GenerateGlobalUniqueName();
}

// A short line is refused before anything changes, which leaves an earlier contour and the record
// as they were.
bool Draft3DSectionImp::InitContour(const SArray<MbCartPoint>& points, const MbPlacement3D& placement, bool sideFlag) {
    if (TooShortSectionLine(points)) return false;
    placement_ = placement;
    const uint32_t identifier = GetMainId();
    if (contour_) contour_->Release();
    contour_ = nullptr;
    ComparableContour* old = record_ ? MakeRecordContour(*record_) : nullptr;
    ComparableContour* fresh = MakePolylineContour(identifier, points);
    fresh->AddRef();
    if (old) {
        old->AddRef();
        // Carries names over from the old line, so it has to run before the record's segments and
        // names are overwritten below.
        CompareContours(ArrContours{old}, ArrContours{fresh}, false);
        old->Release();
    }
    contour_ = fresh;
    if (!record_) record_ = new MdDraft3DSectionContour(identifier);
    if (!record_->contour) {
        record_->contour = new MbContour;
        record_->contour->AddRef();
    }
    // Segments and names are rewritten together, one name per segment, as MakeRecordContour
    // requires next time.
    record_->contour->Init(*contour_);
    record_->names.count = 0;
    for (std::size_t i = 0; i < contour_->GetSegmentsCount(); ++i) record_->names.Add(contour_->GetName(i));
    record_->id = contour_->GetMainName();
    MbVector d;
    contour_->FirstDer(contour_->GetTMin(), d);
    const double length = d.Length();
    if (length > 0) d = d * (1.0 / length);
    // For a line starting along (1, 0), sideFlag gives n = (0, -1), a cross product of -1 and
    // lookSide_ false; without it n = (0, 1) and lookSide_ is true. A zero derivative gives false
    // either way.
    const MbVector n = sideFlag ? MbVector(d.y, -d.x) : MbVector(-d.y, d.x);
    lookSide_ = d.x * n.y - d.y * n.x > 0;
    return true;
}

// The caller owns the returned table, which is empty when there is no contour or no lump.
MdVestigeTable* Draft3DSectionImp::InitSection(const SArray<MbLump>& lumps, const SArray<unsigned int>& ids) {
    VgTableCreater creater;
    creater.imp->table = new MdVestigeTable(0);
    if (contour_ && lumps.count != 0) {
        SSArray<uint32_t> listed(0, 1);
        SortedHashes(ids, listed);
        SArray<MbMappingLump> mapping(lumps.count, 1);
        for (uint32_t i = 0; i < lumps.count; ++i) {
            auto* component = static_cast<IfComponent*>(const_cast<void*>(lumps[i].component));
            const bool isListed = component && UnderListed(component, listed);
            // With sectionFlag_ set, a listed component's lump is left out; otherwise it stays,
            // marked as listed by the first flag. A lump without a component counts as unlisted.
            if (isListed && sectionFlag_) continue;
            mapping.Add(MbMappingLump(lumps[i], !isListed, !sectionFlag_));
        }
        MbSectionMapIterator pieces(mapping, placement_, *contour_, lookSide_);
        uint32_t counted = 0;
        while (pieces.More()) {
            std::unique_ptr<MbSectionPiece> piece(pieces.Next());
            if (!piece) continue;
            // The first piece keeps its plain names; later ones mix in their segment's name, so an
            // edge met by two segments gets distinct names in the shared table. Null pieces are
            // not counted.
            const uint32_t seed = counted++ == 0 ? 0 : contour_->GetNameMaker().GetName(piece->segment).Hash();
            BuildVestigeTable(*creater.imp, piece->vestiges, seed);
            for (MbHatchEntry& entry : piece->hatches) {
                if (!entry.contours || entry.contours->count == 0) continue;
                auto* component = static_cast<IfComponent*>(const_cast<void*>(entry.component));
                // Contours without a component all gather under hash 0.
                const uint32_t h = component ? PathHash(*component) : 0;
                MdDetailHatchContour* record = hatches_.Find(h);
                if (!record) {
                    uint32_t index;
                    hatches_.AddSorted(new MdDetailHatchContour(h, entry.contours), index);
                } else if (record->contours) {
                    // The contours move to the record's list; the entry's list lets go of them.
                    while (entry.contours->count) record->contours->Add(entry.contours->RemoveAt(0, KeepItem));
                    delete entry.contours;
                } else {
                    record->contours = entry.contours;
                }
                // The list now belongs to the record or is deleted, so the entry must not still
                // point at it when the piece is destroyed.
                entry.contours = nullptr;
            }
        }
    }
    MdVestigeTable* table = creater.imp->table;
    creater.imp->table = nullptr;
    return table;
}

// A start derivative of almost zero leaves the view's placement unturned and still gives true.
// Otherwise, direction (1, 0) passes (0, 1) to QuarterTurn when lookSide_ is true and (0, -1) when
// it is false.
bool Draft3DSectionImp::GetLookPlace(MbPlacement3D& place) const {
    if (!contour_) return false;
    place = placement_;
    MbVector d;
    contour_->FirstDer(contour_->GetTMin(), d);
    if (d.x * d.x + d.y * d.y <= Math3D::lengthEpsilonByTwo) return true;
    const double length = d.Length();
    if (length != 0) d = d * (1.0 / length);
    if (!lookSide_) d = d * -1.0;
    QuarterTurn(place, -d.y, d.x);
    return true;
}

int _IsValidPoints(const SArray<MbCartPoint>& points) {
    ComparableContour* contour = MakePolylineContour(0, points);
    contour->AddRef();
    // The check answers 0 for a valid contour, hence the inversion. Identifier 0 will do because
    // the contour is dropped before returning.
    const int valid = MbSectionMapIterator::ContourValidityCheck(*contour) == 0 ? 1 : 0;
    contour->Release();
    return valid;
}
