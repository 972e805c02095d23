// The geometry of real files judged by the files' own points: every edge's vertices lie on its
// built curve and every vertex of a face on its built surface, within the file's uncertainty.

#include "solidport/step_model/STEPTopology.h"
#include "hostapi/kernel/FaceParameterCurves.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "tests/solidport/step_model/StepModelFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The file's length uncertainty in millimetres: its first uncertainty measure, else 1e-6.
double Uncertainty(StepModelFile& file, STEPRepresentation& rep) {
    STEPConverter& c = file.file.converter;
    STEPItem* context = c.FindItem(rep.context_of_items, StepType::GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT);
    auto* uncertainty = static_cast<STEPGlobalUncertaintyAssignedCon*>(context);
    if (uncertainty && uncertainty->uncertainty.count)
        if (auto* measure = static_cast<STEPMeasureWithUnit*>(
                c.FindItem(uncertainty->uncertainty[0], StepType::MEASURE_WITH_UNIT)))
            if (auto* value = dynamic_cast<STEPLengthMeasureType*>(measure->value_component.get()))
                return value->value * rep.GetLengthFactor();
    return 1e-6;
}

// Each sample is read into its own StepModelFile. The first B-rep shape representation fixes the
// units and the tolerance, then one pass over the records checks edges and faces alike. The two
// counters run across all files and are judged at the end.
TEST(StepSampleGeometry, VerticesOnTheirCurvesAndSurfaces) {
    const fs::path dir = fs::path(VELMAR_SAMPLES_DIR) / "step";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no STEP samples in " << VELMAR_SAMPLES_DIR;
    int edgesChecked = 0, facesChecked = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        StepModelFile file;
        // ASSERT returns from the whole test, so one unreadable file also ends the checks of the
        // files after it; the trace names it.
        ASSERT_TRUE(file.file.Read(std::string(std::istreambuf_iterator<char>(in), {})));
        STEPConverter& c = file.file.converter;
        STEPRepresentation* rep = nullptr;
        // Use() has to run before Uncertainty(): a representation's length factor is 1.0 until its
        // factors are built, so 1e-5 in a file in metres would count as 1e-5 mm instead of 0.01
        // mm.
        for (uint32_t i = 1; i < c.records.count && !rep; ++i)
            if (auto* shape = dynamic_cast<STEPAdvancedBRepShapeRep*>(c.records[i])) rep = file.Use(shape->id);
        if (!rep) continue;
        // The floor keeps the check within reach of double arithmetic: a file that states 1e-12 mm
        // is judged at 1e-7 mm.
        const double tolerance = std::max(1e-7, Uncertainty(file, *rep));
        for (uint32_t i = 1; i < c.records.count; ++i) {
            auto* item = dynamic_cast<STEPItem*>(c.records[i]);
            if (auto* edge = dynamic_cast<STEPEdgeCurve*>(item)) {
                SCOPED_TRACE(edge->id);
                auto* curve = file.Build<STEPCurve>(edge->edge_geometry, StepType::CURVE);
                ASSERT_TRUE(curve && curve->curve3D) << "no curve for the edge";
                for (int32_t number : {edge->edge_start, edge->edge_end}) {
                    auto* vertex = file.Build<STEPVertex>(number, StepType::VERTEX);
                    ASSERT_TRUE(vertex && vertex->vertex);
                    const MbCartPoint3D& p = vertex->vertex->GetCartPoint();
                    // t goes in as the start of the range and comes back as the parameter of the
                    // projection. PointOn turns it into a point again, since the tolerance is a
                    // length and can't be compared with a parameter.
                    double t = curve->curve3D->GetTMin();
                    ASSERT_TRUE(curve->curve3D->NearPointProjection(p, t, true));
                    MbCartPoint3D q;
                    curve->curve3D->PointOn(t, q);
                    EXPECT_LT(p.DistanceToPoint(q), tolerance);
                }
                ++edgesChecked;
            } else if (auto* face = dynamic_cast<STEPAdvancedFace*>(item)) {
                SCOPED_TRACE(face->id);
                auto* surface = file.Build<STEPSurface>(face->face_geometry, StepType::SURFACE);
                ASSERT_TRUE(surface && surface->kernelSurface) << "no surface for the face";
                for (uint32_t b = 0; b < face->bounds.count; ++b) {
                    auto* bound = file.Build<STEPFaceBound>(face->bounds[b], StepType::FACE_BOUND);
                    // A bound on another kind of loop, such as a single vertex, gives null here
                    // and the edge loop below doesn't run for it.
                    auto* loop = bound ? dynamic_cast<STEPEdgeLoop*>(file.file.Item(bound->bound)) : nullptr;
                    for (uint32_t e = 0; loop && loop->path && e < loop->path->edge_list.count; ++e) {
                        auto* use = file.file.As<STEPOrientedEdge>(loop->path->edge_list[e]);
                        auto* edge = use ? file.Build<STEPEdge>(use->edge_element, StepType::EDGE) : nullptr;
                        ASSERT_TRUE(edge && edge->edge);
                        const MbCartPoint3D& p = edge->edge->GetBegVertex().GetCartPoint();
                        double u = 0, v = 0;
                        ASSERT_TRUE(surface->kernelSurface->NearPointProjection(p, u, v, true));
                        MbCartPoint3D q;
                        surface->kernelSurface->PointOn(u, v, q);
                        EXPECT_LT(p.DistanceToPoint(q), tolerance);
                    }
                }
                ++facesChecked;
            }
        }
        EXPECT_EQ(file.Log(), "");
    }
    // Skipped files and empty record lists would otherwise let the test pass with nothing checked.
    // The samples together must give at least 101 edges and 51 faces.
    EXPECT_GT(edgesChecked, 100);
    EXPECT_GT(facesChecked, 50);
}

} // namespace

// A closed edge on a curve that repeats runs one period from its vertex. A vertex where the period
// starts, rounded to a file's six digits, lies a hair before or after that point and is the
// period's start, where the file's 2D curves of the edge begin; a vertex farther along keeps its
// place.
TEST(StepEdgeCurve, ClosedEdgeFromARoundedVertexRunsTheCurvesPeriod) {
    const double r = 25;
    const MbCircle3D circle(
        MbPlacement3D(MbCartPoint3D(1, 2, 3), MbVector3D(0, 0, 1), MbVector3D(0.6, 0.8, 0)), r);
    ASSERT_TRUE(circle.IsPeriodic());
    const double t0 = circle.GetTMin(), period = circle.GetTMax() - circle.GetTMin();
    // Each case pairs the vertex's offset from t0 with the parameter where the edge must start. On
    // radius 25 an offset of 2e-6 is 5e-5 mm, the most that rounding to six digits moves a
    // coordinate of some tens. Taken literally, -2e-6 would start the edge almost a whole period
    // later, at t0 + period - 2e-6.
    const struct { double at, start; } cases[] = {{-2e-6, t0}, {2e-6, t0}, {0.5, t0 + 0.5}};
    // The scope is a named object so that it lives through the loop; an unnamed temporary would
    // end before TrimEdgeCurve runs.
    const FileDigitsScope digits(6);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        MbCartPoint3D vertex;
        circle.PointOn(t0 + c.at, vertex);
        const MbRef<MbCurve3D> edge(TrimEdgeCurve(circle, vertex, vertex, true));
        ASSERT_TRUE(edge);
        MbCartPoint3D start;
        edge->PointOn(edge->GetTMin(), start);
        // 1e-9 is far below the offset of 2e-6, so an edge that starts at the rounded vertex
        // instead of at t0 fails.
        EXPECT_NEAR(edge->GetTMin(), c.start, 1e-9);
        EXPECT_NEAR(edge->GetTMax() - edge->GetTMin(), period, 1e-9);
        // 1e-4 * 25 allows 2.5e-3 mm, well above the 5e-5 mm by which the start may leave its
        // vertex.
        EXPECT_LT(start.DistanceToPoint(vertex), 1e-4 * r);
    }
}
