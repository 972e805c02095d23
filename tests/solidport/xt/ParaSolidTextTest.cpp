// The text layer of transmit files: reals, the 80-column rules, tokens and primitives, the header
// with its schema check, and the node loop's framing.

#include "XtFile.h"

#include "solidport/frame/Resources.h"
#include "solidport/xt/ParaSolidHeader.h"

#include <cstdio>
#include <vector>

namespace {

std::string Formatted(unsigned id, int value) {
    char line[200];
    std::snprintf(line, sizeof line, SolidportText(id).c_str(), value);
    return line;
}

} // namespace

TEST(ParaSolidText, WriteRealForms) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1 "},
        {100.0, "100 "},
        {1000.0, "1e3 "},
        {1100.0, "1100 "},
        {0.5, ".5 "},
        {0.001, ".001 "},
        {0.0001, "1e-4 "},
        {0.000123456789, ".000123456789 "},
        {1e-8, "1e-8 "},
        {-2.5, "-2.5 "},
        {0.0, "0 "},
        {123456.789, "123456.789 "},
        {0.0254, ".0254 "},
        {-0.0828020999997127, "-.0828020999997127 "},
        {1.0 / 3.0, ".333333333333333 "},
        {2e20, "2e20 "},
        {12345678901234567.0, "12345678901234600 "},
        {1.5e17, "15e16 "},
        {ParaSolidConverter::nullReal, "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WrittenText([&](ParaSolidConverter& xt) { xt.WriteReal(c.value); }), c.text);
        if (c.value == ParaSolidConverter::nullReal) continue;
        // Read back to the written digits.
        XtFile file(c.text);
        file.OpenBare(10004);
        double read = 7.0;
        file.converter->ReadReal(read);
        EXPECT_TRUE(file.converter->Good());
        EXPECT_NEAR(read, c.value, 1e-14 * std::fabs(c.value));
    }
}

// Values cut into lines of 80 characters: a blank ending in column 80 opens the next line, a
// value ending there without a blank is followed by a break, a longer one is split inside.
TEST(ParaSolidText, ColumnEightyRules) {
    const struct {
        int before; // characters already on the line
        const char* value;
        bool blank;
        const char* expected; // the tail of the first line and the second line
    } cases[] = {
        {76, "123", true, "123\n "},
        {77, "123", true, "123\n "},   // 77 + "123 " passes column 80: split before the blank
        {79, "T", false, "T\n"},
        {78, "1234", true, "12\n34 "},
        {75, "1234", true, "1234\n "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " " + c.value);
        const std::string text = WrittenText([&](ParaSolidConverter& xt) {
            xt.WriteText(std::string(static_cast<std::size_t>(c.before), 'x').c_str());
            std::string value = c.value;
            if (c.blank) value += ' ';
            std::memcpy(xt.buffer, value.data(), value.size());
            xt.bufferLength = static_cast<std::int32_t>(value.size());
            xt.FlushLine();
            xt.WriteInteger(5);
        });
        const std::size_t lineEnd = text.find('\n');
        ASSERT_NE(lineEnd, std::string::npos) << text;
        EXPECT_LE(lineEnd, 80u);
        EXPECT_EQ(text.substr(static_cast<std::size_t>(c.before)), std::string(c.expected) + "5 ");
    }
    // A long run of reals: every line has 80 characters, and reading gives the values back.
    std::vector<double> values;
    for (int i = 0; i < 200; ++i) values.push_back(0.1234567 * i - 3.3);
    const std::string text = WrittenText([&](ParaSolidConverter& xt) {
        for (double v : values) xt.WriteReal(v);
    });
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        // A line whose last value ended in column 80 gave its blank to the next line.
        EXPECT_LE(end - start, 80u);
        EXPECT_GE(end - start, 79u);
    }
    XtFile file(text);
    file.OpenBare(10004);
    for (double v : values) {
        double read = 0;
        file.converter->ReadReal(read);
        ASSERT_TRUE(file.converter->Good());
        EXPECT_NEAR(read, v, 1e-13);
    }
}

TEST(ParaSolidText, KeyValueLines) {
    const std::string text = WrittenText([](ParaSolidConverter& xt) {
        xt.WriteText("abc");
        xt.WriteKeyValue("**PART1", nullptr);
        xt.WriteKeyValue("FILE", std::string(90, 'f').c_str());
    });
    EXPECT_EQ(text, "abc\n**PART1;\nFILE=" + std::string(75, 'f') + "\n" + std::string(15, 'f') + ";");
}

// Each primitive over texts: what it reads and whether the stream stays good.
TEST(ParaSolidText, Primitives) {
    const struct {
        const char* text;
        char kind; // i integer, b byte, l logical, c char, r real, v vector, n interval, o rotation
        bool good;
        double expected; // first value read
        double second;   // the next value (vector y, interval high), when read
    } cases[] = {
        {"12 ", 'i', true, 12, 0},
        {"-7 ", 'i', true, -7, 0},
        {"1\n2 ", 'i', true, 12, 0},
        {"12x ", 'i', false, 0, 0},
        {" 12 ", 'i', false, 0, 0},
        {"0 ", 'b', true, 0, 0},
        {"255 ", 'b', true, 255, 0},
        {"256 ", 'b', false, 0, 0},
        {"-1 ", 'b', false, 0, 0},
        {"T", 'l', true, 1, 0},
        {"\nF", 'l', true, 0, 0},
        {"t", 'l', false, 0, 0},
        {"\r\n+", 'c', true, '+', 0},
        {"?", 'r', true, ParaSolidConverter::nullReal, 0},
        {"1e-3 ", 'r', true, 0.001, 0},
        {"1.5x ", 'r', false, 0, 0},
        {"?", 'v', true, ParaSolidConverter::nullReal, ParaSolidConverter::nullReal},
        {"1 2 3 ", 'v', true, 1, 2},
        {"?", 'n', true, ParaSolidConverter::nullReal, ParaSolidConverter::nullReal},
        {".5 1.5 ", 'n', true, .5, 1.5},
        {"?", 'o', true, ParaSolidConverter::nullReal, 0},
        {"1 2 3 4 5 6 7 8 9 ", 'o', true, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XtFile file(c.text);
        file.OpenBare(10004);
        ParaSolidConverter& xt = *file.converter;
        double first = 0, second = 0;
        switch (c.kind) {
        case 'i': {
            std::int32_t v = 0;
            xt.ReadInteger(v);
            first = v;
            break;
        }
        case 'b': {
            std::uint8_t v = 0;
            xt.ReadByte(v);
            first = v;
            break;
        }
        case 'l': {
            bool v = false;
            xt.ReadLogical(v);
            first = v;
            break;
        }
        case 'c': {
            char v = 0;
            xt.ReadChar(v);
            first = v;
            break;
        }
        case 'r':
            xt.ReadReal(first);
            break;
        case 'v': {
            MbVector3D v(9, 9, 9);
            xt.ReadVector(v);
            first = v.x, second = v.y;
            break;
        }
        case 'n': {
            XtInterval v{9, 9};
            xt.ReadInterval(v);
            first = v.low, second = v.high;
            break;
        }
        case 'o': {
            XtRotation v{};
            v.fill(-1);
            xt.ReadRotation(v);
            first = v[0], second = v[1];
            if (first == ParaSolidConverter::nullReal) {
                EXPECT_EQ(v[8], -1); // nothing more read
                second = 0;
            }
            break;
        }
        }
        const bool ok = !xt.dataStream->fail();
        EXPECT_EQ(ok, c.good);
        if (c.good) {
            EXPECT_EQ(first, c.expected);
            EXPECT_EQ(second, c.second);
        }
    }
    // Every byte value writes and reads back.
    const std::string bytes = WrittenText([](ParaSolidConverter& xt) {
        for (int b = 0; b < 256; ++b) xt.WriteByte(static_cast<std::uint8_t>(b));
    });
    XtFile file(bytes);
    file.OpenBare(10004);
    for (int b = 0; b < 256; ++b) {
        std::uint8_t read = 0;
        file.converter->ReadByte(read);
        EXPECT_EQ(read, b);
    }
    EXPECT_TRUE(file.converter->Good());
    // Null pieces write as one "?".
    EXPECT_EQ(WrittenText([](ParaSolidConverter& xt) {
                  xt.WriteVector(MbVector3D(1, ParaSolidConverter::nullReal, 2));
                  xt.WriteInterval({ParaSolidConverter::nullReal, 1});
                  XtRotation r{};
                  r[0] = ParaSolidConverter::nullReal;
                  xt.WriteRotation(r);
                  xt.WriteLogical(true);
                  xt.WriteChar('+');
              }),
              "???T+");
}

TEST(ParaSolidText, SchemaTable) {
    const struct {
        const char* text;
        bool parsed;
        std::int32_t version, schema, writerSchema;
        bool accepted;
    } cases[] = {
        {"SCH_1000000_10004", true, 1000000, 10004, 0, true},
        {"SCH_999999_10004", true, 999999, 10004, 0, false},
        {"SCH_1300000_13007", true, 1300000, 13007, 0, false},
        {"SCH_1300000_12006_13006", true, 1300000, 13006, 12006, true},
        {"SCH_1200000_12006_13006", true, 1200000, 13006, 12006, false},
        {"SCH_3301255_33103_13006", true, 3301255, 13006, 33103, true},
        {"SCH_901297_9008", true, 901297, 9008, 0, true},
        {"SCH_700000_7002", true, 700000, 7002, 0, true},
        {"SCH_699999_7002", true, 699999, 7002, 0, false},
        {"SCH_504068_5059", true, 504068, 5059, 0, false},
        {"SCH_3301255_33103", true, 3301255, 33103, 0, false},
        {"SCX_1000000_10004", false, 0, 0, 0, false},
        {"SCH_1000000", false, 0, 0, 0, false},
        {"SCH_10x_10004", false, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t version = 0, schema = 0, writerSchema = -1;
        ASSERT_EQ(ParseSchemaText(c.text, version, schema, writerSchema), c.parsed);
        if (!c.parsed) continue;
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(schema, c.schema);
        EXPECT_EQ(writerSchema, c.writerSchema);
        EXPECT_EQ(IsSchemaAccepted(version, schema), c.accepted);
    }
    // Every accepted schema at its least version and one below it.
    const std::int32_t rows[][6] = {{1300000, 13006, 13005},       {1200000, 12103, 12102, 12006},
                                    {1100000, 11004, 11003},       {1000000, 10100, 10004, 10002},
                                    {900000, 9100, 9008, 9003, 9001}, {800000, 8101, 8008, 8005, 8002, 8000},
                                    {700000, 7016, 7015, 7014, 7007, 7002}};
    int accepted = 0;
    for (const auto& row : rows)
        for (int i = 1; i < 6 && row[i]; ++i) {
            EXPECT_TRUE(IsSchemaAccepted(row[0], row[i])) << row[i];
            EXPECT_FALSE(IsSchemaAccepted(row[0] - 1, row[i])) << row[i];
            ++accepted;
        }
    EXPECT_EQ(accepted, 24);
}

// The header as read: the first line exact, the end line found, the format letter and the schema.
TEST(ParaSolidText, HeaderReading) {
    const struct {
        std::string text;
        bool ok;
        int logged; // schema of a 1509 line, 0 for none
    } cases[] = {
        {Header("SCH_1000000_10004"), true, 0},
        {Header("SCH_1000000_10004", "PS"), true, 0},
        {Header("SCH_1000000_10004", "P\nS"), true, 0},
        {Header("SCH_1000000_10004", "B"), false, 0},
        {Header("SCH_1000000_10004", "PX"), false, 0},
        {Header("SCH_999999_10004"), false, 10004},
        {Header("SCH_1300000_13007"), false, 13007},
        {Header("SCH_1300000_12006_13006"), true, 0},
        {Header("SCH_1200000_12006_13006"), false, 13006},
        {"**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz*************************-\n" +
             Header("SCH_1000000_10004").substr(81),
         false, 0},
        {std::string(firstLine) + "tail\n" + Header("SCH_1000000_10004").substr(81), true, 0},
        {std::string(firstLine) + "\n**PART1;\n", false, 0},
        // A count beyond the text swallows what follows.
        {std::string(firstLine) + "\n" + endLine + "\nT3 abc19 SCH_1000000_10004 0 12 ", false, 0},
        // The same text with CR LF line ends.
        {std::string(firstLine) + "\r\n**PART1;\r\n" + endLine + "\r\nT3 abc17 SCH_1000000_100040 ", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XtFile file(c.text);
        EXPECT_EQ(file.ReadHeader(), c.ok);
        EXPECT_EQ(file.LogText(), c.logged ? Formatted(textXtSchema, c.logged) + "\n" : "");
        if (c.ok) {
            // Only the letter T marks the text form.
            EXPECT_EQ(file.converter->textFlag, c.text.find("\nT3 abc") != std::string::npos);
        }
    }
}

TEST(ParaSolidText, HeaderRoundTrip) {
    const std::string text = WrittenText([](ParaSolidConverter& xt) { xt.WriteHeader(); }, 10004, "model.part.x_t");
    const std::string expectedStart = std::string(firstLine) +
                                      "\n**PARASOLID !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~0123456789**********"
                                      "****************\n**PART1;\nMC=unknown;\n";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    // KEY is the file name up to its first ".", FILE the name without its folder.
    const std::string key = "xt_out_" + std::to_string(getpid()) + "_model";
    EXPECT_NE(text.find("\nKEY=" + key + ";\nFILE=" + key + ".part.x_t;\nDATE="), std::string::npos);
    EXPECT_NE(text.find("\n**PART2;\nSCH=SCH_1300000_13006;\nUSFLD_SIZE=0;\n**PART3;\n"), std::string::npos);
    EXPECT_NE(text.find(std::string("\n") + endLine +
                        "\nT51 : TRANSMIT FILE created by XT Converter version 1.017 SCH_1000000_10004"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "0 ");
    XtFile file(text);
    ASSERT_TRUE(file.ReadHeader());
    ASSERT_NE(file.converter->Version(), nullptr);
    EXPECT_EQ(file.converter->Version()->version, 1000000);
    EXPECT_EQ(file.converter->Schema(), 10004);
    EXPECT_EQ(file.converter->Version()->userFieldSize, 0);
}

// The node loop's framing: terminator, unknown codes, duplicate indices, user fields.
TEST(ParaSolidText, NodeLoop) {
    const std::string point = "29 5 0 0 0 0 0 1 2 3 ";
    const struct {
        std::string nodes;
        bool ok;
        unsigned logged;
        std::uint32_t records;
    } cases[] = {
        {point + "1 0 ", true, 0, 1},
        {point + "1 0", true, 0, 1},
        {point + "1 5 ", false, textXtBadStructure, 1},
        {point + "55 6 ", false, textXtBadStructure, 1},
        {point + "29 5 0 0 0 0 0 1 2 3 1 0 ", false, textXtSameAddress, 1},
        {"29  5 0 0 0 0 0 1 2 3 1 0 ", false, textXtBadStructure, 1},
        {point, false, textXtBadStructure, 1},
        {"29 0 0 0 0 0 0 1 2 3 1 0 ", true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nodes);
        XtFile file(Header("SCH_1000000_10004") + c.nodes);
        ASSERT_TRUE(file.ReadHeader());
        EXPECT_EQ(file.ReadRecords(), c.ok);
        EXPECT_EQ(file.converter->records.count, c.records);
        EXPECT_EQ(file.LogText(), c.logged ? SolidportText(c.logged) + "\n" : "");
    }
    // User fields follow every node but the terminator.
    XtFile file(std::string(firstLine) + "\n" + endLine + "\nT3 abc17 SCH_1000000_100042 " + point +
                "7 8 29 6 0 0 0 0 0 ?9 9 1 0 ");
    ASSERT_TRUE(file.ReadHeader());
    EXPECT_TRUE(file.ReadRecords());
    EXPECT_EQ(file.converter->records.count, 2u);
    EXPECT_EQ(file.LogText(), "");
}

// Counts read from the file are bounded by the bytes left: a huge count fails at once instead
// of allocating, and a schema text segment longer than a line fails.
TEST(ParaSolidText, HugeCountsFailTheStream) {
    const struct {
        const char* name;
        bool header;
    } fixtures[] = {
        {"huge_creation_length.x_t", false},
        {"long_schema_segment.x_t", false},
        {"huge_element_count.x_t", true},
        {"huge_user_field_size.x_t", true},
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        XtFile file(XtFile::Fixture(fixture.name));
        ASSERT_EQ(file.ReadHeader(), fixture.header);
        if (fixture.header) {
            EXPECT_FALSE(file.ReadRecords());
            EXPECT_EQ(file.LogText(), SolidportText(textXtBadStructure) + "\n");
        }
    }
}
