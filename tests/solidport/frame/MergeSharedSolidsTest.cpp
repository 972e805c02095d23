/*
 * Checks that merging shared solids moves each lump's scale out of its placement and into the
 * solid's geometry, and that two solids stop using one surface. Placed gives its lumps the same
 * box, runs the merge in its constructor and drops the references in its destructor, so the scale
 * tests only look at the result. The surface test builds its lumps by hand, because it needs two
 * solids whose faces were first put on one carrier.
 */
#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "solidport/frame/GConverter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Empty bodies for the reading and writing hooks, so that a converter can be constructed just to
// call MergeSharedSolids on a list of lumps.
class MergeOnly : public GConverter {
public:
    using GConverter::GConverter;
    std::string GetCaption(bool) override { return std::string(); }
    void CollectObjects() override {}
    void WriteHeader() override {}
    void BeginRecord() override {}
    void EndRecord() override {}
    void WriteTrailer() override {}
    bool ReadHeader() override { return false; }
    bool ReadRecords() override { return false; }
};

double Volume(const MbSolid* solid) {
    double volume = 0, area = 0;
    EXPECT_TRUE(OcctBridge::MassProperties(*solid, volume, area));
    return volume;
}

// Lumps of one 1 x 2 x 3 box (volume 6) placed at the given scales, merged as after an import.
struct Placed {
    explicit Placed(std::vector<double> scales) {
        MbSolid* box = CreateBoxSolid(MbPlacement3D(), 1, 2, 3);
        for (double s : scales) {
            MbMatrix3D placement;
            placement.SetScale(s);
            // Takes one reference per lump, even though the solid is the same; the destructor
            // gives back one per lump.
            lumps.Add(MbLump(nullptr, AddRefItem(box), placement));
        }
        FileStream data, log;
        MergeOnly(lumps, data, log, nullptr).MergeSharedSolids();
    }
    ~Placed() {
        // Releases the solid the lump points at now, which after the merge may be a duplicate and
        // not the box it was given.
        for (uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
    }
    SArray<MbLump> lumps;
};

TEST(FrameMergeSharedSolids, EachLumpEndsAtItsOwnScale) {
    const struct {
        std::vector<double> scales;
        // Sharing survives when the scales agree to less than lengthEpsilon: a difference of half
        // of it keeps one solid, a difference of the whole splits. One odd scale among several, as
        // in 3, 2, 3, is enough for false.
        bool shared; // the lumps still share one solid
    } cases[] = {
        {{1}, true},
        {{2}, true},
        {{1, 1}, true},
        {{1, 0.5}, false},
        {{2, 3}, false},
        {{3, 2, 3}, false},
        {{1, 1 + Math3D::lengthEpsilon}, false},
        {{1, 1 + Math3D::lengthEpsilon / 2}, true},
    };
    for (const auto& c : cases) {
        Placed placed(c.scales);
        ASSERT_EQ(placed.lumps.count, c.scales.size());
        for (uint32_t i = 0; i < placed.lumps.count; ++i) {
            const double s = c.scales[i];
            EXPECT_EQ(placed.lumps[i].placement.GetScale(), 1.0);
            // With the placement back at 1, the solid itself must carry the scale, so its volume
            // goes with the cube: 6 becomes 0.75 at 0.5 and 162 at 3.
            EXPECT_NEAR(Volume(placed.lumps[i].solid), 6 * s * s * s, 1e-6) << "lump " << i << " at " << s;
        }
        bool shared = true;
        for (uint32_t i = 1; i < placed.lumps.count; ++i)
            shared = shared && placed.lumps[i].solid == placed.lumps[0].solid;
        EXPECT_EQ(shared, c.shared) << c.scales.size() << " lumps, last at " << c.scales.back();
    }
}

TEST(FrameMergeSharedSolids, EveryDifferingLumpGetsItsOwnDuplicate) {
    Placed placed({1, 2, 2});
    EXPECT_NE(placed.lumps[1].solid, placed.lumps[0].solid);
    // Each differing lump gets its own duplicate, even at equal scales.
    EXPECT_NE(placed.lumps[2].solid, placed.lumps[1].solid);
    EXPECT_NEAR(Volume(placed.lumps[2].solid), 48, 1e-6);
}

TEST(FrameMergeSharedSolids, SurfacesSharedBetweenSolidsAreSeparated) {
    MbSolid* first = CreateBoxSolid(MbPlacement3D(), 1, 1, 1);
    MbSolid* second = CreateBoxSolid(MbPlacement3D(), 1, 1, 1);
    // Face 1 of both solids and face 2 of the first solid all use face 0's carrier of the first.
    MbSurface& common = first->GetFace(0)->GetSurface();
    ASSERT_TRUE(first->GetFace(2)->ChangeCarrier(first->GetFace(2)->GetSurface(), common));
    ASSERT_TRUE(second->GetFace(1)->ChangeCarrier(second->GetFace(1)->GetSurface(), common));
    SArray<MbLump> lumps;
    lumps.Add(MbLump(nullptr, AddRefItem(first), MbMatrix3D()));
    lumps.Add(MbLump(nullptr, AddRefItem(second), MbMatrix3D()));
    FileStream data, log;
    MergeOnly(lumps, data, log, nullptr).MergeSharedSolids();

    // The solid with the lower address keeps the surface, for all of its faces.
    MbSolid* low = first < second ? first : second;
    MbSolid* high = first < second ? second : first;
    // The shared surface sits on face 0 of the first solid but on face 1 of the second. Which
    // solid has the lower address is up to the allocator, so the indices are chosen at run time
    // and either outcome is checked.
    const std::size_t lowFace = low == first ? 0 : 1, highFace = high == first ? 0 : 1;
    MbSurface* kept = &low->GetFace(lowFace)->GetSurface();
    EXPECT_EQ(kept, &common);
    if (low == first) {
        EXPECT_EQ(&first->GetFace(2)->GetSurface(), &common);
    }
    EXPECT_NE(&high->GetFace(highFace)->GetSurface(), &common);
    // If the first solid is the one that loses the surface, its face 2 must leave it as well as
    // its face 0.
    if (high == first) {
        EXPECT_NE(&first->GetFace(2)->GetSurface(), &common);
    }
    EXPECT_NEAR(Volume(first), 1, 1e-9);
    EXPECT_NEAR(Volume(second), 1, 1e-9);
    for (uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
}

} // namespace
