#include "SatFields.h"

#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISIntCurve.h"
#include "solidport/sat/ACISLaw.h"
#include "solidport/sat/ACISPCurve.h"
#include "solidport/sat/ACISSurface.h"

#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"

#include <gtest/gtest.h>

namespace {

MbCartPoint Start(const MbCurve* curve) {
    MbCartPoint p;
    if (curve) curve->GetLimitPoint(1, p);
    return p;
}

} // namespace

TEST(ACISPCurve, ReferencesSubtypesAndOffsets) {
    SatFile file(SatFile::Fixture("pcurves_v400.sat"));
    ASSERT_TRUE(file.ReadHeader());
    ASSERT_TRUE(file.ReadRecords());
    ASSERT_EQ(file.RecordKinds(), (std::vector<int>{10, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11}));
    const RecordList& records = file.converter->records;
    for (std::uint32_t i = records.count; i-- > 0;) records[i]->CreateModel(*file.converter);
    const ACISCurveType& intcurve = *static_cast<ACISCurve*>(records[0])->geometry;
    const auto pcurve = [&](std::uint32_t i) -> ACISPCurve& { return *static_cast<ACISPCurve*>(records[i]); };

    // Reference kinds: parameter curve 1 or 2 of the intcurve, copied, moved by the offset when it
    // exceeds the parameter tolerance; a negative kind marks the reversed sense.
    const struct {
        std::uint32_t index;
        bool first;
        std::uint8_t sense;
        MbCartPoint start;
    } references[] = {
        {1, true, 1, {0.5, 0.25}}, {2, true, 0, {0, 0}}, {3, false, 1, {0, 1}}, {4, false, 0, {0.001, 0}}};
    for (const auto& r : references) {
        ACISPCurve& p = pcurve(r.index);
        SCOPED_TRACE(p.referenceKind);
        EXPECT_EQ(p.surface, r.first ? intcurve.surface1 : intcurve.surface2);
        ASSERT_TRUE(p.parameterCurve);
        EXPECT_NE(p.parameterCurve, r.first ? intcurve.pcurve1 : intcurve.pcurve2);
        EXPECT_EQ(p.sense, r.sense);
        EXPECT_LT(Start(p.parameterCurve).DistanceToPoint(r.start), 1e-12);
    }
    EXPECT_LT(Start(intcurve.pcurve1).DistanceToPoint({0, 0}), 1e-12) << "the intcurve's own curve stays";

    // exppc on its own surface; imppc on surface 2 of its intcurve; lawpc with its law as read.
    ACISPCurve& exppc = pcurve(5);
    ASSERT_TRUE(exppc.surface);
    EXPECT_EQ(exppc.surface->IsA(), st_Plane);
    EXPECT_LT(Start(exppc.parameterCurve).DistanceToPoint({3, 3}), 1e-12);
    ACISPCurve& imppc = pcurve(6);
    auto& implicit = dynamic_cast<ACISImppc&>(*imppc.subtype);
    EXPECT_FALSE(implicit.firstSurface);
    EXPECT_EQ(imppc.surface, implicit.intcurve->surface2);
    EXPECT_EQ(imppc.parameterCurve, implicit.intcurve->pcurve2);
    EXPECT_EQ(imppc.sense, 0);
    auto& lawpc = dynamic_cast<ACISLawpc&>(*pcurve(7).subtype);
    EXPECT_EQ(lawpc.reals[0], 7);
    EXPECT_EQ(lawpc.reals[1], 9);
    SatFieldWriter lawWriter(400);
    WriteLaw(*lawWriter, lawpc.law.get());
    EXPECT_EQ(lawWriter.Text(), "3 abc0\n\t");
    EXPECT_LT(Start(pcurve(7).parameterCurve).DistanceToPoint({5, 5}), 1e-12);

    // An unknown subtype is logged and skipped; a reference to an earlier sub-record takes a copy
    // of its curve; a kind outside -2..2 or a reference to a record that is no curve gives nothing.
    EXPECT_EQ(pcurve(8).subtype, nullptr);
    EXPECT_EQ(file.LogText(), "подтип ACIS параметрической кривой <foopc> не поддерживается\n");
    ASSERT_TRUE(pcurve(9).parameterCurve);
    EXPECT_NE(pcurve(9).parameterCurve, exppc.parameterCurve);
    EXPECT_EQ(pcurve(9).surface, exppc.surface);
    EXPECT_LT(Start(pcurve(9).parameterCurve).DistanceToPoint({3, 3}), 1e-12);
    for (std::uint32_t i : {10u, 11u}) {
        EXPECT_EQ(pcurve(i).parameterCurve, nullptr) << i;
        EXPECT_EQ(pcurve(i).surface, nullptr) << i;
    }

    // Written back at their version.
    const std::string fixture = SatFile::Fixture("pcurves_v400.sat");
    for (std::uint32_t i : {1u, 7u}) {
        SatFieldWriter writer(400);
        records[i]->WriteRecordName(*writer);
        records[i]->WriteRecordData(*writer);
        const std::string text = writer.Text();
        EXPECT_NE(fixture.find(text + "#"), std::string::npos) << text;
    }
}

// Before version 105 an explicit parameter curve holds the exppc data directly, without braces
// and without offset; before 200 its sense is an integer.
TEST(ACISPCurve, Version104) {
    SatFieldReader reader("0 1 nubs 1 open 2\n\t0 1 1 1\n\t0 0\n\t1 2\n\t0\n\tnull_surface 7 ", 104);
    ACISPCurve pcurve;
    pcurve.ReadFields(*reader);
    EXPECT_EQ(pcurve.sense, 0);
    ASSERT_TRUE(dynamic_cast<ACISExppc*>(pcurve.subtype.get()));
    EXPECT_LT(Start(pcurve.parameterCurve).DistanceToPoint({0, 0}), 1e-12);
    EXPECT_EQ((*reader).ReadInteger(), 7);
}

// The exported parameter curve of a reversed coedge: the B-spline reversed over the edge curve's
// range negated, the sense written forward, the face's surface borrowed from its record.
TEST(ACISPCurve, ExportOfAReversedCoedge) {
    MbRef<MbSurface> plane(new MbPlane(MbPlacement3D()));
    MbRef<MbCurve3D> edgeCurve(new MbLineSegment3D(MbCartPoint3D(0, 0, 0), MbCartPoint3D(1, 0, 0)));
    MbRef<MbCurve> onPlane(new MbLineSegment(MbCartPoint(0, 0), MbCartPoint(1, 0)));

    SatFieldWriter writer(200);
    ACISConverter& sat = *writer;
    sat.records.Add(new ACISSurface(*plane));
    sat.AddModelObject(plane.get(), 0);
    sat.records.Add(new ACISCurve(*edgeCurve, true, true));
    sat.AddModelObject(edgeCurve.get(), 1);
    ACISPCurve record(*plane, *edgeCurve, *onPlane, false);
    record.WriteRecordName(sat);
    record.WriteRecordData(sat);
    const std::string text = writer.Text();
    EXPECT_EQ(text.substr(0, 50), "pcurve $-1 0 forward { exppc nubs 1 open 2\n\t-1 1 0");
    EXPECT_NE(text.find("1e-06\n\tplane "), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 6), "} 0 0 ");

    // Read back: the curve runs from the coedge's start (the segment's end) over (-1, 0).
    SatFieldReader reader(text.substr(11) + " ", 200);
    ACISPCurve back;
    back.ReadFields(*reader);
    ASSERT_TRUE(back.parameterCurve);
    EXPECT_EQ(back.parameterCurve->GetTMin(), -1);
    EXPECT_EQ(back.parameterCurve->GetTMax(), 0);
}

// Edges on intersection curves carry, for each coedge on a surface that keeps its parameters, the
// 2D curve as an exppc; the file reads back.
TEST(ACISPCurve, CoedgesOfIntersectionEdges) {
    // A box whose faces lie on bilinear patches equal to their planes, parameters included (spline
    // records keep their surface's parameters), and whose edges lie on intersection curves.
    MbSolid* box = CreateBoxSolid(MbPlacement3D(), 1, 2, 3);
    box->AddRef();
    for (std::size_t i = 0; i < box->GetFacesCount(); ++i) {
        MbFace& face = *box->GetFace(i);
        const MbSurface& plane = face.GetSurface();
        Array2<MbCartPoint3D> net;
        Array2<double> weights;
        net.SetSize(2, 2);
        weights.SetSize(2, 2);
        SArray<double> knots;
        for (double k : {-100.0, -100.0, 100.0, 100.0}) knots.Add(k);
        for (std::uint32_t row = 0; row < 2; ++row)
            for (std::uint32_t column = 0; column < 2; ++column) {
                plane.PointOn(column ? 100 : -100, row ? 100 : -100, net(row, column));
                weights(row, column) = 1;
            }
        ASSERT_TRUE(
            face.ChangeCarrier(plane, *new MbSplineSurface(2, 2, false, false, net, weights, knots, knots)));
    }
    RPArray<MbCurveEdge> edges;
    box->GetShell()->GetEdgesArray(edges);
    for (std::uint32_t i = 0; i < edges.count; ++i) {
        MbCurveEdge& edge = *edges[i];
        const MbOrientedEdge* one = edge.GetUse(0);
        const MbOrientedEdge* two = edge.GetUse(1);
        ASSERT_TRUE(one && two && one->GetCurve2D() && two->GetCurve2D());
        auto* onFaces =
            new MbSurfaceIntersectionCurve(one->GetFace()->GetSurface(), two->GetFace()->GetSurface());
        ASSERT_TRUE(onFaces->Init(edge.GetCurve(), one->GetCurve2D(), two->GetCurve2D(), 0));
        edge.ChangeCurve(*onFaces);
    }
    SArray<MbLump> lumps(0, 1);
    lumps.Add(MbLump(nullptr, box, MbMatrix3D()));
    const std::string text = ExportSat(lumps);
    box->Release();
    std::size_t pcurves = 0;
    for (std::size_t at = text.find(" pcurve $-1 0 forward { exppc nubs 1 open 2"); at != std::string::npos;
         at = text.find(" pcurve $-1", at + 1))
        ++pcurves;
    EXPECT_EQ(pcurves, 24u) << text;

    SatFile back(text);
    EXPECT_TRUE(back.Import()) << back.LogText();
    ASSERT_EQ(back.lumps.count, 1u);
    EXPECT_EQ(back.lumps[0].solid->GetFacesCount(), 6u);
}
