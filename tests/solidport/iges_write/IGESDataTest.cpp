// The output file model: whole files against golden files laid out by hand from the fixed
// 80-column rules, and the faults a careless layout makes.

#include "tests/solidport/iges_write/IGESTestFile.h"

#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "solidport/iges_write/ManifoldSolidBRepObjectIGES.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Directory of the golden files, ending in a slash so that a test can append the bare file name.
// VELMAR_TEST_DATA has to be a string the build supplies.
const std::string golden = std::string(VELMAR_TEST_DATA) + "/iges_write/";

// std::getline drops the line feed and yields no empty last line for a file that ends with one. A
// carriage return would stay in the line and make it 81 characters long, which the 80-column
// checks would notice.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The Parameter Data lines of a file, by their section letter in column 73.
std::vector<std::string> ParameterLines(const std::string& text) {
    std::vector<std::string> lines;
    // The length is tested first, so a short line is passed over and never read at index 72.
    for (const std::string& line : Lines(text))
        if (line.size() == 80 && line[72] == 'P') lines.push_back(line);
    return lines;
}

// Order 3 with three poles needs the six knots given, and the middle weight of 0.5 makes the curve
// truly rational. The caller takes the returned object over; the test here puts it in an MbRef.
MbNurbs3D* QuadraticArcLike() {
    SArray<MbCartPoint3D> points;
    // A coordinate too small to tell from zero.
    for (const MbCartPoint3D& p :
         {MbCartPoint3D(0, 0, 0), MbCartPoint3D(5, 5, 1e-9), MbCartPoint3D(10, 0, 0)})
        points.Add(p);
    SArray<double> weights, knots;
    for (double w : {1.0, 0.5, 1.0}) weights.Add(w);
    for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.Add(k);
    auto* curve = new MbNurbs3D();
    // An ASSERT macro returns without a value and so cannot stand in a function that returns one.
    // A failed Init is therefore reported, but the curve is still returned.
    EXPECT_TRUE(curve->Init(3, false, points, weights, knots));
    return curve;
}

// The planar counterpart: order 2, two poles, 2 + 2 = 4 knots and equal weights, so it is an
// ordinary straight segment.
MbNurbs* Segment2D() {
    SArray<MbCartPoint> points;
    points.Add(MbCartPoint(0, 0));
    points.Add(MbCartPoint(1, 0));
    SArray<double> weights, knots;
    for (double w : {1.0, 1.0}) weights.Add(w);
    for (double k : {0.0, 0.0, 1.0, 1.0}) knots.Add(k);
    auto* curve = new MbNurbs();
    EXPECT_TRUE(curve->Init(2, false, points, weights, knots));
    return curve;
}

// Each call makes a separate object with the same fields, which is what the deduplication checks
// need: two results are equal in value but never the same pointer. The axis and generatrix are
// only numbers to be printed; no entity has to exist under them.
SurfaceOfRevolutionIGES* Revolution() {
    auto* e = new SurfaceOfRevolutionIGES();
    e->axis = 5;
    e->generatrix = 7;
    e->endAngle = Math::PI2;
    return e;
}

// A 128 whose u knots are one short of K1 + M1 + 2.
RationalBSplineSurfaceIGES* SurfaceOneKnotShort() {
    MbRef<MbSplineSurface> surface(BezierPatch(2, 2, [](int r, int c) { return MbCartPoint3D(c, r, 0); }));
    auto* e = new RationalBSplineSurfaceIGES(*surface);
    // Two poles of degree 1 in u call for four knots (K1 = 1, M1 = 1, so 1 + 1 + 2). Dropping the
    // last leaves three, and the writer must refuse the surface.
    e->s.RemoveAt(e->s.count - 1);
    return e;
}

// Nothing is written between opening and finishing the file, so the golden file also fixes how a
// Windows path with backslashes stands in the Global section.
TEST(IGESData, EmptyExportIsStartGlobalAndTerminate) {
    IGESTestFile file("C:\\MODELS\\EMPTY.IGS");
    EXPECT_EQ(file.Finish(), ReadText(golden + "empty.igs"));
}

// The long path pushes the Global section over a line end, and the reals have different printed
// lengths so that the breaks between parameter tokens fall at uneven columns. Only the comparison
// with the golden file at the end checks the columns themselves.
TEST(IGESData, TokensMoveWholeOrSplitAndGlobalCutsAtColumn72) {
    IGESTestFile file("/home/designer/projects/velmar/assemblies/gearbox/housing-left-side-v2.igs");
    ArcOrCircleIGES arc;
    arc.x1 = 1.0 / 3.0;
    arc.y1 = 2.0 / 3.0;
    arc.x2 = 12.345678901234; // the next token no longer fits its line and moves whole
    arc.y2 = -98.765432109877;
    arc.x3 = 1e-12;
    arc.y3 = 1234567.8901234;
    EXPECT_EQ(file.data.WriteEntity(&IGESData::WriteArcOrCircle, &arc), 1);
    SubfigureDefIGES definition;
    // The name has 67 characters, more than the 64 data columns of a parameter line, so it cannot
    // be moved whole to a fresh line and has to be split.
    definition.name = "GEARBOX-HOUSING-LEFT-SIDE-WITH-BEARING-SEATS-AND-MOUNTING-FLANGE-V2";
    for (int member : {1, 3}) definition.members.Add(member);
    // An entity is known by the number of its first directory line, and each takes two lines
    // there: the arc has 1, so the definition gets 3.
    EXPECT_EQ(file.data.WriteEntity(&IGESData::WriteSubfigureDef, &definition), 3);
    EXPECT_EQ(file.Finish(), ReadText(golden + "layout.igs"));
}

// The returned numbers are a running count, so they also show what was not written. Grey takes 1;
// red is a standard colour and takes none, so the matrix gets 3; the second equal revolution is
// answered with 5 again. The refused surface uses no number either, since the next entity after 13
// gets 15. Objects given to WriteUnique and ColorNumber come from the heap, while those given to
// WriteEntity can live on the stack.
TEST(IGESData, ColoursMatricesDeduplicationAndNurbs) {
    IGESTestFile file;
    IGESData& data = file.data;
    data.ResetEntities();
    const unsigned grey = ColorIGES::Rgb(128, 128, 128);
    // A colour that needs its own entity is answered with the negative of that entity's number,
    // and a standard colour with its positive number, so the sign tells the two apart.
    EXPECT_EQ(data.ColorNumber(new ColorIGES(grey)), -1);
    EXPECT_EQ(data.ColorNumber(new ColorIGES(grey)), -1); // written once per lump
    EXPECT_EQ(data.ColorNumber(new ColorIGES(ColorIGES::Rgb(255, 0, 0))), 2);

    // The identity is written like any other matrix and gets its own number; the writer does not
    // leave it out.
    Matrix3DIGES identity{MbMatrix3D()};
    EXPECT_EQ(data.WriteEntity(&IGESData::WriteMatrix, &identity), 3);
    EXPECT_EQ(data.WriteUnique(&IGESData::WriteSurfaceOfRevolution, Revolution()), 5);
    EXPECT_EQ(data.WriteUnique(&IGESData::WriteSurfaceOfRevolution, Revolution()), 5);

    TrimmedParametricSurfaceIGES trimmed(false);
    trimmed.surface = 5;
    trimmed.boundaries.Add(7);
    // The negative value refers to the grey colour entity, which has number 1 in this file.
    trimmed.colour = -1;
    EXPECT_EQ(data.WriteEntity(&IGESData::WriteTrimmedSurface, &trimmed), 7);
    TrimmedParametricSurfaceIGES untrimmed(true);
    untrimmed.surface = 5;
    untrimmed.colour = -1;
    EXPECT_EQ(data.WriteEntity(&IGESData::WriteTrimmedSurface, &untrimmed), 9);

    MbRef<MbNurbs3D> curve(QuadraticArcLike());
    RationalBSplineCurve3DIGES spline(*curve);
    EXPECT_EQ(data.WriteEntity(&IGESData::WriteRationalBSplineCurve, &spline), 11);
    MbRef<MbNurbs> curve2D(Segment2D());
    RationalBSplineCurve3DIGES parameterCurve(*curve2D);
    EXPECT_EQ(data.WriteEntity(&IGESData::WriteRationalBSplineCurve, &parameterCurve), 13);
    EXPECT_EQ(data.WriteUnique(&IGESData::WriteRationalBSplineSurface, SurfaceOneKnotShort()), -1);

    // Resetting forgets the entities already seen but not the count: the equal revolution is
    // written again as 15, and grey, formerly -1, becomes -17.
    data.ResetEntities(); // the next lump writes equal entities anew
    EXPECT_EQ(data.WriteUnique(&IGESData::WriteSurfaceOfRevolution, Revolution()), 15);
    EXPECT_EQ(data.ColorNumber(new ColorIGES(grey)), -17);
    EXPECT_EQ(file.Finish(), ReadText(golden + "entities.igs"));
}

// The clock is given two times. The first becomes the date of the file and the second the last
// field of the Global section, so using different values for them shows up a swap. The years on
// both sides of 2000 check that only the last two digits are written, with a leading zero kept.
TEST(IGESData, RealsAndDates) {
    for (auto [year, prefix] : {std::pair{2000, "00"}, {1999, "99"}, {2026, "26"}}) {
        std::ostringstream out;
        IGESData data(out, FixedClock(FixedTime(year, 1, 2, 3, 4, 5), FixedTime(year, 6, 7, 8, 9, 10)));
        data.WriteStartAndGlobal("a.igs", -1.0e7, "Ivanov");
        data.WriteTerminate();
        const std::string text = out.str();
        std::string global;
        // Joining columns 1 to 72 of the Global lines undoes the line breaks, so a field that runs
        // over a line end can still be found as one string.
        for (const std::string& line : Lines(text))
            if (line[72] == 'G') global += line.substr(0, 72);
        // The count 13 is six digits of date, a point and six digits of time. The size passed as
        // -1.0e7 must come out as 10000000, without its sign.
        EXPECT_NE(global.find(std::string("13H") + prefix + "0102.030405,1e-06,10000000,6HIvanov,"),
                  std::string::npos)
            << global;
        EXPECT_NE(global.find(std::string("13H") + prefix + "0607.080910;"), std::string::npos) << global;
    }
    IGESTestFile file;
    MatrixIGES reals;
    // These values cover the forms a real can take: no point or trailing zeros for whole numbers,
    // an exponent for a small one, and 14 significant digits for one third.
    for (double v : {1.0, 1.0e7, 0.000001, -2.5, 1.0 / 3.0}) reals.values.Add(v);
    file.data.WriteEntity(&IGESData::WriteMatrix, &reals);
    // at(0) throws if there is no parameter line, so the test fails there and does not read past
    // an empty vector.
    const std::string line = ParameterLines(file.Finish()).at(0);
    // Cutting after the semicolon drops the padding, the directory pointer and the sequence
    // number. Without a semicolon npos + 1 wraps to 0, and the comparison fails on an empty
    // string.
    EXPECT_EQ(line.substr(0, line.find(';') + 1), "124,1,10000000,1e-06,-2.5,0.33333333333333;");
}

// A name of letters beyond ASCII (UTF-8 from the file system, two bytes per Cyrillic letter) goes
// into the Global section's ASCII strings as a URI writes it, each byte as %XX, the Hollerith
// count counting what is written; the bytes come back from it whole.
TEST(IGESData, ANameBeyondAsciiIsWrittenAsAUriWritesIt) {
    // The blank and the percent sign are there on purpose: a percent sign left as it is would be
    // taken for the start of an escape when the name is decoded.
    const std::string path = u8"/модели/деталь 5%.igs";
    IGESTestFile file(path);
    std::string global;
    for (const std::string& line : Lines(file.Finish())) {
        EXPECT_EQ(line.size(), 80u);
        if (line[72] == 'G') global += line.substr(0, 72);
    }
    // Field 4, after the delimiters and the sending system's product name.
    std::size_t at = 0;
    // Fields are skipped by their Hollerith counts because the first one holds a comma itself. For
    // "1H,,1H;," the H is at 1 and the count is 1, so the next field starts at 1 + 1 + 1 + 1 = 4.
    for (int comma = 0; comma < 3; ++comma) {
        const std::size_t h = global.find('H', at);
        ASSERT_NE(h, std::string::npos);
        at = h + 1 + std::stoul(global.substr(at, h - at)) + 1;
    }
    const std::size_t h = global.find('H', at);
    ASSERT_NE(h, std::string::npos);
    // The count must be that of the escaped text. If it counted the bytes of the original name,
    // the string would be cut short here and decode to something else.
    const std::string written = global.substr(h + 1, std::stoul(global.substr(at, h - at)));
    std::string decoded;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(written[i]);
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << written;
        // The first Cyrillic letter, bytes D0 BC, stands as %D0%BC and takes two passes, one byte
        // each. The bound keeps a percent sign without two characters after it from being read
        // past the end.
        if (c == '%' && i + 2 < written.size()) {
            decoded += char(std::stoi(written.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += char(c);
        }
    }
    EXPECT_EQ(decoded, path) << written;
}

// The number may take seven characters, its sign included, even when there is no letter: -123456
// fits with a leading blank, while -1234567 is refused although it has exactly eight. With a
// letter, the blanks go between the letter and the digits.
TEST(IGESData, EightColumnFields) {
    struct Case {
        long number;
        char letter;
        const char* field; // null: does not fit
    } cases[] = {
        {0, 0, "       0"},       {7, 'D', "D      7"},       {1234567, 'P', "P1234567"},
        {12345678, 'P', nullptr}, {-123456, 0, " -123456"},   {-1234567, 0, nullptr},
        {10000000, 'D', nullptr}, {9999999, 'D', "D9999999"},
    };
    for (const Case& c : cases) {
        std::string out;
        const bool fits = FormatIGESField(c.number, c.letter, out);
        EXPECT_EQ(fits, c.field != nullptr) << c.number;
        if (c.field) {
            EXPECT_EQ(out, c.field);
        }
    }
}

// A pointer that needs eight columns must not be written as another number: the export fails.
TEST(IGESData, NumberTooLongForItsFieldFailsTheFile) {
    // Each round uses a fresh file, so the overflow can only come from the one field set in it:
    // first the colour, then the matrix pointer. The failure is looked for in the overflow flag
    // and in WriteTerminate, not in the number WriteEntity returns.
    for (int which = 0; which < 2; ++which) {
        IGESTestFile file;
        TrimmedParametricSurfaceIGES trimmed(false);
        if (which == 0)
            trimmed.colour = -1234567; // the colour of a 314 numbered 1,234,567
        else
            trimmed.matrix = 10000000;
        file.data.WriteEntity(&IGESData::WriteTrimmedSurface, &trimmed);
        EXPECT_TRUE(file.data.FieldOverflow());
        EXPECT_FALSE(file.data.WriteTerminate());
    }
    // The counterpart: -123456 takes seven characters, so the same entity goes through and the
    // file can be closed.
    IGESTestFile fine;
    TrimmedParametricSurfaceIGES trimmed(false);
    trimmed.colour = -123456;
    fine.data.WriteEntity(&IGESData::WriteTrimmedSurface, &trimmed);
    EXPECT_TRUE(fine.data.WriteTerminate());
}

TEST(IGESData, FailedStreamWritesNothing) {
    std::ostringstream out;
    // The stream is bad before the first write, as with a file that could not be opened. The
    // failure must come back through the return values, since nothing is thrown.
    out.setstate(std::ios::badbit);
    IGESData data(out, FixedClock());
    EXPECT_EQ(data.WriteStartAndGlobal("a.igs", 1.0e7, ""), -1);
    EXPECT_FALSE(data.WriteTerminate());
}

// A refused entity leaves the table, so an equal one is not answered with its DE number 0 and
// the refused object is never touched again.
TEST(IGESData, RefusedEntityLeavesTheTable) {
    IGESTestFile file;
    file.data.ResetEntities();
    EXPECT_EQ(file.data.WriteUnique(&IGESData::WriteRationalBSplineSurface, SurfaceOneKnotShort()), -1);
    // The second object equals the first. Had the first stayed in the table, this call would find
    // it there and would not be refused afresh with -1.
    EXPECT_EQ(file.data.WriteUnique(&IGESData::WriteRationalBSplineSurface, SurfaceOneKnotShort()), -1);
    EXPECT_EQ(file.data.WriteUnique(&IGESData::WriteShell, new ShellIGES()), 0); // an empty shell
    EXPECT_EQ(file.data.WriteUnique(&IGESData::WriteShell, new ShellIGES()), 0);
    EXPECT_EQ(file.data.WriteUnique(&IGESData::WriteShell, nullptr), 0);
    // None of the five refusals may leave part of a record behind.
    EXPECT_TRUE(ParameterLines(file.Finish()).empty());
}

// The eight standard colours are answered by number without writing an entity, so the first other
// colour still gets directory number 1. Its repeat is found in the table, and the next new colour
// gets 3.
TEST(IGESData, StandardColoursAndOthers) {
    IGESTestFile file;
    const struct {
        unsigned rgb;
        int number;
    } cases[] = {
        {ColorIGES::Rgb(0, 0, 0), 1},     {ColorIGES::Rgb(255, 0, 0), 2},
        {ColorIGES::Rgb(0, 255, 0), 3},   {ColorIGES::Rgb(0, 0, 255), 4},
        {ColorIGES::Rgb(255, 255, 0), 5}, {ColorIGES::Rgb(255, 0, 255), 6},
        {ColorIGES::Rgb(0, 255, 255), 7}, {ColorIGES::Rgb(255, 255, 255), 8},
        {ColorIGES::Rgb(1, 2, 3), -1},    {ColorIGES::Rgb(1, 2, 3), -1},
        {ColorIGES::Rgb(3, 2, 1), -3},
    };
    for (const auto& c : cases) EXPECT_EQ(file.data.ColorNumber(new ColorIGES(c.rgb)), c.number);
    // An entity that is not a colour is answered with 0 and stays with the caller, which is why
    // the test deletes it.
    auto* notAColour = new ShellIGES();
    EXPECT_EQ(file.data.ColorNumber(notAColour), 0);
    delete notAColour;
    EXPECT_EQ(file.data.ColorNumber(nullptr), 0);
}

// Seven calls give five records. The ragged vertex list and the entity of the wrong type return 0
// and use up no number, so the composite curve gets 9 right after the empty list's 7.
TEST(IGESData, BRepWritersPutTheStandardLists) {
    IGESTestFile file;
    ManifoldSolidBRepObjectIGES solid;
    solid.shells.Add({{}, 11, 1});
    EXPECT_EQ(file.data.WriteEntity(&IGESData::WriteManifoldSolid, &solid), 1);
    LoopIGES loop;
    auto* node = new LoopIGES::Node();
    node->list = 9;
    node->index = 2;
    node->orientation = 1;
    loop.nodes.Add(node);
    EXPECT_EQ(file.data.WriteEntity(&IGESData::WriteLoop, &loop), 3);
    SubfigureInstanceIGES instance;
    instance.definition = 7;
    EXPECT_EQ(file.data.WriteEntity(&IGESData::WriteSubfigureInstance, &instance), 5);
    // Zero vertices are a valid list and are written as a bare count; what is refused is
    // coordinate lists of unequal length, as in the next one, with one x and no y or z.
    VertexListIGES empty;
    EXPECT_EQ(file.data.WriteEntity(&IGESData::WriteVertexList, &empty), 7);
    VertexListIGES ragged;
    ragged.x.Add(1);
    EXPECT_EQ(file.data.WriteEntity(&IGESData::WriteVertexList, &ragged), 0);
    CompositeCurveIGES composite;
    EXPECT_EQ(file.data.WriteEntity(&IGESData::WriteCompositeCurve, &composite), 9);
    EXPECT_EQ(file.data.WriteEntity(&IGESData::WriteShell, &composite), 0); // another type
    const std::vector<std::string> lines = ParameterLines(file.Finish());
    // The loop below indexes five lines, so a wrong count has to stop the test here.
    ASSERT_EQ(lines.size(), 5u);
    // In the loop record, 1 is the number of edges, 0 the edge type, 9, 2 and 1 the list, index
    // and orientation set above, and the last 0 the count of parameter curves. The instance shows
    // its defaults: no shift and a scale of 1.
    const char* expected[] = {"186,11,1,0;", "508,1,0,9,2,1,0;", "408,7,0,0,0,1;", "502,0;", "102,0;"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i].substr(0, lines[i].find(';') + 1), expected[i]);
}

} // namespace
