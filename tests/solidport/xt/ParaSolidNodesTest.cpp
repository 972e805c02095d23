// Every node class's fields: written, read back and written again to the same text, at the
// export schema and on both sides of every schema threshold; and the fields each threshold adds.

#include "XtFile.h"

#include "solidport/xt/ParaSolidAssembly.h"
#include "solidport/xt/ParaSolidAttribute.h"
#include "solidport/xt/ParaSolidBSpline.h"
#include "solidport/xt/ParaSolidCurves.h"
#include "solidport/xt/ParaSolidNodes.h"
#include "solidport/xt/ParaSolidSurfaces.h"
#include "solidport/xt/ParaSolidTopology.h"
#include "solidport/xt/ParaSolidTransform.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// One row per node class. The factory is a plain function pointer, which the captureless lambdas
// below convert to; the caller owns the node it returns.
struct NodeClass {
    std::int32_t code;
    const char* name;
    ParaSolidBase* (*make)(std::int32_t index);
};

// The table macro expands XT_ENTRY once per entry, so a class added there joins the tests that
// loop over these rows without further edits here.
const NodeClass nodeClasses[] = {
#define XT_ENTRY(typeCode, Class, schemaName)                                                      \
    {typeCode, schemaName, [](std::int32_t index) -> ParaSolidBase* { return new Class(index); }},
    XT_NODE_TABLE(XT_ENTRY)
#undef XT_ENTRY
};

// Gives every field a value of its kind that differs from its neighbours', with null reals,
// vectors, intervals and rotations among them.
class Filler final : public XtFieldVisitor {
public:
    // Runs through both signs: draws 1 to 5 are negative (1 * 37 - 200 = -163), and draw 6 gives
    // 22.
    void Int(std::int32_t& value) override { value = Next() * 37 - 200; }
    // Draws start at 1, so a reference filled here is never 0.
    void Ref(std::int32_t& value) override { value = Next(); }
    // The test for null takes one draw and the value another: from a fresh serial, 1 is no
    // multiple of 5, so the value is 2 * 0.125 - 3 = -2.75. Multiples of 1/8 are exact in binary.
    void Real(double& value) override { value = Next() % 5 == 0 ? ParaSolidConverter::nullReal : Next() * 0.125 - 3; }
    // The cast wraps modulo 256: draw 15 gives 255, draw 16 gives 272 - 256 = 16.
    void Byte(std::uint8_t& value) override { value = static_cast<std::uint8_t>(Next() * 17); }
    void Char(char& value) override { value = static_cast<char>('A' + Next() % 26); }
    void Letter(char& value, const char* allowed) override {
        value = allowed[static_cast<std::size_t>(Next()) % std::strlen(allowed)];
    }
    // The allowed values end at a 0, so 0 itself cannot be one of them, and at least one value
    // must precede it or the remainder below would divide by zero.
    void Choice(std::uint8_t& value, const std::uint8_t* allowed) override {
        std::size_t n = 0;
        while (allowed[n]) ++n;
        value = allowed[static_cast<std::size_t>(Next()) % n];
    }
    void Logical(bool& value) override { value = Next() % 2 == 0; }
    // A null vector has all three components null. The order of the three draws within the
    // constructor call is left to the compiler, so no test may expect a particular component
    // value.
    void Vector(MbVector3D& value) override {
        value = Next() % 4 == 0 ? MbVector3D(ParaSolidConverter::nullReal, ParaSolidConverter::nullReal,
                                             ParaSolidConverter::nullReal)
                                : MbVector3D(Next() * 1e-3, -Next() * 0.5, Next() * 1e4);
    }
    // Either both ends are null or neither is. Braces draw from left to right, so the ends ascend:
    // draws 2 and 3 give 0.02 and 6.
    void Interval(XtInterval& value) override {
        if (Next() % 3 == 0)
            value = {ParaSolidConverter::nullReal, ParaSolidConverter::nullReal};
        else
            value = {Next() * 0.01, Next() * 2.0};
    }
    // Null is marked in the first element alone, and after the loop, which would otherwise
    // overwrite the mark.
    void Rotation(XtRotation& value) override {
        for (double& element : value) element = Next() * 0.1;
        if (Next() % 3 == 0) value[0] = ParaSolidConverter::nullReal;
    }
    void IntArray(std::vector<std::int32_t>& values) override { Fill(values, [&](std::int32_t& v) { Int(v); }); }
    void RealArray(std::vector<double>& values) override { Fill(values, [&](double& v) { Real(v); }); }
    // Characters from 0xC0 to 0xFF, all outside ASCII, so the round trip also covers bytes that
    // are negative where char is signed.
    void CharArray(std::string& values) override { Fill(values, [&](char& v) { v = static_cast<char>(0xC0 + Next() % 64); }); }
    void VectorArray(std::vector<MbVector3D>& values) override { Fill(values, [&](MbVector3D& v) { Vector(v); }); }
    void ByteArray(std::vector<std::uint8_t>& values) override { Fill(values, [&](std::uint8_t& v) { Byte(v); }); }
    void UnicodeArray(std::vector<std::uint16_t>& values) override {
        Fill(values, [&](std::uint16_t& v) { v = static_cast<std::uint16_t>(Next() * 1001); });
    }

private:
    // One counter serves all fields, so neighbours get different draws and each run repeats the
    // same values.
    int Next() { return ++serial; }
    // The length comes from the inherited count, which has to be set before the visit starts.
    template <class Array, class Each> void Fill(Array& values, Each each) {
        values.resize(static_cast<std::size_t>(count));
        for (auto& value : values) each(value);
    }
    int serial = 0;
};

// Counts the values a visit touches (arrays count their elements).
class Counter final : public XtFieldVisitor {
public:
    // Ref has no override here: a reference is counted only if the base class passes it on to one
    // of these methods.
    void Int(std::int32_t&) override { ++fields; }
    void Real(double&) override { ++fields; }
    void Byte(std::uint8_t&) override { ++fields; }
    void Char(char&) override { ++fields; }
    void Letter(char&, const char*) override { ++fields; }
    void Choice(std::uint8_t&, const std::uint8_t*) override { ++fields; }
    void Logical(bool&) override { ++fields; }
    void Vector(MbVector3D&) override { ++fields; }
    void Interval(XtInterval&) override { ++fields; }
    void Rotation(XtRotation&) override { ++fields; }
    // An array adds one whatever its length, even when empty, so the threshold counts do not
    // depend on elementCount.
    void IntArray(std::vector<std::int32_t>&) override { ++fields; }
    void RealArray(std::vector<double>&) override { ++fields; }
    void CharArray(std::string&) override { ++fields; }
    void VectorArray(std::vector<MbVector3D>&) override { ++fields; }
    void ByteArray(std::vector<std::uint8_t>&) override { ++fields; }
    void UnicodeArray(std::vector<std::uint16_t>&) override { ++fields; }
    int fields = 0;
};

// The name goes first because it carries the type code, which a reader needs before it can choose
// the class for the data that follows.
std::string NodeText(ParaSolidBase& node, std::int32_t schema) {
    return WrittenText(
        [&](ParaSolidConverter& xt) {
            node.WriteRecordName(xt);
            node.WriteRecordData(xt);
        },
        schema);
}

// Schemas on both sides of every threshold a field depends on.
const std::int32_t schemas[] = {7006, 7007, 7013, 7014, 7015, 7016, 7999, 8000,  8001,  8002,  8100,  8101,
                                9007, 9008, 10003, 10004, 11002, 11003, 11004, 12005, 12006, 12102, 12103};

} // namespace

// The number of classes is pinned, so a change to the node table has to be repeated here. The
// second loop checks that codes outside the table, zero and a negative one included, have no name.
TEST(ParaSolidNodes, TableHasEveryClass) {
    EXPECT_EQ(sizeof nodeClasses / sizeof nodeClasses[0], 65u);
    for (const NodeClass& c : nodeClasses) {
        std::unique_ptr<ParaSolidBase> node(c.make(1));
        EXPECT_EQ(node->Code(), c.code);
        EXPECT_STREQ(NodeName(c.code), c.name);
    }
    for (std::int32_t code : {0, 1, 2, 9, 20, 28, 33, 39, 55, 57, 69, 103, 119, 123, 129, 131, 142, 162, 164, 183, 185, -1})
        EXPECT_EQ(NodeName(code), nullptr) << code;
}

// Node to text to node: the text written again is the same, and the reader stops exactly at
// the end of the node.
TEST(ParaSolidNodes, FieldRoundTrips) {
    for (std::int32_t schema : schemas)
        for (const NodeClass& c : nodeClasses) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(schema));
            std::unique_ptr<ParaSolidBase> node(c.make(7));
            Filler filler;
            // The node's count and the visitor's must agree: the arrays are sized from the
            // visitor, while the node carries its own count.
            if (node->IsCounted()) node->elementCount = filler.count = 3;
            node->VisitFields(filler, schema);
            const std::string text = NodeText(*node, schema);

            // The extra 1 is what the last check expects to read next. A reader that left a field
            // behind or took one too many would find something else there.
            XtFile file(text + "1 0 ");
            // The text starts at the node itself, without a file header, so the schema has to be
            // given.
            file.OpenBare(schema);
            std::int32_t code = 0;
            file.converter->ReadInteger(code);
            ASSERT_EQ(code, c.code);
            // The type code is already consumed here; creation reads on from the index.
            std::unique_ptr<ParaSolidBase> read(CreateNode(code, *file.converter));
            ASSERT_TRUE(file.converter->Good()) << text;
            EXPECT_EQ(read->nodeIndex, 7);
            // Comparing texts covers every written field of every class without a comparison for
            // each.
            EXPECT_EQ(NodeText(*read, schema), text);
            std::int32_t terminator = 0;
            file.converter->ReadInteger(terminator);
            EXPECT_EQ(terminator, 1);
        }
}

// The fields a schema adds to a node, counted on both sides of its threshold.
TEST(ParaSolidNodes, SchemaThresholds) {
    // The difference is net, and negative where the later schema has fewer fields: a line (30)
    // loses one at 7007.
    const struct {
        std::int32_t code;
        std::int32_t below, at; // schema numbers on both sides
        int added;              // fields present at "at" and not at "below"
    } cases[] = {
        {12, 7999, 8000, 1},   {10, 7999, 8000, 1},  {12, 10003, 10004, 1}, {17, 11002, 11003, 1},
        {70, 9007, 9008, 1},   {80, 12102, 12103, 1}, {80, 11003, 11004, 1}, {101, 7015, 7016, 1},
        {101, 9007, 9008, 2},  {30, 7006, 7007, -1}, {133, 7006, 7007, -1},  {137, 8100, 8101, 2},
        {135, 12005, 12006, 1}, {100, 8001, 8002, 1},
        // The world's older block: 23 values at 7014, one integer fewer at 7013; 8000 and 8001
        // have one integer of their own, 8002 none.
        {101, 7013, 7014, 1},  {101, 8001, 8002, -1}, {101, 7999, 8000, -23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + ": " + std::to_string(c.below) + " -> " + std::to_string(c.at));
        for (const NodeClass& nc : nodeClasses) {
            // A code missing from the table would match no row and check nothing, so each case
            // needs a code from nodeClasses.
            if (nc.code != c.code) continue;
            std::unique_ptr<ParaSolidBase> node(nc.make(1));
            Counter below, at;
            // Counting leaves the values alone, so one node can serve both schemas.
            node->VisitFields(below, c.below);
            node->VisitFields(at, c.at);
            EXPECT_EQ(at.fields - below.fields, c.added);
        }
    }
    // The trimmed curve's basis moves behind the parameters below 7007.
    ParaSolidTrimmedCurve curve(3);
    // 42 stands out among the zeros and nulls of a fresh curve. At 7007 it follows the sense sign,
    // before six zeros and two null parameters; at 7006 it closes the text, right after the two
    // nulls.
    curve.basis_curve = 42;
    EXPECT_NE(NodeText(curve, 7007).find("+42 0 0 0 0 0 0 ??"), std::string::npos);
    const std::string older = NodeText(curve, 7006);
    EXPECT_EQ(older.substr(older.size() - 5), "??42 ");
}

// Reading checks the values a field allows.
TEST(ParaSolidNodes, FieldValueChecks) {
    // Most refused rows differ from an accepted one in a single value, such as body type 4 against
    // 1 and 6. In the last row, 256 is one past the range of a byte and would become 0 if merely
    // cast.
    const struct {
        const char* text;
        bool good;
    } cases[] = {
        {"12 1 0 0 0 0 0 0 0 1e3 1e-8 0 0 0 1 0 1 0 0 0 0 0 0 0 ", true},  // body of type 1
        {"12 1 0 0 0 0 0 0 0 1e3 1e-8 0 0 0 1 0 6 0 0 0 0 0 0 0 ", true},  // type 6
        {"12 1 0 0 0 0 0 0 0 1e3 1e-8 0 0 0 1 0 4 0 0 0 0 0 0 0 ", false}, // type 4
        {"14 2 0 0 ?0 0 0 0 0 -0 0 0 0 0 ", true},
        {"14 2 0 0 ?0 0 0 0 0 x0 0 0 0 0 ", false},
        {"17 3 0 0 0 0 0 0 0 0 ?", true},
        {"17 3 0 0 0 0 0 0 0 0 *", false},
        {"60 4 0 0 0 0 0 0 +IT5 .01 1 ", true},
        {"60 4 0 0 0 0 0 0 +XT5 .01 1 ", false},
        {"56 5 0 0 0 0 0 0 +Q 1 2 3 0 0 1 1 0 0 0 0 ", false},
        {"100 6 0 0 0 0 ?0 0 0 1 256 ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XtFile file(std::string(c.text) + "1 0 ");
        // The rows are laid out for this schema; under another one the fields could shift, and a
        // row might fail for a reason other than its value.
        file.OpenBare(9008);
        std::int32_t code = 0;
        file.converter->ReadInteger(code);
        std::unique_ptr<ParaSolidBase> node(CreateNode(code, *file.converter));
        // A node is expected even for refused values: the failure shows in the converter's state,
        // not in a null result.
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(file.converter->Good(), c.good);
    }
}
