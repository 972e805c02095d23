// The file store on fixtures: record layouts, directory entries, references between entities,
// and malformed files, each of which must end at once with a clear status.
#include "tests/solidport/iges_read/IGESFileBuilder.h"
#include "tests/solidport/iges_read/StoreFixture.h"
#include "solidport/iges_read/IGESReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <numeric>

namespace {

// The index of the first directory-entry record of a built file: one Start record, then Global.
int FirstDirectoryRecord(const IGESFileBuilder& b) { return 1 + int(b.global.size() + 71) / 72; }

// Overwrites columns of one record of a file whose records end with LF (81 bytes each).
void Patch(std::string& file, int record, int column, const std::string& text) {
    // The record counts from 0 and the column from 1: record 3, column 73 is byte 3 * 81 + 72 =
    // 315. As many bytes go out as come in, so the records behind stay in place. The text has to
    // end within its record, or it overwrites the line end.
    file.replace(std::size_t(record) * 81 + std::size_t(column) - 1, text.size(), text);
}

// A line and an arc, then a composite curve naming both.
IGESFileBuilder Curves() {
    IGESFileBuilder b;
    b.Add(110, "0.,0.,0.,10.,0.,0.");
    b.Add(100, "0.,0.,0.,10.,0.,0.,10.");
    // An entity takes two directory lines, so the line has sequence number 1, the arc 3 and this
    // curve 5. The list "2,1,3" names two members, the line and the arc.
    b.Add(102, "2,1,3");
    return b;
}

TEST(StoreIGES, LineEndsAndSequencePaddingReadAlike) {
    const IGESFileBuilder b = Curves();
    // An empty line end puts records of 80 bytes directly behind one another. Zero padding fills
    // the sequence numbers with zeros in place of blanks.
    for (const auto& [lineEnd, zeroPadded] : std::vector<std::pair<std::string, bool>>{
             {"\n", false}, {"\r\n", false}, {"", false}, {"\n", true}, {"\r\n", true}, {"", true}}) {
        SCOPED_TRACE(testing::Message() << "line end of " << lineEnd.size() << " bytes, zero padded " << zeroPadded);
        StoreHandle store = ReadIGES(b.Build(lineEnd, zeroPadded));
        EXPECT_EQ(store->GetStatus(), igesFinished);
        EXPECT_STREQ(store->GetProductId(), "test");
        const auto contours = RecordsOf<IfContourIGES>(*store);
        ASSERT_EQ(contours.size(), 1u);
        ASSERT_EQ(contours[0]->GetDECount(), 2);
        auto* line = dynamic_cast<LineSegIGES_RW*>(contours[0]->GetDE(0));
        // The cast goes to the store's own class, because the directory entry is compared as well
        // as the geometry.
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetX2(), 10.0);
        EXPECT_EQ(line->Entry().sequenceNumber, 1);
        EXPECT_EQ(dynamic_cast<RWBasicIGES*>(contours[0]->GetDE(1))->Entry().sequenceNumber, 3);
        EXPECT_EQ(store->GetProgress(), 100.0);
    }
}

// Lines of every shape the index accepts: blank lines between records, CR LF among LF, columns
// past 80, and sequence numbers written short (the line ends after them).
std::string IrregularLines(const std::string& file) {
    // Expects a file whose records end with LF, 81 bytes each. The shapes recur every 7, 4, 5 and
    // 3 records. These numbers share no factor, so in a longer file the shapes also meet on the
    // same line.
    std::string out;
    int i = 0;
    for (std::size_t at = 0; at < file.size(); at += 81, ++i) {
        std::string line = file.substr(at, 80);
        // Rewrites columns 74 to 80 without their padding, so the line ends right after the
        // digits.
        if (i % 7 == 4) line = line.substr(0, 73) + std::to_string(std::atoi(line.substr(73).c_str()));
        if (i % 4 == 2) line += "XYZ";
        out += line + (i % 5 == 3 ? "\r\n" : "\n") + (i % 3 == 1 ? "\n" : "");
    }
    return out;
}

// The entities as the file gives them: type and sequence number, in the order they come out.
std::vector<std::pair<int, int>> Entities(StoreIGES& store) {
    std::vector<std::pair<int, int>> found;
    // Starts again from the first entity, so the result does not depend on how far the store was
    // walked before.
    store.Rewind();
    while (IfBasicIGES* record = store.NextEntity())
        found.emplace_back(record->GetType(), dynamic_cast<RWBasicIGES*>(record)->Entry().sequenceNumber);
    return found;
}

TEST(StoreIGES, FilesArrivingInPiecesCutAnywhereReadAlike) {
    IGESFileBuilder b = Curves();
    // This entity is refused for its malformed real. The reading still finishes, so each good file
    // below has three entities and a text of the last error.
    b.Add(110, "0.,0.,0.,1.2.3,1.,1.");
    const std::string lf = b.Build(), run = b.Build("");
    std::string badLetter = lf;
    // The fourth directory record gets a section letter that does not exist.
    Patch(badLetter, FirstDirectoryRecord(b) + 3, 73, "X");
    const std::size_t shortRecord = std::size_t(FirstDirectoryRecord(b) + 2);
    // Takes out columns 61 to 80 and keeps the line end, so the line stops before column 73, where
    // its letter would be.
    const std::string shortLine = lf.substr(0, shortRecord * 81 + 60) + lf.substr(shortRecord * 81 + 80);
    const std::vector<std::pair<int, int>> all = {{110, 1}, {100, 3}, {102, 5}};
    // The refused entity's columns 1-64 stay as the text of the last error.
    std::string refused = "110,0.,0.,0.,1.2.3,1.,1.;";
    refused.resize(64, ' ');
    // An error record of -1 means that no record is at fault. The torn Terminate records are
    // accepted because their counts, which stand in the first 32 columns, are still whole.
    const struct {
        const char* name;
        std::string bytes;
        std::int32_t status;
        std::vector<std::pair<int, int>> entities;
        std::int32_t errorRecord;
        std::string errorText;
    } cases[] = {
        {"LF", lf, igesFinished, all, -1, refused},
        {"CR LF", b.Build("\r\n"), igesFinished, all, -1, refused},
        {"no line ends", run, igesFinished, all, -1, refused},
        {"irregular lines", IrregularLines(lf), igesFinished, all, -1, refused},
        {"last line without its line end", lf.substr(0, lf.size() - 1), igesFinished, all, -1, refused},
        {"torn Terminate record", lf.substr(0, lf.size() - 20), igesFinished, all, -1, refused},
        {"torn Terminate record, no line ends", run.substr(0, run.size() - 30), igesFinished, all, -1,
         refused},
        {"bad section letter", badLetter, igesBadIndex, {}, FirstDirectoryRecord(b) + 3,
         badLetter.substr(std::size_t(FirstDirectoryRecord(b) + 3) * 81, 80)},
        {"line too short for its letter", shortLine, igesBadIndex, {}, int(shortRecord),
         lf.substr(shortRecord * 81, 60)},
    };
    for (const auto& c : cases) {
        // Pieces from one byte to more than two records, and the whole file at once.
        std::vector<std::size_t> pieces(2 * 82 + 2);
        // Sizes 1 to 166. The longest regular record is 82 bytes with CR LF, so each place within
        // two records is cut by some size, including between CR and LF.
        std::iota(pieces.begin(), pieces.end(), 1);
        pieces.push_back(c.bytes.size());
        for (std::size_t piece : pieces) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << piece);
            StoreHandle store = ReadIGES(c.bytes, nullptr, 100000, piece);
            EXPECT_EQ(store->GetStatus(), c.status);
            EXPECT_EQ(store->GetErrorRecord(), c.errorRecord);
            // What was read has to be the same for each piece size, and so do the status, the
            // record and the error text.
            EXPECT_EQ(Entities(*store), c.entities);
            EXPECT_EQ(store->GetErrorText(), c.errorText);
        }
    }
}

// A file cut short is refused, never read as the entities that happen to be whole: the Terminate
// section must stand last and count the Directory Entry and Parameter Data records the file holds,
// and every directory entry's parameter data must be there. The counts of the Start and Global
// sections carry nothing of the model and are taken as they come.
TEST(StoreIGES, CutFilesAndFilesMissingDataAreRefused) {
    IGESFileBuilder b = Curves();
    b.Add(110, "1.,2.,3.,4.,5.,6.");
    const std::string lf = b.Build();
    const int records = int(lf.size() / 81);
    // Records count from 0. Terminate is the last one, and the last Parameter Data record stands
    // right before it.
    const int terminate = records - 1, lastParameter = records - 2;
    // Keeps the records before the given index, so cutAfter(terminate) drops just the Terminate
    // record.
    auto cutAfter = [&](int record) { return lf.substr(0, std::size_t(record) * 81); };
    std::string moreDirectory = lf, fewerParameter = lf, moreGlobal = lf;
    // Columns 17 to 24 hold the count of directory records. Four entities have eight, so ten is
    // wrong.
    Patch(moreDirectory, terminate, 17, "D0000010");
    // Columns 25 to 32 hold the count of parameter records. Four entities need at least four, so
    // three is too few.
    Patch(fewerParameter, terminate, 25, "P      3");
    // Columns 9 to 16 hold the count of Global records, which may be wrong without harm.
    Patch(moreGlobal, terminate, 9, "G     77");
    IGESFileBuilder missing = Curves();
    missing.Add(110, "1.,2.,3.,4.,5.,6.");
    missing.entities.back().parameterData = 40;
    const int missingEntry = FirstDirectoryRecord(missing) + 6;
    const struct {
        const char* name;
        std::string bytes;
        std::int32_t status;
        std::int32_t errorRecord;
        // A file cut short gives the letter of the last section it reached, wrong counts give the
        // 32 columns that hold them, and data that is not there gives the whole directory line.
        std::string errorText;
    } cases[] = {
        {"no Terminate record", cutAfter(terminate), igesCutShort, lastParameter, "P"},
        {"cut inside the parameter data", cutAfter(lastParameter), igesCutShort, lastParameter - 1, "P"},
        {"cut inside a parameter record", lf.substr(0, std::size_t(lastParameter) * 81 + 40), igesCutShort,
         lastParameter, "P"},
        {"Terminate record torn before its counts", lf.substr(0, std::size_t(terminate) * 81 + 20),
         igesCutShort, terminate, "P"},
        {"more directory records counted", moreDirectory, igesCountsDisagree, terminate,
         moreDirectory.substr(std::size_t(terminate) * 81, 32)},
        {"fewer parameter records counted", fewerParameter, igesCountsDisagree, terminate,
         fewerParameter.substr(std::size_t(terminate) * 81, 32)},
        {"parameter data pointed at past the section", missing.Build(), igesDataNotThere, missingEntry,
         missing.Build().substr(std::size_t(missingEntry) * 81, 80)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHandle store = ReadIGES(c.bytes);
        EXPECT_EQ(store->GetStatus(), c.status);
        EXPECT_EQ(store->GetErrorRecord(), c.errorRecord);
        EXPECT_EQ(store->GetErrorText(), c.errorText);
    }
    // A wrong count of Global records, as some writers give it, does not refuse the file.
    StoreHandle store = ReadIGES(moreGlobal);
    EXPECT_EQ(store->GetStatus(), igesFinished);
    EXPECT_EQ(RecordsOf<IfContourIGES>(*store).size(), 1u);
}

TEST(StoreIGES, DirectoryEntryFields) {
    IGESFileBuilder b;
    // The status field is four numbers of two digits: "00030502" is 0, 3, 5 and 2. Those values
    // are the highest seen to pass here. In "00040603" the 4, 6 and 3 are out of range and each
    // reads as 0, and so do numbers padded with blanks.
    const struct {
        const char* status;
        int blank, subordinate, use, hierarchy;
    } cases[] = {{"00010001", 0, 1, 0, 1}, {"        ", 0, 0, 0, 0}, {"01000000", 1, 0, 0, 0},
                 {"00030502", 0, 3, 5, 2}, {"00040603", 0, 0, 0, 0}, {" 1 2 3 1", 0, 0, 0, 0}};
    for (const auto& c : cases) {
        b.Add(116, "1.,2.,3.,0", 0);
        b.entities.back().status = c.status;
    }
    b.Add(124, "1.,0.,0.,5.,0.,1.,0.,6.,0.,0.,1.,7.", 1);
    // Next() is evaluated before the line is added and gives the line's own sequence number. Two
    // more is the entry after it, the matrix added below.
    b.Add(110, "0.,0.,0.,1.,1.,1.", 0, b.Next() + 2);
    b.Add(124, "0.,1.,0.,0.,-1.,0.,0.,0.,0.,0.,1.,0.");
    StoreHandle store = ReadIGES(b.Build());
    ASSERT_EQ(store->GetStatus(), igesFinished);
    const auto points = RecordsOf<PointIGES_RW>(*store);
    ASSERT_EQ(points.size(), std::size(cases));
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(cases[i].status);
        EXPECT_EQ(points[i]->GetBlank(), cases[i].blank);
        EXPECT_EQ(points[i]->GetSubordinate(), cases[i].subordinate);
        EXPECT_EQ(points[i]->GetUse(), cases[i].use);
        EXPECT_EQ(points[i]->GetHierarchy(), cases[i].hierarchy);
        // The label is taken by its length of eight characters and not up to a terminator.
        EXPECT_EQ(std::string(points[i]->Entry().label, 8), "   LABEL");
    }
    const auto matrices = RecordsOf<TransformMatrixIGES_RW>(*store);
    ASSERT_EQ(matrices.size(), 2u);
    EXPECT_EQ(matrices[0]->GetMatrixForm(), 1);
    EXPECT_EQ(matrices[0]->GetElement(7), 6.0);
    // The elements have the indices 0 to 11. An index past them gives 0.
    EXPECT_EQ(matrices[0]->GetElement(12), 0.0);
    const auto lines = RecordsOf<LineSegIGES_RW>(*store);
    ASSERT_EQ(lines.size(), 1u);
    // The line's matrix stands after it in the file: it is read first and handed over.
    EXPECT_EQ(GetEntityMatrix(static_cast<IfBasicIGES*>(lines[0])), static_cast<IfTransformMatrixIGES*>(matrices[1]));
}

TEST(StoreIGES, WideLineWeightShiftsTheSecondLine) {
    IGESFileBuilder b;
    b.Add(110, "0.,0.,0.,1.,1.,1.");
    std::string file = b.Build();
    // Second directory-entry line: weight over columns 9-18, the fields after it two columns on.
    Patch(file, FirstDirectoryRecord(b) + 1, 1, "     1102147483640       0       1       3                   LABEL      ");
    StoreHandle store = ReadIGES(file);
    ASSERT_EQ(store->GetStatus(), igesFinished);
    const auto lines = RecordsOf<LineSegIGES_RW>(*store);
    ASSERT_EQ(lines.size(), 1u);
    // This weight has ten digits and does not fit its field of eight columns. Form, line count and
    // label are still found although they stand two columns further right. The patched text is 72
    // columns long, so the section letter in column 73 stays.
    EXPECT_EQ(lines[0]->Entry().lineWeight, 2147483640);
    EXPECT_EQ(lines[0]->Entry().parameterLineCount, 1);
    EXPECT_EQ(lines[0]->GetForm(), 3);
    EXPECT_EQ(std::string(lines[0]->Entry().label, 8), "   LABEL");
}

TEST(StoreIGES, IndexFailures) {
    {
        std::string file = Curves().Build();
        Patch(file, 3, 73, "X");
        StoreHandle store = ReadIGES(file);
        EXPECT_EQ(store->GetStatus(), igesBadIndex);
        EXPECT_EQ(store->GetErrorRecord(), 3);
        // The error text is the whole record, so the wrong letter is found at index 72.
        EXPECT_EQ(std::string(store->GetErrorText()).substr(72, 1), "X");
    }
    {
        StoreHandle store = ReadIGES(IGESFileBuilder().Build()); // no entity, so no Parameter Data
        EXPECT_EQ(store->GetStatus(), igesBadIndex);
        // The file as a whole lacks a section, so there is no single record to name.
        EXPECT_EQ(store->GetErrorRecord(), -1);
    }
    {
        // ReadIGES takes bytes, so a file name is tried on a store made by hand. The handle calls
        // Release, which needs the matching AddRef.
        StoreHandle store(new StoreIGES);
        store->AddRef();
        EXPECT_EQ(store->Open("/nonexistent/part.igs"), 1);
        EXPECT_NE(store->GetStatus(), 0);
    }
}

TEST(StoreIGES, BadDirectoryFieldEndsTheReadingThere) {
    IGESFileBuilder b = Curves();
    b.Add(110, "1.,1.,1.,2.,2.,2.");
    std::string file = b.Build();
    // Entries are two lines each, so the fourth starts six records after the first.
    const int fourth = FirstDirectoryRecord(b) + 2 * 3;
    Patch(file, fourth, 9, "     1x3"); // the fourth entry's parameter data pointer
    StoreHandle store = ReadIGES(file);
    EXPECT_EQ(store->GetStatus(), igesBadInteger);
    EXPECT_EQ(store->GetErrorRecord(), fourth);
    // For a bad directory field the error text is the eight columns of that field.
    EXPECT_STREQ(store->GetErrorText(), "     1x3");
    // The entities ahead of the bad entry stay in the store. A bad directory field ends the
    // reading, while a bad parameter value costs one entity, as the next test shows.
    EXPECT_EQ(store->Tallies().at(102).read, 1u);
}

TEST(StoreIGES, BadParameterValueCostsOnlyItsEntity) {
    IGESFileBuilder b;
    b.Add(110, "0.,0.,0.,1.,1.,1.");
    b.Add(110, "0.,0.,0.,1.2.3,1.,1.");
    // Names both lines, the good one with number 1 and the refused one with number 3.
    b.Add(102, "2,1,3");
    b.Add(100, "0.,0.,0.,20000000.,0.,0.,1.");
    StoreHandle store = ReadIGES(b.Build());
    EXPECT_EQ(store->GetStatus(), igesFinished);
    EXPECT_EQ(store->Tallies().at(110).read, 1u);
    EXPECT_EQ(store->Tallies().at(110).refused, 1u);
    const auto contours = RecordsOf<IfContourIGES>(*store);
    ASSERT_EQ(contours.size(), 1u);
    // The reference to the refused line is left out of the list.
    EXPECT_EQ(contours[0]->GetDECount(), 1);
    // A value beyond 1.0e7 fails its reader without a status: the entity keeps it.
    const auto arcs = RecordsOf<IfArcOrCircleIGES>(*store);
    ASSERT_EQ(arcs.size(), 1u);
    // The value is kept, and Y3 shows that the values behind it were read as well.
    EXPECT_EQ(arcs[0]->GetX2(), 2.0e7);
    EXPECT_EQ(arcs[0]->GetY3(), 1.0);
}

TEST(StoreIGES, ForwardReferencesAreReadOnceAndEnterTheTableFirst) {
    IGESFileBuilder b;
    // The contour stands before the lines it names, so they have to be read while the contour is
    // still being read.
    const int contour = b.Add(102, "2,3,5");
    b.Add(110, "0.,0.,0.,1.,0.,0.");
    b.Add(110, "1.,0.,0.,1.,1.,0.");
    StoreHandle store = ReadIGES(b.Build());
    EXPECT_EQ(contour, 1);
    // Each line is reached twice, through the contour and through its own entry, but is read and
    // counted once.
    EXPECT_EQ(store->Tallies().at(110).read, 2u);
    const auto contours = RecordsOf<IfContourIGES>(*store);
    const auto lines = RecordsOf<IfLineSegIGES>(*store);
    ASSERT_EQ(contours.size(), 1u);
    ASSERT_EQ(lines.size(), 2u);
    // The contour holds the same objects the store hands out, not copies of them.
    EXPECT_EQ(contours[0]->GetDE(0), dynamic_cast<IfBasicIGES*>(lines[0]));
    EXPECT_EQ(contours[0]->GetDE(1), dynamic_cast<IfBasicIGES*>(lines[1]));
}

TEST(StoreIGES, StepsReadAHundredEntriesEach) {
    IGESFileBuilder b;
    for (int i = 0; i < 250; ++i) b.Add(116, std::to_string(i) + ".,0.,0.,0");
    // The Global text is laid out in 72 columns a record, rounded up to whole records.
    const int globalRecords = int(b.global.size() + 71) / 72;
    StoreHandle store(new StoreIGES);
    store->AddRef();
    ASSERT_EQ(store->OpenBytes(b.Build()), 0);
    std::vector<int> results;
    double progress = 0.0;
    int result = 0;
    do {
        result = store->ReadStep();
        results.push_back(result);
        // Progress may stand still from one step to the next but must not go back.
        EXPECT_GE(store->GetProgress(), progress);
        progress = store->GetProgress();
    } while (result == 0 && results.size() < 100);
    // One step for each Global record, three for the 250 entries at a hundred a step (100, 100 and
    // 50), and one more.
    EXPECT_EQ(int(results.size()), 1 + globalRecords + 3);
    EXPECT_EQ(store->GetStatus(), igesFinished);
    EXPECT_EQ(progress, 100.0);
    EXPECT_EQ(store->Tallies().at(116).read, 250u);
}

TEST(StoreIGES, StoreFlags) {
    // A surface such as 128 makes a file more than wireframe. A 408 alone leaves it wireframe, but
    // together with a surface it counts as an assembly, while a 184 does so by itself. A file
    // whose one entity has no reader, such as 180, counts as wireframe.
    const struct {
        std::vector<int> types;
        bool wireframe, assembly, brep;
    } cases[] = {
        {{110, 100}, true, false, false},   {{108, 114}, true, false, false}, {{128}, false, false, false},
        {{408}, true, false, false},        {{128, 408}, false, true, false}, {{184}, false, true, false},
        {{502}, false, false, true},        {{106}, true, false, false},      {{180}, true, false, false},
    };
    // The shortest useful parameters for each type, so a case can be given as a list of type
    // numbers.
    const std::map<int, std::string> parameters = {
        {110, "0.,0.,0.,1.,0.,0."}, {100, "0.,0.,0.,1.,0.,0.,1."}, {108, "0.,0.,1.,0.,0,0.,0.,0.,0."},
        {114, "3,1,0,0,0.,1.,0.,1."}, {128, "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                                            "0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,1.,0.,0.,1.,0.,1."},
        {408, "0,0.,0.,0.,1."}, {184, "0"}, {502, "1,0.,0.,0."}, {106, "1,1,0.,0.,0."}, {180, "1.,0.,0.,0."}};
    for (const auto& c : cases) {
        IGESFileBuilder b;
        for (int type : c.types) b.Add(type, parameters.at(type));
        StoreHandle store = ReadIGES(b.Build());
        SCOPED_TRACE(testing::Message() << "first type " << c.types[0] << " of " << c.types.size());
        EXPECT_EQ(store->GetStatus(), igesFinished);
        EXPECT_EQ(store->IsWireframeOnly(), c.wireframe);
        EXPECT_EQ(store->HasAssembly(), c.assembly);
        EXPECT_EQ(store->HasBRep(), c.brep);
    }
}

TEST(StoreIGES, ParameterLayouts) {
    IGESFileBuilder b;
    // One pair list with two points at the common height 5: (1, 2) and (3, 4). It has Y values but
    // no Z list.
    b.Add(106, "1,2,5.,1.,2.,3.,4.", 11);
    b.Add(106, "4,1,1.,2.");
    // Two segments need three break points, 0, 1 and 2. Each segment then has twelve coefficients,
    // four for each of X, Y and Z. The end values start with 91, and the list may stop before all
    // of them are given.
    b.Add(112, "3,1,3,2,0.,1.,2.,"
               "1.,2.,3.,4.,5.,6.,7.,8.,9.,10.,11.,12.,"
               "13.,14.,15.,16.,17.,18.,19.,20.,21.,22.,23.,24.,91.,92.,93.");
    b.Add(408, "0,1.,2.,3.");
    // Differs from the one above in its last value, the scale. Left out, the scale reads as 1.
    b.Add(408, "0,1.,2.,3.,2.5");
    // Two strings with their own settings. The first has 3 characters and the position 5, 6, 7;
    // the font of the second is written as -7 and comes out as 7.
    b.Add(212, "2,3,1.,2.,0,0.,0.,0,1,5.,6.,7.,3HABC,2,1.,2.,-7,0.,0.,0,0,0.,0.,0.,2HDE");
    // One segment, so two points: the arrow head at (1, 2) and the end of the segment at (3, 4),
    // at the height 3.
    b.Add(214, "1,0.5,0.25,3.,1.,2.,3.,4.");
    b.Add(510, "0,3,1,0,0,0");
    // The pointers 1, 5 and 7 name entities that are read. Number 3 is the data refused for its IP
    // of 4 and would be missing from the list.
    b.Add(308, "1,4HNAME,3,1,5,7");
    StoreHandle store = ReadIGES(b.Build());
    ASSERT_EQ(store->GetStatus(), igesFinished);
    const auto copious = RecordsOf<IfCopiousDataIGES>(*store);
    ASSERT_EQ(copious.size(), 1u); // IP 4 is left out
    EXPECT_EQ(copious[0]->GetZT(), 5.0);
    EXPECT_EQ(copious[0]->GetYCount(), 2);
    EXPECT_EQ(copious[0]->GetY(1), 4.0);
    EXPECT_EQ(copious[0]->GetZCount(), 0);
    const auto splines = RecordsOf<IfSplineIGES>(*store);
    ASSERT_EQ(splines.size(), 1u);
    EXPECT_EQ(splines[0]->GetTCount(), 3);
    EXPECT_EQ(splines[0]->GetAXCount(), 2);
    EXPECT_EQ(splines[0]->GetBX(0), 2.0);
    EXPECT_EQ(splines[0]->GetAY(0), 5.0);
    // Coefficient 24 is the last one of the second segment, so both segments were read in full.
    EXPECT_EQ(splines[0]->GetDZ(1), 24.0);
    EXPECT_EQ(splines[0]->GetTPX0(), 91.0);
    EXPECT_EQ(splines[0]->GetTPX1(), 92.0);
    const auto instances = RecordsOf<IfSingularSubfigureInstanceIGES>(*store);
    ASSERT_EQ(instances.size(), 2u);
    EXPECT_EQ(instances[0]->GetS(), 1.0);
    EXPECT_EQ(instances[1]->GetS(), 2.5);
    EXPECT_EQ(instances[1]->GetZ(), 3.0);
    const auto texts = RecordsOf<IfTextIGES>(*store);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetTEXTCount(), 2);
    EXPECT_STREQ(texts[0]->GetTEXT(0), "ABC");
    EXPECT_STREQ(texts[0]->GetTEXT(1), "DE");
    EXPECT_EQ(texts[0]->GetVH(0), 1);
    EXPECT_EQ(texts[0]->GetFC(1), 7);
    EXPECT_EQ(texts[0]->GetZS(0), 7.0);
    const auto leaders = RecordsOf<IfLeaderIGES>(*store);
    ASSERT_EQ(leaders.size(), 1u);
    EXPECT_EQ(leaders[0]->GetXCount(), 2);
    EXPECT_EQ(leaders[0]->GetY(1), 4.0);
    const auto faces = RecordsOf<IfFaceIGES>(*store);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0]->GetOF(), 1);
    const auto subfigures = RecordsOf<IfSubfigureIGES>(*store);
    ASSERT_EQ(subfigures.size(), 1u);
    EXPECT_STREQ(subfigures[0]->GetNAME(), "NAME");
    EXPECT_EQ(subfigures[0]->GetDECount(), 3);
}

// Malformed files: each ends at once, under the sanitizers, with the entity or the reading refused.

TEST(StoreIGESMalformed, FilesEndingEarlyEnd) {
    const IGESFileBuilder b = Curves();
    const std::string file = b.Build();
    // The byte where the directory section starts. The three entities take six directory records,
    // so the parameter data starts at firstD + 6 * 81.
    const std::size_t firstD = std::size_t(FirstDirectoryRecord(b)) * 81;
    const struct {
        std::string bytes;
        std::int32_t status;
    } cases[] = {
        // Torn inside the directory entries: no Parameter Data at all.
        {file.substr(0, firstD + 5 * 81 + 40), igesBadIndex},
        // An entry missing its second line before the Parameter Data: fewer than counted.
        {file.substr(0, firstD + 5 * 81) + file.substr(firstD + 6 * 81), igesCountsDisagree},
        // Torn inside the Parameter Data: the file is refused, not read as the entities left.
        {file.substr(0, firstD + 8 * 81 + 30), igesCutShort},
        // Torn in the middle of a record with no line ends at all.
        {Curves().Build("").substr(0, firstD / 81 * 80 + 7 * 80 + 50), igesCutShort},
    };
    for (const auto& c : cases) {
        int steps = 0;
        StoreHandle store = ReadIGES(c.bytes, &steps, 1000);
        // Reaching the cap would mean that the reading did not end by itself.
        EXPECT_LT(steps, 1000);
        EXPECT_EQ(store->GetStatus(), c.status);
    }
}

TEST(StoreIGESMalformed, PointersOutsideTheirSectionAreNotFound) {
    IGESFileBuilder b;
    b.Add(110, "0.,0.,0.,1.,0.,0.");
    // Beyond the file, negative, on a second directory line, on a parameter line, at zero.
    b.Add(102, "6,999999,-3,2,1,0,2147483647");
    // The matrix pointer 999 leads nowhere. The line is still read and simply has no matrix.
    b.Add(110, "0.,0.,0.,1.,0.,0.", 0, 999);
    // (Parameter data pointed at beyond its section refuses the whole file: see
    // CutFilesAndFilesMissingDataAreRefused.)
    b.Add(110, "0.,0.,0.,1.,0.,0.");
    // An entry without a parameter pointer is refused by itself, unlike one that points past the
    // section.
    b.entities.back().parameterData = 0;
    b.Add(110, "0.,0.,0.,1.,0.,0.");
    // A line count far too large does not matter here: the line is still read.
    b.entities.back().lineCount = 1000;
    StoreHandle store = ReadIGES(b.Build());
    EXPECT_EQ(store->GetStatus(), igesFinished);
    const auto contours = RecordsOf<IfContourIGES>(*store);
    ASSERT_EQ(contours.size(), 1u);
    // Of the six pointers just the 1 names an entity, and the other five are left out.
    ASSERT_EQ(contours[0]->GetDECount(), 1);
    EXPECT_EQ(GetEntityType(contours[0]->GetDE(0)), 110);
    const auto lines = RecordsOf<LineSegIGES_RW>(*store);
    ASSERT_EQ(lines.size(), 3u); // the one with no parameter pointer is refused
    EXPECT_EQ(lines[1]->GetMatrix(), nullptr);
    EXPECT_EQ(store->Tallies().at(110).refused, 1u);
}

TEST(StoreIGESMalformed, ReferenceCyclesEnd) {
    IGESFileBuilder b;
    b.Add(102, "2,1,3"); // itself and the next
    b.Add(102, "1,1");   // back to the first
    b.Add(124, "1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.", 0, 5); // its own matrix
    // An entity still being read is not followed again. The reference to it is dropped, which ends
    // the cycle, and each entity is still read once.
    StoreHandle store = ReadIGES(b.Build());
    EXPECT_EQ(store->GetStatus(), igesFinished);
    const auto contours = RecordsOf<IfContourIGES>(*store);
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_EQ(contours[0]->GetDECount(), 1); // the second; itself was still being read
    EXPECT_EQ(contours[1]->GetDECount(), 0); // the first was still being read
    const auto matrices = RecordsOf<TransformMatrixIGES_RW>(*store);
    ASSERT_EQ(matrices.size(), 1u);
    EXPECT_EQ(matrices[0]->GetMatrix(), nullptr);
}

TEST(StoreIGESMalformed, LongReferenceChainsAreCutAtTheDepthLimit) {
    IGESFileBuilder b;
    // Three times the limit, so following the chain from its first entity must run into the limit.
    const int length = 3 * StoreIGES::maxDepth;
    // Entity i has sequence number 2 * i + 1 and names the next one, 2 * i + 3. The last one has
    // an empty list.
    for (int i = 0; i < length; ++i) b.Add(102, i + 1 < length ? "1," + std::to_string(2 * i + 3) : "0");
    StoreHandle store = ReadIGES(b.Build());
    EXPECT_EQ(store->GetStatus(), igesFinished);
    // A cut loses a reference and no entity: what was not followed is read later through its own
    // directory entry.
    EXPECT_EQ(store->Tallies().at(102).read, unsigned(length));
    const auto contours = RecordsOf<IfContourIGES>(*store);
    int cut = 0;
    // The last contour is empty by design and is left out. Any other contour without members had
    // its reference cut.
    for (std::size_t i = 0; i + 1 < contours.size(); ++i) cut += contours[i]->GetDECount() == 0;
    EXPECT_GE(cut, 1);
    EXPECT_LE(cut, 3);
}

TEST(StoreIGESMalformed, CountsBeyondTheDataAreRefused) {
    // Each case promises more values than it gives, or a negative number of them. In "1,-5" for
    // 126 the knots would number 1 - 5 + 2 = -2, and the points of the 128 would not fit in 32
    // bits. Such a count has to be refused before it is used as a size.
    const struct {
        int type;
        const char* parameters;
    } cases[] = {
        {102, "5,1,1"},
        {102, "-1"},
        {126, "1000000,3,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,1.,1.,0.,1.,0.,0.,1."},
        {126, "1,-5,0,0,1,0,0.,1."},
        {128, "2000000000,2000000000,1,1,0,0,1,0,0,0.,1."},
        {114, "3,1,100000,100000,0.,1.,0.,1."},
        {114, "3,1,-1,0,0.,1."},
        {112, "3,1,3,100000000,0.,1."},
        {106, "2,1000000000,0.,0.,0."},
        {212, "300000000,1"},
        {214, "2147483647,1.,1.,0.,0.,0."},
        {184, "1000,1"},
        {186, "0,1,1000,1"},
        {308, "0,1HA,99999"},
        {402, "1000000"},
        {502, "100000,0.,0.,0."},
        {504, "1000,0,0,1,0,1"},
        {508, "1,0,0,1,1,500000000,0,0"},
        {510, "0,9999,1,0"},
        {514, "100,0,1"},
        {144, "0,1,1000000,0"},
        {230, "0,0,0.,0.,0.,0.,0.,1000"},
    };
    for (const auto& c : cases) {
        IGESFileBuilder b;
        b.Add(c.type, c.parameters);
        StoreHandle store = ReadIGES(b.Build());
        SCOPED_TRACE(testing::Message() << c.type << "," << c.parameters);
        // A wrong count costs the entity and not the file, so the reading itself finishes.
        EXPECT_EQ(store->GetStatus(), igesFinished);
        EXPECT_EQ(store->Tallies().at(c.type).refused, 1u);
    }
}

TEST(StoreIGESMalformed, UnresolvedPointersKeepTheirPlaceInCompanionLists) {
    IGESFileBuilder b;
    const int line = b.Add(110, "0.,0.,0.,1.,0.,0.");
    const int matrix = b.Add(124, "1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.");
    // Three items and then their three matrices. The second item points at nothing, but its place
    // is kept, so the matrix behind it still belongs to item 1. A composite curve, which has no
    // companion list, drops such a pointer instead.
    b.Add(184, "3," + std::to_string(line) + ",999," + std::to_string(line) + ",0," + std::to_string(matrix) + ",0");
    const int vertices = b.Add(502, "2,0.,0.,0.,1.,0.,0.");
    // The first edge has no curve that can be found, and the second has 0 for its end vertex list.
    // Both places stay as null, so curves, lists and indices keep the same numbering.
    b.Add(504, "2,77," + std::to_string(vertices) + ",1," + std::to_string(vertices) + ",2," + std::to_string(line) +
                   "," + std::to_string(vertices) + ",2,0,1");
    // The first face is not found. The flag of the second, 0, still has to be at index 1.
    b.Add(514, "2,77,1," + std::to_string(line) + ",0");
    StoreHandle store = ReadIGES(b.Build());
    ASSERT_EQ(store->GetStatus(), igesFinished);
    const auto assemblies = RecordsOf<IfSolidAssemblyIGES>(*store);
    ASSERT_EQ(assemblies.size(), 1u);
    ASSERT_EQ(assemblies[0]->GetItemCount(), 3);
    ASSERT_EQ(assemblies[0]->GetItemMatrixCount(), 3);
    EXPECT_EQ(assemblies[0]->GetItem(1), nullptr);
    EXPECT_NE(assemblies[0]->GetItem(2), nullptr);
    EXPECT_EQ(assemblies[0]->GetItemMatrix(0), nullptr);
    EXPECT_EQ(GetEntityType(assemblies[0]->GetItemMatrix(1)), 124);
    const auto edges = RecordsOf<IfEdgeListIGES>(*store);
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0]->GetCURVCount(), 2);
    EXPECT_EQ(edges[0]->GetCURV(0), nullptr);
    EXPECT_EQ(GetEntityType(edges[0]->GetCURV(1)), 110);
    EXPECT_EQ(edges[0]->GetTVCount(), 2);
    EXPECT_EQ(edges[0]->GetTVP(1), nullptr);
    // The index of the end vertex is kept even though its list is null.
    EXPECT_EQ(edges[0]->GetTV(1), 1);
    const auto shells = RecordsOf<IfShellIGES>(*store);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0]->GetFACECount(), 2);
    EXPECT_EQ(shells[0]->GetFACE(0), nullptr);
    EXPECT_EQ(shells[0]->GetOF(1), 0);
}

} // namespace

namespace {

TEST(IGESReport, ListsTheGlobalSectionAndTheEntitiesPerType) {
    IGESFileBuilder b = Curves();
    b.Add(110, "0.,0.,0.,1.2.3,1.,1.");
    b.Add(180, "1.,0.,0.,0.");
    // The report reads from a path, so the built bytes are written to a file first.
    const std::string path = testing::TempDir() + "velmar_report.igs";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is read.
    std::ofstream(path, std::ios::binary) << b.Build();
    std::string report;
    EXPECT_TRUE(DescribeIGES(path, report));
    EXPECT_NE(report.find("product id             test\n"), std::string::npos) << report;
    // The columns are the entities read and the entities refused: of the two lines, one is good
    // and one malformed.
    EXPECT_NE(report.find("   110  LineSeg                             1        1\n"), std::string::npos) << report;
    // A type without a reader is still listed, and its entities count as refused.
    EXPECT_NE(report.find("   180  (not read)                          0        1\n"), std::string::npos) << report;
    // With the file gone, the second call shows what is reported when it cannot be opened: false,
    // and a text that names the status.
    std::remove(path.c_str());
    // Emptied so that the search below cannot find text from the first report.
    report.clear();
    EXPECT_FALSE(DescribeIGES(path, report));
    EXPECT_NE(report.find("reading stopped with status"), std::string::npos);
}

} // namespace
