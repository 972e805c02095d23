// Files written in a later schema than their nodes' base: each node type is described where it
// first appears, and its nodes are read by that description into the fields this reader knows.

#include "XtFile.h"

#include "solidport/frame/Resources.h"
#include "solidport/xt/ParaSolidGeometry.h"

#include <cstdio>
#include <string>

namespace {

// A file of a schema of its own (30000 on base 13006) holding the given nodes; such a file gives
// one integer more before the user-field size.
std::string OwnSchemaFile(const std::string& nodes) {
    return Header("SCH_3000000_30000_13006", "T", "230 ") + nodes + "1 0 ";
}

} // namespace

// Points (base fields node_id, attributes_groups, owner, next, previous, pvec) under several
// descriptions. The second point of a file has no description of its own.
TEST(ParaSolidSchema, DescribedFields) {
    const struct {
        const char* what;
        std::string nodes;
        std::int32_t nodeId, owner, next;
        double x;
    } cases[] = {
        {"unchanged", "29 255 5 11 0 3 4 0 .001 .002 .003 29 6 12 0 3 0 5 .004 .005 .006 ", 11, 3, 4, 1},
        // A new integer, owner dropped, three new reals: the owner keeps its value before reading.
        {"inserted, dropped, appended",
         "29 7 CCI3 tag0 0 1 dDCCA4 bulk0 3 1 fCZ5 11 0 99 4 0 1.5 2.5 3.5 .001 .002 .003 "
         "29 6 12 0 -4 0 5 7 8 9 .004 .005 .006 ",
         11, 0, 4, 1},
        // A new field of a dropped field's name and kind takes its place.
        {"given again by name",
         "29 6 CCDI5 owner0 0 1 dCCCZ5 11 0 7 4 0 .001 .002 .003 "
         "29 6 12 0 8 0 5 .004 .005 .006 ",
         11, 7, 4, 1},
        // The same name as a reference to a node type.
        {"given again as a reference",
         "29 6 CCDI5 owner1040 0 CCCZ5 11 0 7 4 0 .001 .002 .003 "
         "29 6 12 0 8 0 5 .004 .005 .006 ",
         11, 7, 4, 1},
        // Of another kind it is read and dropped.
        {"another kind",
         "29 6 CCDI5 owner0 0 1 fCCCZ5 11 0 7.5 4 0 .001 .002 .003 "
         "29 6 12 0 8.5 0 5 .004 .005 .006 ",
         11, 0, 4, 1},
        // Fields left out after the end keep their values before reading.
        {"ended early", "29 2 CCZ5 11 0 29 6 12 0 ", 11, 0, 0, 0},
        // Values of every kind a description gives, dropped.
        {"every kind",
         "29 14 CCI1 a0 0 1 dI1 b0 0 1 uI1 c0 0 1 cI1 d0 0 1 lI1 e0 0 1 fI1 f0 0 1 vI1 g0 0 1 iI1 "
         "h0 2 1 dCCCCZ5 11 0 -3 200 xT2.5 1 2 3 ?4 5 0 4 0 .001 .002 .003 "
         "29 6 12 0 1 1 yF0 ?1 2 6 7 0 0 5 .004 .005 .006 ",
         11, 0, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XtFile file(OwnSchemaFile(c.nodes));
        ASSERT_TRUE(file.ReadHeader());
        ASSERT_TRUE(file.ReadRecords());
        EXPECT_EQ(file.LogText(), "");
        auto* first = static_cast<ParaSolidPoint*>(file.converter->FindNode(5, ParaSolidPoint::code));
        auto* second = static_cast<ParaSolidPoint*>(file.converter->FindNode(6, ParaSolidPoint::code));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->node_id, c.nodeId);
        EXPECT_EQ(first->owner, c.owner);
        EXPECT_EQ(first->next, c.next);
        EXPECT_EQ(first->pvec.x, c.x * .001);
        EXPECT_EQ(first->pvec.z, c.x * .003);
        EXPECT_EQ(second->node_id, 12);
        EXPECT_EQ(second->pvec.y, c.x * .005);
        if (c.x) {
            EXPECT_EQ(second->previous, 5);
        }
    }
}

// Descriptions that cannot be read, or that do not fit the node, end the import with the log line
// of a bad structure; nothing is read past them.
TEST(ParaSolidSchema, BadDescriptions) {
    const struct {
        const char* what;
        std::string nodes;
    } cases[] = {
        {"unknown step", "29 6 CCXCCCZ5 11 0 0 0 0 .001 .002 .003 "},
        {"more fields than counted", "29 5 CCCCCCZ5 11 0 0 0 0 .001 .002 .003 "},
        {"fewer fields than counted", "29 7 CCCCCCZ5 11 0 0 0 0 .001 .002 .003 "},
        {"more base fields than the node has", "29 7 CCCCCCCZ5 11 0 0 0 0 .001 .002 .003 0 "},
        {"empty name", "29 7 CCCCCCI0 0 1 dZ5 11 0 0 0 0 .001 .002 .003 0 "},
        {"name too long", "29 7 CCCCCCI200 a0 0 1 dZ5 11 0 0 0 0 .001 .002 .003 0 "},
        {"unknown kind", "29 7 CCCCCCI1 a0 0 1 qZ5 11 0 0 0 0 .001 .002 .003 0 "},
        {"kind of two letters", "29 7 CCCCCCI1 a0 0 2 ddZ5 11 0 0 0 0 .001 .002 .003 0 "},
        {"negative reference type", "29 7 CCCCCCI1 a-5 0 Z5 11 0 0 0 0 .001 .002 .003 0 "},
        {"more values than the file holds", "29 7 CCCCCCI1 a0 900000000 1 dZ5 11 0 0 0 0 .001 .002 .003 0 "},
        {"count beyond the file", "29 900000000 CZ5 11 "},
        {"file ends in a description", "29 6 CCC"},
        {"a value that is not of its kind", "29 7 CCCCCCI1 a0 0 1 lZ5 11 0 0 0 0 .001 .002 .003 X "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XtFile file(OwnSchemaFile(c.nodes));
        ASSERT_TRUE(file.ReadHeader());
        EXPECT_FALSE(file.ReadRecords());
        EXPECT_EQ(file.LogText(), SolidportText(textXtBadStructure) + "\n");
    }
}

// Files of schemas later than any read here (Parasolid 34 to 36), or on a base schema it does not
// know, are refused for the schema their header shows the user, not as damaged, naming the node
// type the reader does not know: a node type of their own, or any node laid out after the unknown
// base (the first one). A file of a later schema whose nodes are all known is read; a file of an
// earlier schema of its own with an unknown node is damaged.
TEST(ParaSolidSchema, LaterSchemas) {
    const auto line = [](unsigned text, int schema, int node = 0) {
        char formatted[160];
        std::snprintf(formatted, sizeof formatted, SolidportText(text).c_str(), schema, node);
        return std::string(formatted) + "\n";
    };
    // A node type 222 with one integer field, described where it appears.
    const std::string unknownNode = "222 1 I4 size0 0 1 dZ7 5 ";
    const std::string point = "29 255 5 11 0 3 4 0 .001 .002 .003 ";
    const struct {
        const char* shown; // the header's "SCH" key; none where null
        const char* schema;
        std::string nodes;
        bool read;
        std::string log;
    } cases[] = {
        {"SCH_3500183_35102", "SCH_3500183_35102_13006", point, true, ""},
        {"SCH_3500183_35102", "SCH_3500183_35102_13006", unknownNode, false, line(textXtUnknownNode, 35102, 222)},
        {nullptr, "SCH_3600091_36001_13006", point + unknownNode, false, line(textXtUnknownNode, 36001, 222)},
        {nullptr, "SCH_3000000_30000_13006", unknownNode, false, SolidportText(textXtBadStructure) + "\n"},
        // Bases of later modellers: no node of theirs is known, the first is named.
        {"SCH_3401217_34101", "SCH_3401217_34101_32001", point, false, line(textXtUnknownNode, 34101, 29)},
        {"SCH_3600091_36001", "SCH_3600091_36001_20000", "12 255 1 ", false, line(textXtUnknownNode, 36001, 12)},
        {nullptr, "SCH_3401217_34101_32001", point, false, line(textXtUnknownNode, 34101, 29)},
        // No node at all.
        {"SCH_3401217_34101", "SCH_3401217_34101_32001", "", false, line(textXtSchema, 34101)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schema + (" " + c.nodes));
        std::string text = Header(c.schema, "T", "230 ") + c.nodes + "1 0 ";
        if (c.shown) text.insert(text.find("**END_OF_HEADER"), std::string("SCH=") + c.shown + ";\n");
        XtFile file(text);
        ASSERT_TRUE(file.ReadHeader()) << file.LogText();
        EXPECT_EQ(file.ReadRecords(), c.read);
        EXPECT_EQ(file.LogText(), c.log);
    }
}

// Files without a schema of their own whose schema is not read are refused in their header, naming
// the schema their header's key shows, where it has one.
TEST(ParaSolidSchema, RefusedInTheHeader) {
    const auto line = [](int schema) {
        char formatted[160];
        std::snprintf(formatted, sizeof formatted, SolidportText(textXtSchema).c_str(), schema);
        return std::string(formatted) + "\n";
    };
    const struct {
        const char* shown;
        const char* schema;
        int logged;
    } cases[] = {
        {"SCH_504068_5059", "SCH_504068_5059", 5059},
        {nullptr, "SCH_504068_5059", 5059},
        {"SCH_3401217_34101", "SCH_3401217_32001", 34101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schema);
        std::string text = Header(c.schema) + "29 5 11 0 3 4 0 .001 .002 .003 1 0 ";
        if (c.shown) text.insert(text.find("**END_OF_HEADER"), std::string("SCH=") + c.shown + ";\n");
        XtFile file(text);
        EXPECT_FALSE(file.ReadHeader());
        EXPECT_EQ(file.LogText(), line(c.logged));
    }
}

// Files of an older schema or written in their base schema give no descriptions: the same text
// that such a file reads as a point is no description.
TEST(ParaSolidSchema, OnlyFilesOfTheirOwnSchema) {
    for (const char* schema : {"SCH_1300000_13006", "SCH_1300000_12006_13006"}) {
        SCOPED_TRACE(schema);
        XtFile file(Header(schema) + "29 5 11 0 3 4 0 .001 .002 .003 1 0 ");
        ASSERT_TRUE(file.ReadHeader());
        ASSERT_TRUE(file.ReadRecords());
        auto* point = static_cast<ParaSolidPoint*>(file.converter->FindNode(5, ParaSolidPoint::code));
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->owner, 3);
    }
}
