/*
 * Feeds short texts and fixture files to the converter and compares what comes out: tokens and
 * fields, the header, the table of records, and the log of a whole import. The token tests skip
 * the header, so the stream and version they need are set by hand. The record tests call
 * ReadHeader before ReadRecords, because the version and record count it stores decide how records
 * are laid out and when they end. Import runs these stages together, and its tests look at the
 * lumps and the log. Most failures are told apart by the log text, since a false return alone does
 * not say what went wrong.
 */
#include "SatFile.h"

#include "solidport/sat/ACISBody.h"
#include "solidport/sat/ACISSurface.h"
#include "solidport/sat/ACISTransform.h"

#include <cmath>
#include <sstream>

namespace {

// ---------------------------------------------------------------------------------------------
// Tokens and fields

SatFile& Fields(SatFile& file, std::int32_t version) {
    // Stands in for ReadHeader, which would otherwise stop at texts that hold no header. The
    // version has to be set before the first read, as the same text reads differently by version:
    // "$3" is a pointer at 200 and a failure at 102.
    file.data.open(file.path.c_str(), std::ios::in);
    file.converter->version = version;
    return file;
}

TEST(ACISTokens, LongTokensSplitAtOneHundredCharacters) {
    // The leading line feeds, tab and blanks belong to no token. The 150 letters come out as 100
    // and then 50: what does not fit stays in the stream and starts the next token, though no
    // blank separates the two.
    SatFile file(std::string("\n\n\t  ") + std::string(150, 'x') + " next");
    ACISConverter& sat = *Fields(file, 200).converter;
    sat.ReadToken();
    EXPECT_EQ(sat.Token(), std::string(100, 'x'));
    sat.ReadToken();
    EXPECT_EQ(sat.Token(), std::string(50, 'x'));
    sat.ReadToken();
    EXPECT_EQ(sat.Token(), "next");
    // Reading past the last token empties it, so "next" is not seen a second time.
    sat.ReadToken();
    EXPECT_EQ(sat.Token(), "");
    EXPECT_TRUE(file.data.eof());
}

TEST(ACISTokens, PointersIntegersAndReals) {
    // "x$7" gives 7, as the letters before the dollar sign are passed over. "12z" still gives 12
    // but sets the fail bit, so a caller has to look at the stream as well as the value.
    SatFile file("$12 $-1 x$7 12z 2.5e1 #");
    ACISConverter& sat = *Fields(file, 200).converter;
    EXPECT_EQ(sat.ReadPointer(), 12);
    EXPECT_EQ(sat.ReadPointer(), -1);
    EXPECT_EQ(sat.ReadPointer(), 7);
    EXPECT_TRUE(file.data.good());
    EXPECT_EQ(sat.ReadInteger(), 12);
    EXPECT_TRUE(file.data.fail()) << "a token with letters after the number";
    // The fail bit stays set until cleared, and while it is set the reads below would get nothing
    // from the stream.
    file.data.clear();
    EXPECT_EQ(sat.ReadReal(), 25.0);
    EXPECT_EQ(sat.ReadPointer(), -1) << "the record's end comes first";
    EXPECT_TRUE(file.data.fail());
}

TEST(ACISTokens, PointersBeforeVersion103AreBareIntegers) {
    SatFile file("12 -1 $3");
    ACISConverter& sat = *Fields(file, 102).converter;
    EXPECT_EQ(sat.ReadPointer(), 12);
    EXPECT_EQ(sat.ReadPointer(), -1);
    // The value returned is left unchecked; the dollar sign is not part of a bare integer, so the
    // stream state is what tells.
    sat.ReadPointer();
    EXPECT_TRUE(file.data.fail());
}

TEST(ACISTokens, Intervals) {
    struct Case {
        const char* text;
        std::uint8_t lowBounded, highBounded;
        double low, high;
        bool failed;
    };
    const Case cases[] = {
        {"F 0 F 1 ", 1, 1, 0, 1, false},      {"I I ", 0, 0, -7, -7, false}, {"F 2 I ", 1, 0, 2, -7, false},
        {"I F -3.5 ", 0, 1, -7, -3.5, false}, {"F 4 #", 1, 9, 4, -7, true},
    };
    for (const Case& c : cases) {
        SatFile file(c.text);
        ACISConverter& sat = *Fields(file, 200).converter;
        // Start values that no case reads from its text, so an output that was left alone can be
        // told from one that was written.
        double low = -7, high = -7;
        std::uint8_t lowBounded = 9, highBounded = 9;
        sat.ReadInterval(low, high, lowBounded, highBounded);
        EXPECT_EQ(lowBounded, c.lowBounded) << c.text;
        EXPECT_EQ(highBounded, c.highBounded) << c.text;
        EXPECT_EQ(low, c.low) << c.text;
        EXPECT_EQ(high, c.high) << c.text;
        EXPECT_EQ(file.data.fail(), c.failed) << c.text;
    }
}

TEST(ACISTokens, SubRecordsAndReferences) {
    SatFile file("{ exactcur 1 { inner 2 } { ref 0 } } { ref 3 } ");
    ACISConverter& sat = *Fields(file, 200).converter;
    // From 5 the outer sub-record takes 5 and the inner one 6, which leaves the counter at 7; "{
    // ref 0 }" takes none. A slip in this count would make later references find the wrong
    // sub-record.
    sat.subRecordCounter = 5;
    std::int32_t number = -1;
    // True means the sub-record is written out here, and its first word has already been read into
    // the token. False means a reference, and the number is then that of the sub-record it names.
    EXPECT_TRUE(sat.ReadSubRecordRef(number));
    EXPECT_EQ(number, 5);
    EXPECT_EQ(sat.Token(), "exactcur");
    PseudoObj record;
    // Skipping runs to the brace that closes the outer sub-record, past the nested pairs, so the
    // next read starts at "{ ref 3 }". It also files the record under number 5 for FindSubRecord.
    sat.SkipSubRecord(number, &record);
    EXPECT_EQ(sat.subRecordCounter, 7) << "the inner inline sub-record takes a number";
    EXPECT_EQ(sat.FindSubRecord(5), &record);
    EXPECT_FALSE(sat.ReadSubRecordRef(number));
    EXPECT_EQ(number, 3);
    EXPECT_TRUE(file.data.good());
}

TEST(ACISTokens, SubRecordsBeforeVersion104AreInline) {
    SatFile file("exactcur 1 2 #");
    ACISConverter& sat = *Fields(file, 103).converter;
    std::int32_t number = -1;
    EXPECT_TRUE(sat.ReadSubRecordRef(number));
    // Without braces there is no number to refer to later, so it ends as -1.
    EXPECT_EQ(number, -1);
    EXPECT_EQ(sat.Token(), "exactcur");
}

TEST(ACISTokens, CountedStrings) {
    // The count covers blanks too: "ACIS 6.0 NT" is 11 characters, which reading by tokens would
    // split in three.
    SatFile file("11 ACIS 6.0 NT 0 3 abc");
    ACISConverter& sat = *Fields(file, 200).converter;
    std::string text;
    std::int32_t count = 0;
    sat.ReadCountedString(text, count);
    EXPECT_EQ(count, 11);
    EXPECT_EQ(text, "ACIS 6.0 NT");
    // A count of 0 has to empty the string, which still holds the text of the call before.
    sat.ReadCountedString(text, count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(text.empty());
    // Passes over both the count 3 and "abc", so nothing is left for the next token.
    sat.SkipCountedString();
    sat.ReadToken();
    EXPECT_EQ(sat.Token(), "");
    EXPECT_TRUE(file.data.eof());
}

// A count of two thousand million in a file of a few bytes takes what is there and fails.
TEST(ACISTokens, CountedStringCountNeverSizesTheBuffer) {
    SatFile file("2000000000 abc");
    ACISConverter& sat = *Fields(file, 200).converter;
    std::string text;
    std::int32_t count = 0;
    sat.ReadCountedString(text, count);
    EXPECT_EQ(text, "abc");
    // 65536 lies far above the three characters read and far below the count, so a buffer sized by
    // the count would show here.
    EXPECT_LT(text.capacity(), 1u << 16);
    EXPECT_TRUE(file.data.fail());
}

TEST(ACISTokens, KeywordsWithPrefixes) {
    SatFile file("coedge x-edge plane-surface pcurve");
    ACISConverter& sat = *Fields(file, 200).converter;
    sat.ReadToken();
    EXPECT_FALSE(sat.IsKeyword(ACISWord::edge));
    EXPECT_TRUE(sat.IsKeyword(ACISWord::coedge));
    sat.ReadToken();
    // A match cuts the word and its hyphen off the token, so "x-edge" becomes "x". "coedge" above
    // does not match edge, because no hyphen stands before the ending.
    EXPECT_TRUE(sat.IsKeyword(ACISWord::edge));
    EXPECT_EQ(sat.Token(), "x");
    sat.ReadToken();
    // The order matters: plane matches only once surface has been cut off the end of
    // "plane-surface".
    EXPECT_FALSE(sat.IsKeyword(ACISWord::plane));
    EXPECT_TRUE(sat.IsKeyword(ACISWord::surface));
    EXPECT_TRUE(sat.IsKeyword(ACISWord::plane));
    sat.ReadToken();
    EXPECT_FALSE(sat.IsKeyword(ACISWord::curve));
}

std::string Written(FileStream& out, const std::string& path) {
    // Closing flushes the stream; text still in its buffer would be missing from the file read
    // below.
    out.close();
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ACISTokens, WritingPrimitives) {
    SatFile file("");
    ACISConverter& sat = *file.converter;
    file.data.open(file.path.c_str(), std::ios::out | std::ios::binary);
    sat.version = 200;
    PseudoObj record;
    // The first call for a record writes it inline as "{ }" and gives it number 0; the second
    // finds it known and writes "{ ref 0 }".
    sat.WriteSubRecordRef(0x1000, &record);
    sat.WriteSubRecordRef(0x1000, &record);
    sat.WritePointer(-1);
    sat.WriteReal(0.5);
    sat.WriteReal(1e-7);
    sat.WriteNegatedWord(ACISWord::shear);
    ACISConverter::WriteClosure(file.data, 0);
    ACISConverter::WriteClosure(file.data, 1);
    ACISConverter::WriteClosure(file.data, 2);
    ACISConverter::WriteSingularity(file.data, 1);
    ACISConverter::WriteSingularity(file.data, 7);
    // The version is looked at on each write, so from here a pointer loses its dollar sign and 4
    // is written bare.
    sat.version = 102;
    sat.WritePointer(4);
    EXPECT_EQ(Written(file.data, file.path),
              "{ } { ref 0 } $-1 0.5 1e-07 no_shear OPEN CLOSED PERIODIC SINGULAR_LOW SINGULAR_BOTH 4 ");
}

// Reference directions made perpendicular to an axis keep the axis's length.
TEST(ACISTokens, PerpendicularDirections) {
    struct Case {
        MbVector3D v;
        bool made;
        MbVector3D w;
    };
    // (1, 1, 0) has length 1.414, and so has the result (0, 0, 1.414). A zero vector has no
    // perpendicular: the call returns false and leaves w at its 7s.
    const Case cases[] = {
        {{0, 0, 5}, true, {0, 5, 0}},
        {{1, 1, 0}, true, {0, 0, std::sqrt(2.0)}},
        {{0, 0, 0}, false, {7, 7, 7}},
    };
    for (const Case& c : cases) {
        MbVector3D w(7, 7, 7);
        EXPECT_EQ(MakePerpendicular(c.v, w), c.made);
        EXPECT_NEAR(w.x, c.w.x, 1e-12);
        EXPECT_NEAR(w.y, c.w.y, 1e-12);
        EXPECT_NEAR(w.z, c.w.z, 1e-12);
    }
    std::uint8_t ok = 1;
    MbVector3D kept(1, 0, 0);
    // A direction already perpendicular is kept as it is, and the flag with it. A parallel one is
    // replaced, which still counts as success, so only the flag tells the two apart.
    EXPECT_TRUE(EnsurePerpendicular(MbVector3D(0, 0, 2), kept, ok));
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(kept.x, 1.0);
    MbVector3D replaced(0, 0, 1);
    EXPECT_TRUE(EnsurePerpendicular(MbVector3D(0, 0, 2), replaced, ok));
    EXPECT_EQ(ok, 0) << "a replaced direction clears the flag";
    EXPECT_NEAR(replaced * MbVector3D(0, 0, 1), 0.0, 1e-12);
    // An axis of length 1e-9 counts as zero and gives no direction.
    EXPECT_FALSE(EnsurePerpendicular(MbVector3D(0, 0, 1e-9), replaced, ok));
}

// ---------------------------------------------------------------------------------------------
// Header

struct HeaderCase {
    const char* fixture;
    bool goesOn;
    std::int32_t version;
    std::int32_t recordCount;
    // -1 stands for a header that gives no scale, when no scale source is passed.
    double scale;
    const char* log;
};

TEST(ACISHeader, VersionsAndTheirLayouts) {
    const HeaderCase cases[] = {
        {"header_v100.sat", true, 100, 3, -1.0, ""},
        {"header_v105.sat", true, 105, 4, -1.0, ""},
        {"header_v106.sat", true, 106, 0, -1.0, ""},
        {"header_v200.sat", true, 200, 0, 25.4, ""},
        {"header_v600.sat", true, 600, 0, 1.0, ""},
        {"header_v700.sat", false, 700, 0, 1.0, "версия ACIS 7.0 NT не поддерживается\n"},
        {"header_letters.sat", false, 2, 0, 1.0, "неверный формат записи заголовка ACIS файла\n"},
        {"huge_counted_string.sat", false, 200, 0, 1.0, "неверный формат записи заголовка ACIS файла\n"},
    };
    for (const HeaderCase& c : cases) {
        SatFile file(SatFile::Fixture(c.fixture));
        EXPECT_EQ(file.ReadHeader(), c.goesOn) << c.fixture;
        EXPECT_EQ(file.converter->version, c.version) << c.fixture;
        EXPECT_EQ(file.converter->recordCount, c.recordCount) << c.fixture;
        // The scale is compared only when the header was read through; for refused headers the
        // value in the table is a filler.
        if (c.goesOn) {
            EXPECT_EQ(file.converter->scale, c.scale) << c.fixture;
        }
        EXPECT_EQ(file.LogText(), c.log) << c.fixture;
    }
}

TEST(ACISHeader, ScaleSourceStandsInForAMissingScale) {
    // Declared before the file that takes its address, so it is destroyed after it.
    FixedScale inches(25.4);
    SatFile old(SatFile::Fixture("header_v105.sat"), &inches);
    EXPECT_TRUE(old.ReadHeader());
    EXPECT_EQ(old.converter->scale, 25.4);
    FixedScale unused(3.0);
    // The header's own scale of 1.0 wins over the source's 3.0.
    SatFile given(SatFile::Fixture("header_v600.sat"), &unused);
    EXPECT_TRUE(given.ReadHeader());
    EXPECT_EQ(given.converter->scale, 1.0);
}

TEST(ACISHeader, VersionAboveSixHundredFailsTheImport) {
    SatFile file(SatFile::Fixture("header_v700.sat"));
    EXPECT_FALSE(file.Import());
    EXPECT_EQ(file.lumps.count, 0u);
    EXPECT_EQ(file.LogText(), "версия ACIS 7.0 NT не поддерживается\n");
}

TEST(ACISHeader, EndOfDataInTheHeaderIsNoError) {
    SatFile file("106 0 ");
    // False here only means there is nothing to go on with; the empty log sets it apart from a
    // malformed header.
    EXPECT_FALSE(file.ReadHeader());
    EXPECT_EQ(file.LogText(), "");
}

// ---------------------------------------------------------------------------------------------
// Record loop

constexpr int none = -2;
// Closes the log of an import that reached the building of bodies and got no solid. Imports
// refused for their version or for a repeated index end without it.
constexpr const char* noSolids = "Файл не содержит твердотельных моделей или их неудалось создать\n";

TEST(ACISRecords, LayoutsOfEachVersion) {
    SatFile v100(SatFile::Fixture("header_v100.sat"));
    ASSERT_TRUE(v100.ReadHeader());
    EXPECT_TRUE(v100.ReadRecords());
    EXPECT_EQ(v100.RecordKinds(), (std::vector<int>{kindBody, kindShell, kindTransform}));
    // static_cast checks nothing at run time; the kinds compared just above are what make this
    // cast and the one below right.
    auto* body = static_cast<ACISBody*>(v100.converter->records[0]);
    EXPECT_EQ(body->lump, 1) << "before version 101 the body points at its shell";
    EXPECT_EQ(body->transform, 2);
    auto* transform = static_cast<ACISTransform*>(v100.converter->records[2]);
    EXPECT_EQ(transform->matrix.GetScale(), 1.0);

    SatFile v105(SatFile::Fixture("header_v105.sat"));
    ASSERT_TRUE(v105.ReadHeader());
    EXPECT_TRUE(v105.ReadRecords());
    EXPECT_EQ(v105.RecordKinds(), (std::vector<int>{kindBody, kindLump, kindShell, kindTransform}));
    transform = static_cast<ACISTransform*>(v105.converter->records[3]);
    EXPECT_EQ(transform->matrix.El(3, 0), 10.0);
    EXPECT_EQ(transform->matrix.El(3, 2), 30.0);

    SatFile v200(SatFile::Fixture("header_v200.sat"));
    ASSERT_TRUE(v200.ReadHeader());
    EXPECT_TRUE(v200.ReadRecords());
    EXPECT_EQ(v200.RecordKinds(), (std::vector<int>{kindBody, kindLump, kindShell}));
    EXPECT_EQ(static_cast<ACISSell*>(v200.converter->records[2])->lump, 1) << "the wire pointer comes first";
    EXPECT_EQ(v200.converter->child, nullptr) << "the end marker without a line feed ends the data";
    EXPECT_EQ(v200.LogText(), "");
}

TEST(ACISRecords, OldVersionWithoutRecordCountIsEmpty) {
    // The second number is the record count. At version 105 a count of 0 means no records,
    // although a body follows; the version 200 fixture also has 0, yet its three records are read
    // up to the end marker.
    SatFile file("105 0 1 0\nbody $-1 $1 $-1 $-1 #\n");
    ASSERT_TRUE(file.ReadHeader());
    EXPECT_FALSE(file.ReadRecords());
    EXPECT_EQ(file.LogText(), "пустое множество объектов\n");
}

TEST(ACISRecords, IndexGapsLeaveEmptyEntries) {
    SatFile file(SatFile::Fixture("gaps.sat"));
    ASSERT_TRUE(file.ReadHeader());
    EXPECT_TRUE(file.ReadRecords());
    // The position in the table equals the index in the file, so pointers can be used as indices
    // directly; the four indices not given stay as empty entries.
    EXPECT_EQ(file.RecordKinds(), (std::vector<int>{kindBody, none, none, none, none, kindLump}));
}

TEST(ACISRecords, IndexUsedTwiceIsAStructureError) {
    SatFile file(SatFile::Fixture("duplicate_index.sat"));
    EXPECT_FALSE(file.Import());
    EXPECT_EQ(file.LogText(), "конфликт адресов\nневерная структура файла\n");
    EXPECT_EQ(file.RecordKinds(), (std::vector<int>{kindBody, none, none, kindLump}));
}

TEST(ACISRecords, NegativeOrAbsurdIndexIsRefused) {
    for (const char* fixture : {"negative_index.sat", "absurd_index.sat"}) {
        SatFile file(SatFile::Fixture(fixture));
        ASSERT_TRUE(file.ReadHeader());
        EXPECT_FALSE(file.ReadRecords()) << fixture;
        EXPECT_EQ(file.LogText(), "неверная структура файла\n") << fixture;
        // The table still has its one entry: the index is refused before the table grows to hold
        // it.
        EXPECT_EQ(file.RecordKinds(), (std::vector<int>{kindBody})) << fixture;
    }
}

TEST(ACISRecords, UnknownKeywordsAttributesAndPrefixes) {
    SatFile file(SatFile::Fixture("keywords.sat"));
    ASSERT_TRUE(file.ReadHeader());
    EXPECT_TRUE(file.ReadRecords());
    EXPECT_EQ(file.RecordKinds(), (std::vector<int>{kindBody, none, none, kindLump, none}));
    auto* body = static_cast<ACISBody*>(file.converter->records[0]);
    // Pointer 1 leads to an empty entry, so whoever follows a pointer has to expect null. Records
    // of unknown kind still take up their index, which keeps the lump at 3.
    EXPECT_EQ(body->attribute, 1);
    EXPECT_EQ(body->lump, 3);
}

TEST(ACISRecords, ReadsExactlyTheHeaderRecordCount) {
    // Seven entries, then the rest is a further part of version 106.
    SatFile file("105 7 1 0\nbody $-1 $1 $-1 $-1 #\nlump $-1 $-1 $-1 $0 #\na #\nb #\nc #\nd #\ne #\n"
                 "106 0 1 0\n-0 lump $-1 $-1 $-1 $0 #\nEnd-of-ACIS-data");
    ASSERT_TRUE(file.ReadHeader());
    EXPECT_TRUE(file.ReadRecords());
    // Unknown words count as well: body, lump and a to e make seven. The loop stops there, and
    // "106 0 1 0" is read as the header of the next part, held by the child.
    EXPECT_EQ(file.RecordKinds(), (std::vector<int>{kindBody, kindLump, none, none, none, none, none}));
    ASSERT_NE(file.converter->child, nullptr);
    EXPECT_EQ(static_cast<ACISConverter*>(file.converter->child)->version, 106);
}

TEST(ACISRecords, TrailingBlanksMakeNoFurtherPart) {
    SatFile file(SatFile::Fixture("trailing_blanks.sat"));
    ASSERT_TRUE(file.ReadHeader());
    EXPECT_TRUE(file.ReadRecords());
    EXPECT_EQ(file.converter->child, nullptr);
    EXPECT_EQ(file.LogText(), "");
}

TEST(ACISRecords, StreamFailingInARecordIsAStructureError) {
    // The body has three pointers where four are read. The fourth read meets the record's end and
    // sets the fail bit, and that ends the loop with a structure error.
    SatFile file("106 0 1 0\n-0 body $-1 $1 $-1 #\n-1 lump $-1 $-1 $-1 $0 #\nEnd-of-ACIS-data");
    ASSERT_TRUE(file.ReadHeader());
    EXPECT_FALSE(file.ReadRecords());
    EXPECT_EQ(file.LogText(), "неверная структура файла\n");
}

TEST(ACISRecords, ManyPartsAreBoundedNotRecursedWithoutEnd) {
    std::string text;
    // Each line is a complete part without records, so each would become the child of the one
    // before it, 2000 deep.
    for (int i = 0; i < 2000; ++i) text += "106 0 0 0 End-of-ACIS-data\n";
    SatFile file(text);
    EXPECT_FALSE(file.Import());
    EXPECT_EQ(file.LogText(), std::string("неверная структура файла\n") + noSolids);
}

// ---------------------------------------------------------------------------------------------
// Bodies and lumps on import

TEST(ACISBodies, BrokenLumpChainsAreLogged) {
    struct Case {
        const char* fixture;
        const char* log;
    };
    // The log is compared whole, so the order of the lines counts too: for the cycle, 1 and 2 are
    // reported before 0.
    const Case cases[] = {
        {"body_lump_out_of_range.sat", "объект с индентификатором указателя <0> не удалось импортировать\n"},
        {"lump_cycle.sat", "объект с индентификатором указателя <1> не удалось импортировать\n"
                           "объект с индентификатором указателя <2> не удалось импортировать\n"
                           "объект с индентификатором указателя <0> не удалось импортировать\n"},
    };
    for (const Case& c : cases) {
        SatFile file(SatFile::Fixture(c.fixture));
        EXPECT_FALSE(file.Import()) << c.fixture;
        EXPECT_EQ(file.lumps.count, 0u);
        EXPECT_EQ(file.LogText(), std::string(c.log) + noSolids) << c.fixture;
    }
}

} // namespace
