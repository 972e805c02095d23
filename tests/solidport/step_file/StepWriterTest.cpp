/*
 * Checks the text STEPConverter puts out, from single values up to a whole exported file. The
 * low-level tests drive the write calls straight into a string buffer and compare the result
 * character for character. The later ones fill the converter's record list, or let a derived
 * converter fill it during Export, and compare the numbered records. Where encoding matters, the
 * written text is also read back through StepRoundTrip.
 */
#include "tests/solidport/step_file/StepRoundTrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Takes a plain function pointer, so only lambdas without captures fit; callers hand their values
// over through static variables. Each call starts with a new converter and an empty buffer, so no
// column or record state carries over.
std::string Written(void (*write)(STEPConverter&)) {
    StepRoundTrip exchange;
    std::stringbuf out;
    exchange.converter.SetOutput(&out);
    write(exchange.converter);
    return out.str();
}

std::string Real(double x) {
    static double value;
    value = x;
    return Written([](STEPConverter& c) { c.WriteReal(value); });
}

// Reals carry at most 15 significant digits, a decimal point even for whole numbers, and an
// exponent of three digits where there is one. Negative zero loses its sign and NaN becomes "0.",
// so neither reaches the file as text a reader could not take.
TEST(StepWriter, RealFormat) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0."},
        {-0.0, "0."},
        {1, "1."},
        {100, "100."},
        {1500, "1500."},
        {1000, "1.E003"},
        {0.5, "0.5"},
        {-2.5, "-2.5"},
        {0.001, "0.001"},
        {0.0001, "1.E-004"},
        {0.00012345678, "0.00012345678"},
        {1.0 / 3.0, "0.333333333333333"},
        {3.141592653589793, "3.14159265358979"},
        {1e20, "1.E020"},
        {1e-10, "1.E-010"},
        {-1.5e-7, "-1.5E-007"},
        {1234567890123456.0, "1234567890123460."}, // 16 integer digits, 15 significant
        {99999.99999999999, "1.E005"},             // rounding carries into a new digit
        {1.7976931348623157e308, "1.79769313486232E308"},
        {4.9e-324, "4.94065645841247E-324"},
        {25.4, "25.4"},
        {0.01, "0.01"},
        {123456.789, "123456.789"},
        {std::nan(""), "0."},
    };
    for (const auto& c : cases) EXPECT_EQ(Real(c.value), c.text) << c.value;
}

TEST(StepWriter, LinesBreakPastEightyColumnsOnlyAtDelimiters) {
    static SArray<int> refs;
    refs.SetCapacity(0, true);
    // Thirty references of five characters with 29 commas and two parentheses make 181 characters,
    // too many for two lines under the limit checked below.
    for (int i = 1000; i < 1030; ++i) refs.Add(i);
    const std::string text = Written([](STEPConverter& c) {
        c.WriteKeyword(StepType::CLOSED_SHELL);
        c.WriteOpen(false);
        c.WriteString(std::string(120, 'x').c_str());
        c.WriteComma(false);
        c.WriteReferenceList(refs);
        c.WriteClose();
    });
    // The long string stands whole on the first line; the delimiter after it breaks the line.
    EXPECT_EQ(text.substr(0, 13 + 122 + 2), "CLOSED_SHELL('" + std::string(120, 'x') + "',\n");
    size_t start = 0;
    // Only text ended by a line break is checked; what follows the last break, up to the closing
    // parenthesis, is left out.
    for (size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
        const std::string line = text.substr(start, nl - start);
        // The first line is exempt: with the keyword, the 120-character string in its quotes and
        // the comma it is 136 characters long.
        if (start > 0) {
            // The limit lies above eighty because a line runs on to its next delimiter; a
            // reference such as #1000 with its comma adds six characters.
            EXPECT_LE(line.size(), 87u) << line;
            EXPECT_TRUE(line.back() == ',' || line.back() == '(') << line;
        }
        start = nl + 1;
    }
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 2);
}

// The calls write one after another into a single buffer, so the expected text is their outputs
// joined without separators.
TEST(StepWriter, SpecialReferencesAndLists) {
    const std::string text = Written([](STEPConverter& c) {
        SArray<int> derived;
        derived.Add(kStepDerived);
        SArray<int> mixed;
        mixed.Add(kStepDerived);
        mixed.Add(7);
        SArray<int> none;
        PArray<char> noTexts;
        c.WriteReferenceList(derived);
        c.WriteReferenceList(mixed);
        c.WriteIntegerList(none);
        c.WriteStringList(noTexts);
        c.WriteReference(kStepNotSet);
        c.WriteReference(kStepUnset);
        c.WriteEnum(nullptr, 0);
        c.WriteEnumCode(2, kKnotTypeTable);
        c.WriteEnumCode(9, kKnotTypeTable);
        // Code 9 has no entry in either table: without a third argument it is written as $, while
        // here the 1 makes it .NOT_KNOWN.
        c.WriteEnumCode(9, kSourceTable, 1);
    });
    // A list holding just the derived mark shrinks to a bare *, but next to another reference the
    // mark stays inside the parentheses. An empty integer list gives (), an empty string list
    // gives ('UNSPECIFIED'), and the two unset references and the null enum give one $ each.
    EXPECT_EQ(text, "*(*,#7)()('UNSPECIFIED')$$$.PIECEWISE_BEZIER_KNOTS.$.NOT_KNOWN.");
}

TEST(StepWriter, StringsDoubleApostrophesAndBackslashes) {
    const std::string text = Written([](STEPConverter& c) {
        c.WriteString("O'Ring \\ 5");
        c.WriteString(nullptr);
        c.WriteString("");
    });
    // Null and empty text stay distinct, $ against ''. The four backslashes in this literal are
    // two in the output, standing for one in the source string.
    EXPECT_EQ(text, "'O''Ring \\\\ 5'$''");
}

// Texts of the host's code page and line breaks go out as \X2\ runs of their code points, so the
// file holds printable ASCII only, and read back they give the same bytes.
TEST(StepWriter, StringsOutsidePrintableAsciiAreEncoded) {
    // Neighbouring characters share one run of four hex digits each, and a printable character
    // ends it: the line break and the number sign in the third case form 000D000A2116, while the
    // spaces and digits around them stay plain.
    struct Case {
        const char* text;
        const char* written;
    } cases[] = {
        {"Вал", "'\\X2\\04120430043B\\X0\\'"},
        {"a\nb", "'a\\X2\\000A\\X0\\b'"},
        {"строка 1\r\n№ 2", "'\\X2\\044104420440043E043A0430\\X0\\ 1\\X2\\000D000A2116\\X0\\ 2'"},
        {"O'Ring\t\\ «x»", "'O''Ring\\X2\\0009\\X0\\\\\\ \\X2\\00AB\\X0\\x\\X2\\00BB\\X0\\'"},
        {"x\x98y", "'x\\X2\\0098\\X0\\y'"}, // the byte code page 1251 leaves unassigned
    };
    for (const Case& c : cases) {
        // Static so that the lambda below can use it without a capture, which Written would not
        // accept.
        static const char* text;
        text = c.text;
        const std::string written = Written([](STEPConverter& converter) { converter.WriteString(text); });
        EXPECT_EQ(written, c.written) << c.text;
        // Where char is signed, bytes from 0x80 up are negative and fail the first comparison;
        // where it is unsigned they fail the second.
        for (char byte : written) EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << written;
        StepRoundTrip back;
        // The written string goes in as the id of a PRODUCT, so it passes through the ordinary
        // record reader rather than a separate decoder.
        ASSERT_TRUE(back.Read(StepFile("#1=PRODUCT(" + written + ",'','',());\n")));
        ASSERT_NE(back.As<STEPProduct>(1), nullptr);
        EXPECT_STREQ(back.As<STEPProduct>(1)->id.get(), c.text);
    }
}

TEST(StepWriter, HeaderAndTrailer) {
    StepRoundTrip exchange;
    // StepRoundTrip built without a path leaves the converter with no name source, so one is set
    // by hand.
    FileNameSource names("C:\\models\\part.stp");
    exchange.converter.fileNameSource = &names;
    std::stringbuf out;
    exchange.converter.SetOutput(&out);
    exchange.converter.WriteHeader();
    exchange.converter.WriteTrailer();
    EXPECT_EQ(out.str(), "ISO-10303-21;\n"
                         "HEADER;\n"
                         "FILE_DESCRIPTION(('STEP AP203'),\n"
                         "    '1');\n"
                         "FILE_NAME('part.stp',\n"
                         "    '2003-12-15T10:20:30',\n"
                         "    ('UNSPECIFIED'),\n"
                         "    ('UNSPECIFIED'),\n"
                         "    'MORIX STEP Converter 1.0',\n"
                         "    'Velmar 3D',\n"
                         "    '');\n"
                         "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\n"
                         "ENDSEC;\n"
                         "\n"
                         "DATA;\n"
                         "ENDSEC;\n"
                         "END-ISO-10303-21;\n");
    // The converter's position has to agree with the characters really put out, line breaks
    // included.
    EXPECT_EQ(exchange.converter.position, int32_t(out.str().size()));
    // The name without its folder, whichever separator the path uses.
    for (const char* path : {"part.stp", "/home/user/models/part.stp", "C:/models\\sub/part.stp"}) {
        // The converter holds the address of names, so assigning a new value to the same object is
        // enough to change the name it writes.
        names = FileNameSource(path);
        std::stringbuf again;
        exchange.converter.SetOutput(&again);
        exchange.converter.WriteHeader();
        EXPECT_NE(again.str().find("FILE_NAME('part.stp',"), std::string::npos) << path;
    }
}

TEST(StepWriter, ComplexAndWriteAsComplexForms) {
    StepRoundTrip exchange;
    auto& c = exchange.converter;
    // A listed complex instance of three components.
    auto* units = new MultipleDerivedSTEP();
    // AddItem comes in the order of the expected numbers: units become #1, the curve #2 and the
    // point #3.
    c.AddItem(units);
    units->AddComponent(new STEPLengthUnit());
    auto* named = new STEPNamedUnit();
    // The derived mark comes out as the * in NAMED_UNIT(*).
    named->dimensions = kStepDerived;
    units->AddComponent(named);
    auto* si = new STEPSiUnit();
    // The codes are looked up as enum texts on writing: prefix 12 gives .MILLI. and name 26 gives
    // .METRE.
    si->prefix = 12;
    si->name = 26;
    units->AddComponent(si);
    // A listed item written in complex form under its own number.
    auto* curve = new STEPRationalBSplineCurve();
    c.AddItem(curve);
    // The owner is not added to the list itself. Its special id makes the curve's record take the
    // form of the owner's components, under the curve's own number.
    curve->owner = new MultipleDerivedSTEP(kStepWriteAsComplexId);
    auto* bounded = new STEPBoundedCurve();
    curve->owner->AddComponent(bounded);
    auto* rational = new STEPRationalBSplineCurve();
    // The weights are set on the component, not on the listed curve, and they are the ones
    // written: (1.,0.5).
    rational->weights_data.Add(1.0);
    rational->weights_data.Add(0.5);
    curve->owner->AddComponent(rational);
    auto* item = new STEPRepItem();
    curve->owner->AddComponent(item);
    // A simple item three levels below STEPItem with parents that add attributes.
    auto* point = new STEPCartesianPoint();
    point->coordinates.Add(1.0);
    c.AddItem(point);
    EXPECT_EQ(exchange.WriteRecords(),
              "#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
              "#2=(BOUNDED_CURVE()RATIONAL_B_SPLINE_CURVE((1.,0.5))REPRESENTATION_ITEM('NONE'));\n"
              "#3=CARTESIAN_POINT('NONE',(1.));\n");
    // A part is found from the listed curve through its owner, from one component to its sibling,
    // and from the complex instance itself.
    EXPECT_EQ(curve->GetPart(StepType::REPRESENTATION_ITEM), item);
    EXPECT_EQ(item->GetPart(StepType::BOUNDED_CURVE), bounded);
    EXPECT_EQ(units->GetPart(StepType::NAMED_UNIT), named);
    EXPECT_FALSE(units->IsKindOf(StepType::REPRESENTATION_ITEM));
    // Deleting the list deletes the write-as complex and its components once (checked by the
    // address sanitizer).
}

// As an export builder: a vertex that makes its point when asked to create what it refers to.
class VertexOnNewPoint : public STEPVertexPoint {
public:
    // The point has to be added before its id is read, because the vertex refers to it by the
    // number the list gives it.
    void CreateFromModel(GConverter& converter) override {
        auto* point = new STEPCartesianPoint();
        point->coordinates.Add(1.5);
        static_cast<STEPConverter&>(converter).AddItem(point);
        vertex_geometry = point->id;
    }
};

class PointExport : public STEPConverter {
public:
    using STEPConverter::STEPConverter;
    // Only the vertex is collected here; its point joins the list later, when the driver calls
    // CreateFromModel, and so becomes #2.
    void CollectObjects() override { AddItem(new VertexOnNewPoint()); }
};

// Through the export driver: records numbered in list order, items made during the pass written
// too, the file read back to the same records.
TEST(StepWriter, ExportDriverWritesTheRecordList) {
    // The process id in the name keeps test processes running at the same time from sharing a
    // file.
    const auto path =
        std::filesystem::temp_directory_path() / ("velmar_step_export_" + std::to_string(getpid()) + ".stp");
    {
        // The inner block ends the converter and its streams before the file is opened for
        // reading, so nothing is left in a buffer.
        SArray<MbLump> lumps;
        FileStream data, log;
        PointExport converter(lumps, data, log, nullptr);
        // Time zero makes the header's time stamp predictable: 1970-01-01T00:00:00.
        converter.clock = [](std::time_t*) { return std::time_t(0); };
        FileNameSource source(path.string());
        EXPECT_TRUE(converter.Export(&source, nullptr));
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(path);
    // Through the driver, lines end in CR LF, unlike the bare line feeds the string buffers
    // receive above; the file is read in binary mode so that they survive.
    EXPECT_NE(text.find("\r\nDATA;\r\n#1=VERTEX_POINT('NONE',#2);\r\n#2=CARTESIAN_POINT('NONE',(1.5));\r\n"
                        "ENDSEC;\r\nEND-ISO-10303-21;\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("'1970-01-01T00:00:00'"), std::string::npos);
}

} // namespace
