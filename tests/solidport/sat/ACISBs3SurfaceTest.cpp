#include "SatFile.h"

#include "hostapi/kernel/MbSplineSurface.h"
#include "solidport/sat/ACISBs3Surface.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISSplSur.h"
#include "solidport/sat/ACISSurface.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace {

ACISConverter& Reading(SatFile& file, std::int32_t version) {
    file.data.open(file.path.c_str(), std::ios::in);
    file.converter->version = version;
    return *file.converter;
}

// What a writer puts into a data stream at the version.
std::string WrittenText(std::int32_t version, const std::function<void(ACISConverter&)>& write) {
    SatFile file("");
    file.data.open(file.path.c_str(), std::ios::out | std::ios::binary);
    file.converter->version = version;
    write(*file.converter);
    file.data.close();
    std::ifstream in(file.path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text WriteBs3Surface gives for the surface at the version.
std::string Written(const MbSplineSurface& surface, std::int32_t version, bool uPeriodic = false,
                    bool vPeriodic = false) {
    return WrittenText(version, [&](ACISConverter& converter) {
        WriteBs3Surface(converter, surface, uPeriodic, vPeriodic);
    });
}

using NetValue = std::function<double(std::uint32_t row, std::uint32_t column)>;

// A new open surface of the given orders on a rows x columns net, points and weights by (row,
// column).
MbSplineSurface* Grid(int uOrder, int vOrder, std::uint32_t rows, std::uint32_t columns,
                      const std::function<MbCartPoint3D(std::uint32_t row, std::uint32_t column)>& point,
                      const NetValue& weight, std::initializer_list<double> uKnots,
                      std::initializer_list<double> vKnots) {
    Array2<MbCartPoint3D> net;
    Array2<double> weights;
    net.SetSize(rows, columns);
    weights.SetSize(rows, columns);
    for (std::uint32_t row = 0; row < rows; ++row)
        for (std::uint32_t column = 0; column < columns; ++column) {
            net(row, column) = point(row, column);
            weights(row, column) = weight(row, column);
        }
    SArray<double> u(std::uint32_t(uKnots.size()), 1), v(std::uint32_t(vKnots.size()), 1);
    for (double k : uKnots) u.Add(k);
    for (double k : vKnots) v.Add(k);
    return new MbSplineSurface(uOrder, vOrder, false, false, net, weights, u, v);
}

double Flat(std::uint32_t, std::uint32_t) {
    return 1.0;
}

// A bicubic patch over [0, 1] x [0, 2] with 4 x 4 points, a bump in the middle, weights by (row,
// column).
MbSplineSurface* Patch(const NetValue& weight) {
    return Grid(4, 4, 4, 4,
                [](std::uint32_t row, std::uint32_t column) {
                    const bool inner = row % 3 != 0 && column % 3 != 0;
                    return MbCartPoint3D(column, row, inner ? 2.0 : 0.0);
                },
                weight, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 2, 2, 2, 2});
}

void ExpectSameSurface(const MbSplineSurface& a, const MbSplineSurface& b) {
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(a.GetUOrder(), b.GetUOrder());
    EXPECT_EQ(a.GetVOrder(), b.GetVOrder());
    EXPECT_EQ(a.UKnots(), b.UKnots());
    EXPECT_EQ(a.VKnots(), b.VKnots());
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 6; ++j) {
            const double u = a.GetUMin() + (a.GetUMax() - a.GetUMin()) * i / 6;
            const double v = a.GetVMin() + (a.GetVMax() - a.GetVMin()) * j / 6;
            MbCartPoint3D p, q;
            a.PointOn(u, v, p);
            b.PointOn(u, v, q);
            EXPECT_LT(p.DistanceToPoint(q), 1e-12) << u << " " << v;
        }
}

MbSplineSurface* ReadBack(const std::string& text, std::int32_t version) {
    SatFile file(text);
    MbSplineSurface* surface = ReadBs3Surface(Reading(file, version));
    EXPECT_FALSE(file.data.fail()) << text;
    return surface;
}

double ByColumn(std::uint32_t, std::uint32_t column) {
    return 1.0 + column;
}
double ByRow(std::uint32_t row, std::uint32_t) {
    return 1.0 + row;
}
double ByBoth(std::uint32_t row, std::uint32_t column) {
    return 1.0 + row * column;
}

// The head of the field by the weights, and each surface reads back the same at both versions.
TEST(ACISBs3Surface, WrittenHeadAndReadBack) {
    struct Case {
        double (*weight)(std::uint32_t, std::uint32_t);
        const char* head;
        const char* head102;
    };
    const Case cases[] = {
        {Flat, "nubs 3 3 open open none none 2 2\n\t0 3 1 3\n\t0 3 2 3\n\t0 0 0\n\t1 0 0\n\t",
         "0 0 3 3 3 1 1 0 0 0 0 0 0 2\n\t0 3 1 3\n\t2\n\t0 3 2 3\n\t0 0 0\n\t"},
        {ByColumn, "nurbs 3 3 u open open none none 2 2\n\t", "0 0 3 3 3 1 1 1 0 0 0 0 0 2\n\t"},
        {ByRow, "nurbs 3 3 v open open none none 2 2\n\t", "0 0 3 3 3 1 1 0 1 0 0 0 0 2\n\t"},
        {ByBoth, "nurbs 3 3 both open open none none 2 2\n\t", "0 0 3 3 3 1 1 1 1 0 0 0 0 2\n\t"},
    };
    for (const Case& test : cases) {
        MbSplineSurface* patch = Patch(test.weight);
        patch->AddRef();
        for (std::int32_t version : {200, 102}) {
            SCOPED_TRACE(version);
            const std::string text = Written(*patch, version);
            const std::string head = version == 200 ? test.head : test.head102;
            EXPECT_EQ(text.substr(0, head.size()), head) << text;
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), version == 200 ? 1 + 2 + 16 : 4 + 16)
                << text;
            MbSplineSurface* read = ReadBack(text, version);
            ASSERT_NE(read, nullptr) << text;
            ExpectSameSurface(*patch, *read);
            EXPECT_EQ(read->IsRational(), test.weight != Flat);
            delete read;
        }
        patch->Release();
    }
}

// Closure from the piece and the surface it stands for; singularity from collapsed edges.
TEST(ACISBs3Surface, ClosureAndSingularityWords) {
    // Row 0 collapses to one point (v minimum); columns 0 and 2 coincide (closed in u).
    const MbCartPoint3D apex(0, 0, 5);
    const MbCartPoint3D ring[3] = {{1, 0, 0}, {-1, 1, 0}, {1, 0, 0}};
    MbRef<MbSplineSurface> surface(Grid(
        2, 2, 2, 3, [&](std::uint32_t row, std::uint32_t column) { return row == 0 ? apex : ring[column]; },
        Flat, {0, 0, 1, 2, 2}, {0, 0, 1, 1}));
    ASSERT_TRUE(surface->IsValid());
    EXPECT_EQ(Written(*surface, 200).substr(0, 35), "nubs 1 1 closed open none low 3 2\n\t");
    EXPECT_EQ(Written(*surface, 200, true).substr(0, 37), "nubs 1 1 periodic open none low 3 2\n\t");
}

// The end letters the reader passes to the kernel.
TEST(ACISBs3Surface, EndLettersFromSingularityWords) {
    struct Case {
        const char* closures;
        const char* singularities;
        const char* letters;
    };
    const Case cases[] = {
        {"open open", "low none", "DBBB"},
        {"open open", "high both", "BDDD"},
        {"closed open", "none none", "CCBB"},
        {"open open", "none whatever", "BB??"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.singularities);
        const std::string text = std::string("nubs 1 1 ") + test.closures + " " + test.singularities +
                                 " 2 2 0 1 1 1 0 1 1 1 0 0 0 1 0 0 0 1 0 1 1 0 ";
        MbSplineSurface* read = ReadBack(text, 200);
        ASSERT_NE(read, nullptr);
        for (int end = 0; end < 4; ++end) EXPECT_EQ(read->GetOriginal(end), test.letters[end]) << end;
        delete read;
    }
}

// Bad fields fail the stream and give no surface; "nullbs" and -1 give none and keep it good.
TEST(ACISBs3Surface, ReadErrors) {
    struct Case {
        std::int32_t version;
        const char* text;
        bool fails;
    };
    const std::string net = " 0 0 0 1 0 0 0 1 0 1 1 0 ";
    const Case cases[] = {
        {200, "nullbs ", false},
        {102, "-1 ", false},
        {200, "nubs 0 1 open open none none 2 2 0 1 1 1 0 1 1 1", true},
        {200, "nubs 1 300 open open none none 2 2 0 1 1 1 0 1 1 1", true},
        {200, "nubs 1 1 open Open none none 2 2 0 1 1 1 0 1 1 1", true},
        {200, "nurb 1 1 open open none none 2 2 0 1 1 1 0 1 1 1", true},
        {200, "nubs 1 1 open open none none 1 2 0 1 0 1 1 1", true},
        {200, "nubs 1 1 open open none none 2 2 0 2 1 1 0 1 1 1", true},
        {200, "nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 1 0 0 0 1 0", true},
        {102, "0 0 2 1 1 0 0 0 0 0 0 0 0 2 0 1 1 1 2 0 1 1 1", true},
        // Decreasing knots: the kernel refuses the surface, so the read fails.
        {200, "nubs 1 1 open open none none 2 2 1 1 0 1 0 1 1 1", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        SatFile file(std::string(test.text) + (test.fails ? "" : net));
        EXPECT_EQ(ReadBs3Surface(Reading(file, test.version)), nullptr);
        EXPECT_EQ(file.data.fail(), test.fails);
    }
    // A multiplicity equal to the degree is accepted; before 103 rational flags 1 0 and 0 1 both
    // give a rational surface, with the closure codes after them.
    for (const char* text : {"0 0 3 1 1 0 0 1 0 0 0 0 0 2\n\t0 1 1 1\n\t2\n\t0 1 1 1\n\t",
                             "0 0 3 1 1 0 0 0 1 0 0 0 0 2\n\t0 1 1 1\n\t2\n\t0 1 1 1\n\t"}) {
        MbSplineSurface* read = ReadBack(std::string(text) + "0 0 0 1 1 0 0 1 0 1 0 1 1 1 1 1 ", 102);
        ASSERT_NE(read, nullptr);
        delete read;
    }
}

// A grid of control points the rest of the file cannot hold is refused before room is made for
// it, both when one direction alone is too long and when only the product of both is.
TEST(ACISBs3Surface, GridBoundedByRemainingInput) {
    const std::string padding(3000, ' ');
    for (const char* head : {"nubs 299 1 open open none none 3 2 0 299 1 299 2 299 0 1 1 1 ",
                             "nubs 199 199 open open none none 2 2 0 199 1 199 0 199 1 199 "}) {
        SCOPED_TRACE(head);
        SatFile file(std::string(head) + padding + "0 0 0");
        EXPECT_EQ(ReadBs3Surface(Reading(file, 200)), nullptr);
        EXPECT_TRUE(file.data.fail());
        EXPECT_LT(file.converter->position, 200) << "the points were not read";
    }
}

// Eight distinct knots: a line break after the fifth middle pair and after the last.
TEST(ACISBs3Surface, KnotLineBreaks) {
    MbRef<MbSplineSurface> surface(Grid(
        2, 2, 2, 8, [](std::uint32_t row, std::uint32_t column) { return MbCartPoint3D(column, row, 0); },
        Flat, {0, 0, 1, 2, 3, 4, 5, 6, 7, 7}, {0, 0, 1, 1}));
    const std::string text = Written(*surface, 200);
    const std::string head =
        "nubs 1 1 open open none none 8 2\n\t0 1 1 1 2 1 3 1 4 1 5 1\n\t6 1 7 1\n\t0 1 1 1\n\t";
    EXPECT_EQ(text.substr(0, head.size()), head);
}

// Export writes the face's surface over the SAT ranges [0, 1] x [0, 1]; the record's mapping takes
// the kernel's parameters (and so the parameter curves written through it) to the same points of
// the surface written.
TEST(ACISBs3Surface, ExportMapsKernelParametersOntoTheSurfaceWritten) {
    MbSplineSurface* kernel = Grid(
        3, 3, 3, 4,
        [](std::uint32_t row, std::uint32_t column) {
            return MbCartPoint3D(column, row, (row + column) % 2);
        },
        [](std::uint32_t row, std::uint32_t) { return 1.0 + 0.25 * row; },
        {2.0, 2.0, 2.0, 3.5, 5.0, 5.0, 5.0}, {-1, -1, -1, 3, 3, 3});
    kernel->AddRef();
    ACISSpline record(*kernel, *kernel);
    ASSERT_NE(record.subtype, nullptr);
    EXPECT_EQ(record.uRange[0], 0);
    EXPECT_EQ(record.vRange[1], 1);

    const std::string text =
        WrittenText(200, [&](ACISConverter& converter) { record.subtype->WriteRecordData(converter); });
    MbSplineSurface* written = ReadBack(text, 200);
    ASSERT_NE(written, nullptr) << text;
    EXPECT_EQ(written->GetUMin(), 0);
    EXPECT_EQ(written->GetVMax(), 1);
    for (double ku : {2.0, 2.7, 3.5, 5.0})
        for (double kv : {-1.0, 0.4, 3.0}) {
            const MbCartPoint sat = record.mapping.TransformPoint(MbCartPoint(ku, kv));
            MbCartPoint3D p, q;
            kernel->PointOn(ku, kv, p);
            written->PointOn(sat.x, sat.y, q);
            EXPECT_LT(p.DistanceToPoint(q), 1e-9) << ku << " " << kv;
        }
    delete written;
    kernel->Release();
}

} // namespace
