#include "SatFields.h"

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbSurface.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISIntCurve.h"
#include "solidport/sat/ACISIntCurveTypes.h"
#include "solidport/sat/ACISLaw.h"
#include "solidport/sat/ACISSurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Reads one law field and writes it back; failed tells whether reading failed the stream.
std::string RoundTrip(const std::string& text, bool& none, bool& failed) {
    SatFieldReader reader(text + "#", 500);
    std::unique_ptr<ACISLaw> law(ReadLaw(*reader));
    none = !law;
    failed = reader.file.data.fail();
    SatFieldWriter writer(500);
    WriteLaw(*writer, law.get());
    return writer.Text();
}

template <class T> T& As(PseudoObj* record) {
    T* typed = dynamic_cast<T*>(record);
    if (!typed) throw std::runtime_error("a record of another class");
    return *typed;
}

// The records of a file read, written again in the given order: those left out are dropped.
std::string Rewritten(SatFile& file, std::initializer_list<std::uint32_t> order) {
    SatFieldWriter writer(400);
    for (std::uint32_t i : order) {
        file.converter->records[i]->WriteRecordName(*writer);
        file.converter->records[i]->WriteRecordData(*writer);
        *(*writer).dataStream << "#\n";
    }
    return SatText(400, writer.Text());
}

// The ends of the curve an intcurve builds.
void ExpectCurve(GConverter& converter, ACISCurveType* record, const MbCartPoint3D& start,
                 const MbCartPoint3D& end) {
    ASSERT_TRUE(record);
    record->CreateModel(converter);
    ASSERT_TRUE(record->curve);
    MbCartPoint3D p;
    record->curve->GetLimitPoint(1, p);
    EXPECT_LT(p.DistanceToPoint(start), 1e-12) << p.x << " " << p.y << " " << p.z;
    record->curve->GetLimitPoint(2, p);
    EXPECT_LT(p.DistanceToPoint(end), 1e-12) << p.x << " " << p.y << " " << p.z;
}

// What the law of the fixture holds, checked against the values and geometry written in it: the
// TRANS item's matrix, the EDGE item's curve from (0,0,0) to (0,2,0) (sub-record 1), the WIRE
// item's curves from (0,0,0) to (1,0,0) (sub-record 0) and from (0,0,7) to (1,1,7) (inline), the
// SURF item's plane z = 5 (sub-record 3) and the PCURVE item's line from (3,3) (sub-record 2).
void ExpectFixtureLaw(GConverter& converter, ACISCurveType* holder) {
    ASSERT_TRUE(holder);
    auto& lawintcur = As<ACISLawintcur>(As<ACISIntcurve>(holder).subtype);
    EXPECT_EQ(lawintcur.reals, (std::vector<double>{1.5, 2.5}));
    ASSERT_EQ(lawintcur.laws.size(), 1u);
    EXPECT_TRUE(lawintcur.lawList.empty());
    const ACISLaw& law = *lawintcur.laws[0];
    EXPECT_EQ(law.length, 12);
    EXPECT_EQ(law.text, "vec(x,2*x,0)");
    ASSERT_EQ(law.items.count, 5u);

    const MbMatrix3D& matrix = As<ACISLawTransData>(law.items[0]).transform.matrix;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(matrix.El(i, i), 2);
        EXPECT_EQ(matrix.El(3, i), 7 + i);
    }
    EXPECT_EQ(matrix.El(3, 3), 1);

    auto& edge = As<ACISLawEdgeData>(law.items[1]);
    EXPECT_EQ(edge.values[0], 0.25);
    EXPECT_EQ(edge.values[1], 0.75);
    ExpectCurve(converter, edge.curve, {0, 0, 0}, {0, 2, 0});

    auto& wire = As<ACISLawWireData>(law.items[2]);
    ASSERT_EQ(wire.curves.count, 2u);
    ASSERT_EQ(wire.values.count, 2u);
    ExpectCurve(converter, wire.curves[0], {0, 0, 0}, {1, 0, 0});
    ExpectCurve(converter, wire.curves[1], {0, 0, 7}, {1, 1, 7});
    const AddWireData& second = wire.values[1];
    EXPECT_EQ(second.first, 2);
    EXPECT_EQ(second.second, 3);
    EXPECT_EQ(second.startBounded, 0);
    EXPECT_EQ(second.endBounded, 1);
    EXPECT_EQ(second.end, 4);
    EXPECT_EQ(wire.values[0].startBounded + wire.values[0].endBounded, 2);

    auto& surf = As<ACISLawSurfData>(law.items[3]);
    EXPECT_EQ(surf.intervals[0].lowBounded + surf.intervals[0].highBounded, 2);
    EXPECT_EQ(surf.intervals[0].high, 1);
    EXPECT_EQ(surf.intervals[1].lowBounded + surf.intervals[1].highBounded, 0);
    ASSERT_TRUE(surf.surface);
    surf.surface->CreateModel(converter);
    ASSERT_TRUE(surf.surface->surface);
    const MbSurface& plane = *surf.surface->surface;
    for (double s : {0.0, 0.3, 1.0}) {
        MbCartPoint3D p;
        plane.PointOn(plane.GetUMin() + s * (plane.GetUMax() - plane.GetUMin()),
                      plane.GetVMin() + (1 - s) * (plane.GetVMax() - plane.GetVMin()), p);
        EXPECT_NEAR(p.z, 5, 1e-12);
    }

    auto& pcurve = As<ACISLawPCurveData>(law.items[4]);
    EXPECT_EQ(pcurve.values[0], 0.5);
    EXPECT_EQ(pcurve.values[1], 1.5);
    pcurve.CreateModel(converter);
    ASSERT_TRUE(pcurve.pcurve.parameterCurve);
    MbCartPoint start;
    pcurve.pcurve.parameterCurve->PointOn(pcurve.pcurve.parameterCurve->GetTMin(), start);
    EXPECT_LT(start.DistanceToPoint({3, 3}), 1e-12);
}

} // namespace

TEST(ACISLaw, FieldsWrittenFromTheirValues) {
    const struct {
        const char* text;
        bool none;
        bool failed;
        const char* written;
    } cases[] = {
        {"8 null_law\n\t", true, false, "8 null_law\n\t"},
        {"9 null_law10\n\t", false, false, nullptr},
        {"3 abc0\n\t", false, false, nullptr},
        {"0 0\n\t", false, false, nullptr},
        // No text; the item promised ends at its kind length 0 and is not held.
        {"-4 1\n\t0 \n\t", false, false, "-4 0\n\t"},
        // A prefixed curve keyword in a wire is written plain; a kind length outside 1..99 ends its
        // item at once.
        {"1 x2\n\t4 WIRE\n\t1\n\tmy-straight 0 0 0 1 0 0 I I 0 1 F 0 I \n\t100 EDGE\n\t", false, false,
         "1 x1\n\t4 WIRE\n\t1\n\tstraight 0 0 0 1 0 0 I I 0 1 F 0 I \n\t"},
        {"1 x2\n\t4 EDGE\n\tnull_curve\n\t1 2\n\t4 SURF\n\tnull_surface\n\tF 1 I I F 2 \n\t", false, false,
         nullptr},
        {"1 x1\n\t4 wire\n\t0\n\t", false, true, nullptr},
    };
    for (const auto& c : cases) {
        bool none = false, failed = false;
        const std::string written = RoundTrip(c.text, none, failed);
        EXPECT_EQ(none, c.none) << c.text;
        EXPECT_EQ(failed, c.failed) << c.text;
        if (!c.failed) {
            EXPECT_EQ(written, c.written ? c.written : c.text);
        }
    }
}

// The fixture's law refers by "ref n" to sub-records of the records before it, and a later record
// refers to one inside the law. Written again with the records before the law dropped, or in
// reverse order, every reference takes the number the new file gives its record (or the record
// goes inline where the file has not had it yet); read back, the law's values and the curves,
// surface and parameter curve its items reach are those of the fixture.
TEST(ACISLaw, ReferencesInsideARenumberedFile) {
    SatFile file(SatFile::Fixture("law_references.sat"));
    ASSERT_TRUE(file.ReadHeader());
    ASSERT_TRUE(file.ReadRecords());
    ASSERT_EQ(file.LogText(), "");
    ASSERT_EQ(file.RecordKinds(), (std::vector<int>{10, 10, 11, 12, 10, 10}));
    auto curveOf = [](SatFile& f, std::uint32_t i) { return As<ACISCurve>(f.converter->records[i]).geometry; };
    {
        SCOPED_TRACE("as read");
        ExpectFixtureLaw(*file.converter, curveOf(file, 4));
        ExpectCurve(*file.converter, curveOf(file, 5), {0, 0, 7}, {1, 1, 7});
    }

    const struct {
        std::initializer_list<std::uint32_t> order;
        std::uint32_t law;
        std::uint32_t afterLaw;
    } rewrites[] = {{{4, 5}, 0, 1}, {{5, 3, 4, 2, 1, 0}, 2, 0}};
    for (const auto& rewrite : rewrites) {
        const std::string text = Rewritten(file, rewrite.order);
        SCOPED_TRACE(text);
        SatFile again(text);
        ASSERT_TRUE(again.ReadHeader());
        ASSERT_TRUE(again.ReadRecords());
        EXPECT_EQ(again.LogText(), "");
        ASSERT_EQ(again.converter->records.count, rewrite.order.size());
        ExpectFixtureLaw(*again.converter, curveOf(again, rewrite.law));
        ExpectCurve(*again.converter, curveOf(again, rewrite.afterLaw), {0, 0, 7}, {1, 1, 7});
        if (rewrite.order.size() == 6) {
            ExpectCurve(*again.converter, curveOf(again, 5), {0, 0, 0}, {1, 0, 0});
            ExpectCurve(*again.converter, curveOf(again, 4), {0, 0, 0}, {0, 2, 0});
            auto& pcurve = As<ACISPCurve>(again.converter->records[3]);
            pcurve.CreateModel(*again.converter);
            ASSERT_TRUE(pcurve.parameterCurve);
            MbCartPoint start;
            pcurve.parameterCurve->PointOn(pcurve.parameterCurve->GetTMin(), start);
            EXPECT_LT(start.DistanceToPoint({3, 3}), 1e-12);
        }
    }
}

// A reference that names no sub-record stays one that names none, and does not take the number
// of whatever the new file puts first.
TEST(ACISLaw, ReferenceToNothingStaysDangling) {
    SatFile file(SatText(400, "intcurve-curve $-1 forward { ref 9 } I I #\n"));
    ASSERT_TRUE(file.ReadHeader());
    ASSERT_TRUE(file.ReadRecords());
    const std::string text = Rewritten(file, {0});
    EXPECT_NE(text.find("{ ref -1 } "), std::string::npos) << text;
    SatFile again(text);
    ASSERT_TRUE(again.ReadHeader());
    ASSERT_TRUE(again.ReadRecords());
    ACISCurveType* curve = As<ACISCurve>(again.converter->records[0]).geometry;
    curve->CreateModel(*again.converter);
    EXPECT_EQ(curve->curve, nullptr);
}

// Laws are carried, not evaluated: a law surface is built from its approximation. Written with the
// exact bilinear patch of its law vec(x, y, x*y), the surface's points are (u, v, u v).
TEST(ACISLaw, LawSurfaceFollowsItsLaw) {
    SatFile file(SatText(400, "spline-surface $-1 forward { lawsur 0 0 0 0 12 vec(x,y,x*y)0\n\t0\n\t"
                              "nubs 1 1 open open none none 2 2\n\t0 1 1 1\n\t0 1 1 1\n\t0 0 0\n\t1 0 0\n\t"
                              "0 1 0\n\t1 1 1\n\t0.001\n\t0 \n\t0 \n\t0 \n\t0 \n\t0 \n\t0 \n\t} I I I I #\n"));
    ASSERT_TRUE(file.ReadHeader());
    ASSERT_TRUE(file.ReadRecords());
    EXPECT_EQ(file.LogText(), "");
    auto& entity = As<ACISSurface>(file.converter->records[0]);
    entity.CreateModel(*file.converter);
    ASSERT_TRUE(entity.geometry && entity.geometry->surface);
    const MbSurface& surface = *entity.geometry->surface;
    EXPECT_EQ(surface.GetUMin(), 0);
    EXPECT_EQ(surface.GetUMax(), 1);
    for (double u : {0.0, 0.25, 0.7, 1.0})
        for (double v : {0.0, 0.4, 1.0}) {
            MbCartPoint3D p;
            surface.PointOn(u, v, p);
            EXPECT_LT(p.DistanceToPoint({u, v, u * v}), 1e-12) << u << " " << v;
        }
}
