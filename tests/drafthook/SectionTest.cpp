/*
 * Cuts a small model with a drawn section line and checks the line's record, the hatch areas and
 * the names in the resulting table. Most tests drive Draft3DSectionImp directly, where InitContour
 * takes the line before InitSection takes the lumps; one goes through the server's CreateSection
 * with a whole document. The contour record and the hatch collection belong to the test and are
 * passed by reference, so they outlive a section and carry names and areas into the next. The
 * tests delete the returned tables and contour records themselves.
 */
#include "drafthook/Draft3DSectionImp.h"
#include "drafthook/Draft3DServer.h"
#include "drafthook/drafthook.h"
#include "hostapi/modelitem/StandardViews.h"
#include "tests/drafthook/DraftModel.h"
#include "tests/hostapi/kernel/CurveMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

SArray<MbCartPoint> Points(std::initializer_list<std::pair<double, double>> list) {
    SArray<MbCartPoint> points(0, 1);
    for (const auto& [x, y] : list) points.Add(MbCartPoint(x, y));
    return points;
}

// Adds up all contours of one record, so a later cut that joins the same record raises the total.
double HatchArea(const MdDetailHatchContour& record) {
    double area = 0;
    for (uint32_t i = 0; i < record.contours->count; ++i) area += Area(*(*record.contours)[i]);
    return area;
}

TEST(Section, ContourRefusesShortLinesAndKeepsItsNamesWhenDrawnAgain) {
    MdDraft3DSectionContour* record = nullptr;
    MdDetailHatchContours hatches;
    {
        Draft3DSectionImp section(record, hatches, false);
        EXPECT_FALSE(section.InitContour(Points({{0, 0}}), MbPlacement3D(), false));
        // One segment of 1e-7 is enough to refuse the whole line, although the next one is 10
        // long.
        EXPECT_FALSE(section.InitContour(Points({{0, 0}, {0, 0.0000001}, {10, 0}}), MbPlacement3D(), false));
        EXPECT_EQ(record, nullptr);
        ASSERT_TRUE(section.InitContour(Points({{0, 0}, {10, 0}, {10, 5}}), MbPlacement3D(), false));
        EXPECT_TRUE(section.LookSide());
    }
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->names.count, 2u);
    ASSERT_EQ(record->contour->GetSegmentsCount(), 2u);
    // Copied out because the next section writes into this same record, and the later checks need
    // the old values.
    const uint32_t id = record->id, first = record->names[0], second = record->names[1];
    EXPECT_NE(first, second);
    {
        // The line drawn again with its second segment moved: the first keeps its name.
        Draft3DSectionImp section(record, hatches, false);
        ASSERT_TRUE(section.InitContour(Points({{0, 0}, {10, 0}, {10, -5}}), MbPlacement3D(), true));
        EXPECT_FALSE(section.LookSide());
        EXPECT_EQ(section.GetMainId(), id);
    }
    EXPECT_EQ(record->id, id);
    EXPECT_EQ(record->names[0], first);
    // Only the segment whose end moved from (10, 5) to (10, -5) gets a new name.
    EXPECT_NE(record->names[1], second);
    {
        Draft3DSectionImp section(record, hatches, false);
        ASSERT_TRUE(section.InitContour(Points({{0, 0}, {10, 0}, {10, -5}}), MbPlacement3D(), false));
    }
    EXPECT_EQ(record->names[0], first);
    delete record;
}

TEST(Section, ValidSectionLines) {
    EXPECT_EQ(_IsValidPoints(Points({{0, 0}})), 0);
    EXPECT_EQ(_IsValidPoints(Points({{0, 0}, {10, 0}, {10, 10}})), 1);
    EXPECT_EQ(_IsValidPoints(Points({{0, 0}, {10, 0}, {5, 0}})), 0);                     // folds back
    EXPECT_EQ(_IsValidPoints(Points({{0, 0}, {10, 0}, {10, 10}, {5, -5}})), 0);          // crosses itself
    EXPECT_EQ(_IsValidPoints(Points({{0, 0}, {10, 0}, {10, 0}})), 0);                    // no length
}

// The assembly seen from the front (x right, z up), cut by a vertical line at x = 20 looked at
// from the left: the box is cut through its middle (40 x 40 square), the cylinder beyond is whole.
TEST(Section, CutOfAnAssemblyHatchesEachCutComponent) {
    D3Component *box = nullptr, *cylinder = nullptr;
    auto doc = BoxAndCylinder(&box, &cylinder);
    IfDraft3DServer* server = static_cast<IfDraft3DServer*>(_ClassFactoryImp(kIfDraft3DServer));
    MbPlacement3D front;
    MakeStandartOrts(1, front);
    MbMatrix3D matrix;
    front.GetMatrixFrom(matrix);
    SArray<unsigned int> none(0, 1);
    MdDraft3DSectionContour* record = nullptr;
    MdDetailHatchContours hatches;
    // Before anything: a zero first segment is refused without the document.
    EXPECT_EQ(server->CreateSection(nullptr, matrix, false, false, true, record, hatches, none, none,
                                    Points({{0, 0}, {0, 0}, {10, 0}})),
              nullptr);
    MdVestigeTable* table = server->CreateSection(doc.get(), matrix, false, false, true, record, hatches, none, none,
                                                  Points({{20, 100}, {20, -100}}));
    ASSERT_NE(table, nullptr);
    EXPECT_GT(table->count, 0u);
    ComponentPath path;
    box->GetComponentPath(path, 0);
    // Hatch records are found by the hash of the component's path, so the same key reaches a
    // component's record after each cut.
    const MdDetailHatchContour* boxHatch = hatches.Find(path.Hash());
    ASSERT_NE(boxHatch, nullptr);
    EXPECT_NEAR(HatchArea(*boxHatch), 1600, 1e-6);
    cylinder->GetComponentPath(path, 0);
    const uint32_t cylinderHash = path.Hash();
    EXPECT_EQ(hatches.Find(cylinderHash), nullptr);
    EXPECT_EQ(hatches.count, 1u);

    // A second cut through the cylinder's axis (x = 60): its record comes in beside the box's.
    MdDraft3DSectionContour* other = nullptr;
    MdVestigeTable* second = server->CreateSection(doc.get(), matrix, false, false, true, other, hatches, none, none,
                                                   Points({{60, 100}, {60, -100}}));
    ASSERT_NE(hatches.Find(cylinderHash), nullptr);
    // Cut along its axis, the cylinder shows a rectangle: 20 by 70 gives 1400.
    EXPECT_NEAR(HatchArea(*hatches.Find(cylinderHash)), 20 * 70, 1e-6);
    // Again through the box: its contours join the box's record.
    MdDraft3DSectionContour* third = nullptr;
    MdVestigeTable* again = server->CreateSection(doc.get(), matrix, false, false, true, third, hatches, none, none,
                                                  Points({{10, 100}, {10, -100}}));
    // The path was last filled for the cylinder, so it must be filled again before the box is
    // looked up.
    box->GetComponentPath(path, 0);
    EXPECT_EQ(hatches.count, 2u);
    // 1600 from the cut at x = 20 plus 1600 from the one at x = 10; the count above stays 2
    // because the box already had a record.
    EXPECT_NEAR(HatchArea(*hatches.Find(path.Hash())), 3200, 1e-6);
    delete table;
    delete second;
    delete again;
    delete record;
    delete other;
    delete third;
    server->Release();
}

TEST(Section, NamesOfTheCutStayWhenTheModelIsBuiltAgain) {
    // Each call builds the document, the contour record and the hatches anew, so equal lists,
    // order included, show that the names do not depend on one particular build.
    auto names = [] {
        auto doc = BoxAndCylinder();
        MdDraft3DSectionContour* record = nullptr;
        MdDetailHatchContours hatches;
        MbPlacement3D front;
        MakeStandartOrts(1, front);
        Draft3DSectionImp section(record, hatches, false);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // lambda returns a vector.
        EXPECT_TRUE(section.InitContour(Points({{20, 100}, {20, -100}}), front, false));
        SArray<MbLump> lumps(0, 2);
        doc->Top()->SetLumpSwitch(true);
        doc->Top()->GetLumps(lumps, true);
        MdVestigeTable* t = section.InitSection(lumps, SArray<unsigned int>(0, 1));
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < t->count; ++i) out.push_back(t->items[i]->name.nameHash);
        delete t;
        delete record;
        return out;
    };
    const auto first = names();
    // Two empty lists would compare equal, so the check below means something only if the cut gave
    // names.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, names());
}

TEST(Section, ListedComponentsAreLeftOutOfASection) {
    D3Component *box = nullptr, *cylinder = nullptr;
    auto doc = BoxAndCylinder(&box, &cylinder);
    SArray<MbLump> lumps(0, 2);
    doc->Top()->SetLumpSwitch(true);
    doc->Top()->GetLumps(lumps, true);
    SArray<unsigned int> ids(0, 1);
    ComponentPath path;
    box->GetComponentPath(path, 0);
    // Components are listed by path hash, the same key the hatch records use.
    ids.Add(path.Hash());
    cylinder->GetComponentPath(path, 0);
    ids.Add(path.Hash());
    MdDraft3DSectionContour* record = nullptr;
    MdDetailHatchContours hatches;
    MbPlacement3D front;
    MakeStandartOrts(1, front);
    Draft3DSectionImp section(record, hatches, true);
    ASSERT_TRUE(section.InitContour(Points({{20, 100}, {20, -100}}), front, false));
    // This line cuts the box in the tests above, so the empty result is not a matter of missing
    // the model. A table is still returned, with no items, and has to be deleted.
    MdVestigeTable* t = section.InitSection(lumps, ids);
    EXPECT_EQ(t->count, 0u);
    EXPECT_EQ(hatches.count, 0u);
    delete t;
    delete record;
}

} // namespace
