#include "FrameFixture.h"

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/frame/GConverter.h"
#include "solidport/frame/RecordArena.h"

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>

namespace {

using Trace = std::vector<std::string>;

// A record of the test format: one line "rec <kind>" in the file. Kinds: "plain", "bad" (logs a
// problem when built), "solid" (builds a box lump), "parent" (makes two more records on export).
class TestRecord : public PseudoObj {
public:
    TestRecord(Trace& trace, std::string kind) : trace_(trace), kind_(std::move(kind)) {}
    void CreateFromModel(GConverter& c) override {
        trace_.push_back("CreateFromModel " + kind_);
        if (kind_ == "parent")
            for (int i = 0; i < 2; ++i) c.records.Add(new TestRecord(trace_, "plain"));
    }
    void WriteRecordName(GConverter& c) override {
        trace_.push_back("WriteRecordName");
        *c.dataStream << "rec ";
    }
    void WriteRecordData(GConverter& c) override {
        trace_.push_back("WriteRecordData");
        *c.dataStream << kind_;
    }
    void CreateModel(GConverter& c) override {
        trace_.push_back("CreateModel " + kind_);
        if (kind_ == "bad") c.LogLine("bad record");
        if (kind_ == "solid") {
            MbSolid* box = CreateBoxSolid(MbPlacement3D(), 1, 2, 3);
            c.lumps->Add(MbLump(nullptr, AddRefItem(box), MbMatrix3D()));
        }
    }

private:
    Trace& trace_;
    std::string kind_;
};

class TestConverter : public GConverter {
public:
    using GConverter::GConverter;
    // The converter of a further part.
    explicit TestConverter(TestConverter& parent) : GConverter(static_cast<GConverter&>(parent)) {}

    std::string GetCaption(bool writing) override { return writing ? "write" : "read"; }
    void CollectObjects() override {
        trace.push_back("CollectObjects");
        for (std::uint32_t i = 0; i < lumps->count; ++i) records.Add(new TestRecord(trace, "parent"));
    }
    void WriteHeader() override {
        trace.push_back("WriteHeader");
        *dataStream << "HEAD\n";
    }
    void BeginRecord() override { trace.push_back("BeginRecord"); }
    void EndRecord() override {
        trace.push_back("EndRecord");
        *dataStream << '\n';
    }
    void WriteTrailer() override {
        trace.push_back("WriteTrailer");
        *dataStream << "END\n";
    }
    bool ReadHeader() override {
        trace.push_back("ReadHeader");
        std::string line;
        return std::getline(*dataStream >> std::ws, line) && line == "HEAD";
    }
    // Lines: "rec KIND", "warn" (a problem found while reading), "PART" (the rest of the file is
    // a further part, read by a nested converter), "END".
    bool ReadRecords() override {
        trace.push_back("ReadRecords");
        std::string word, kind;
        while (*dataStream >> word) {
            if (word == "warn") {
                LogLine("warning");
            } else if (word == "PART") {
                child = new TestConverter(*this);
                child->Import(fileNameSource, nullptr);
                return true;
            } else if (word != "rec" || !(*dataStream >> kind)) {
                break;
            } else {
                records.Add(new TestRecord(trace, kind));
            }
            position = static_cast<std::int32_t>(dataStream->tellg());
            if (!StepProgress(position)) return false;
        }
        return word == "END";
    }

    Trace trace;
};

// One solid placed once, the caller's model of an export.
struct Model {
    Model() {
        lumps.Add(MbLump(nullptr, AddRefItem(CreateBoxSolid(MbPlacement3D(), 1, 1, 1)), MbMatrix3D()));
    }
    ~Model() {
        for (std::uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
    }
    SArray<MbLump> lumps;
};

class FrameDrivers : public TempFolderTest {
protected:
    bool Export(const std::string& path, TestProgress* progress, Trace* trace = nullptr) {
        FileStream data, log;
        TestConverter converter(model_.lumps, data, log, progress);
        FileNameSource source(path);
        const bool result = converter.Export(&source, nullptr);
        if (trace) *trace = converter.trace;
        return result;
    }
    bool Import(const std::string& path, TestProgress* progress, SArray<MbLump>& lumps,
                Trace* trace = nullptr) {
        FileStream data, log;
        TestConverter converter(lumps, data, log, progress);
        FileNameSource source(path);
        const bool result = converter.Import(&source, nullptr);
        if (trace) *trace = converter.trace;
        return result;
    }
    void WriteData(const std::string& name, const std::string& text) {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    static void Release(SArray<MbLump>& lumps) {
        for (std::uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
        lumps.count = 0;
    }

    Model model_;
};

TEST_F(FrameDrivers, ExportCallsInOrderAndWritesEveryRecord) {
    TestProgress progress;
    Trace trace;
    ASSERT_TRUE(Export(Path("m.tst"), &progress, &trace));
    const Trace expected = {"CollectObjects",
                            "CreateFromModel parent",
                            "CreateFromModel plain",
                            "CreateFromModel plain",
                            "WriteHeader",
                            "BeginRecord",
                            "WriteRecordName",
                            "WriteRecordData",
                            "EndRecord",
                            "BeginRecord",
                            "WriteRecordName",
                            "WriteRecordData",
                            "EndRecord",
                            "BeginRecord",
                            "WriteRecordName",
                            "WriteRecordData",
                            "EndRecord",
                            "WriteTrailer"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(Read(Path("m.tst")), "HEAD\r\nrec parent\r\nrec plain\r\nrec plain\r\nEND\r\n");
    ASSERT_EQ(progress.stages.size(), 1u);
    EXPECT_EQ(progress.stages[0].range, 20);
    EXPECT_EQ(progress.stages[0].step, 5);
    EXPECT_EQ(progress.stages[0].text, "(null)");
    EXPECT_EQ(progress.calls.back(), "Finish");
    EXPECT_TRUE(BoxIds().empty());
}

TEST_F(FrameDrivers, EmptyModelWritesNoFile) {
    Release(model_.lumps);
    EXPECT_TRUE(Export(Path("m.tst"), nullptr));
    EXPECT_FALSE(std::filesystem::exists(Path("m.tst")));
}

TEST_F(FrameDrivers, ExportFailuresAnswerFalse) {
    // An output that cannot be opened.
    EXPECT_FALSE(Export(Path("missing/m.tst"), nullptr));
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{textOpenError});
    EXPECT_EQ(velmar::platform::RecordedMessageBoxes()[0].caption, "write");
    EXPECT_EQ(velmar::platform::RecordedMessageBoxes()[0].style, MB_ICONERROR);

    // A device that takes no data: the write fails when the file is closed, and the file goes.
    velmar::platform::ClearMessageBoxes();
    std::filesystem::create_symlink("/dev/full", Path("full.tst"));
    EXPECT_FALSE(Export(Path("full.tst"), nullptr));
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{textWriteError});
    EXPECT_FALSE(std::filesystem::is_symlink(Path("full.tst")));
}

TEST_F(FrameDrivers, CancelWhileWritingDeletesTheFile) {
    // One solid makes three records and a single step, at the last record; thirty make several.
    for (int solids : {1, 30}) {
        while (model_.lumps.count < std::uint32_t(solids))
            model_.lumps.Add(model_.lumps[0]), model_.lumps[0].solid->AddRef();
        TestProgress progress;
        progress.cancelAt = 1;
        Trace trace;
        EXPECT_TRUE(Export(Path("m.tst"), &progress, &trace));
        EXPECT_TRUE(progress.cancelled);
        EXPECT_FALSE(std::filesystem::exists(Path("m.tst")));
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "WriteTrailer"), 0);
        EXPECT_TRUE(BoxIds().empty());
    }
}

TEST_F(FrameDrivers, ImportBuildsFromLastToFirstWithTwoProgressStages) {
    WriteData("m.tst", "HEAD\r\nrec plain\r\nrec solid\r\nEND\r\n");
    SArray<MbLump> lumps;
    TestProgress progress;
    Trace trace;
    EXPECT_TRUE(Import(Path("m.tst"), &progress, lumps, &trace));
    const Trace expected = {"ReadHeader", "ReadRecords", "CreateModel solid", "CreateModel plain"};
    EXPECT_EQ(trace, expected);
    ASSERT_EQ(lumps.count, 1u);
    ASSERT_EQ(progress.stages.size(), 2u);
    EXPECT_EQ(progress.stages[0].range, 100);
    EXPECT_EQ(progress.stages[0].text, SolidportText(textParsing));
    EXPECT_EQ(progress.stages[1].range, 100);
    EXPECT_EQ(progress.stages[1].text, SolidportText(textBuilding));
    EXPECT_GE(progress.steps, 30);
    EXPECT_EQ(progress.calls.back(), "Finish");
    EXPECT_FALSE(std::filesystem::exists(Path("m.log")));
    Release(lumps);
}

TEST_F(FrameDrivers, BuildProgressMakesAboutBuildStepsSteps) {
    std::string text = "HEAD\n";
    for (int i = 0; i < 1000; ++i) text += "rec plain\n";
    WriteData("m.tst", text + "rec solid\nEND\n");
    SArray<MbLump> lumps;
    TestProgress progress;
    ASSERT_TRUE(Import(Path("m.tst"), &progress, lumps));
    ASSERT_EQ(progress.stages.size(), 2u);
    // About 30 steps of reading; then 30 at once and about 70 while building.
    EXPECT_NEAR(progress.stages[0].steps, 30, 2);
    EXPECT_NEAR(progress.stages[1].steps, 30 + 70, 6);
    Release(lumps);
}

TEST_F(FrameDrivers, ProblemsGoToTheLogAndMakeTheImportFalse) {
    WriteData("m.tst", "HEAD\nrec bad\nrec solid\nEND\n");
    SArray<MbLump> lumps;
    EXPECT_FALSE(Import(Path("m.tst"), nullptr, lumps));
    std::string title = SolidportText(textLogTitle);
    title.replace(title.find("%s"), 2, Path("m.tst"));
    std::string expected;
    for (char c : title + "bad record\n") expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(Read(Path("m.log")), expected);
    EXPECT_EQ(lumps.count, 1u);
    Release(lumps);
}

TEST_F(FrameDrivers, ImportWithoutSolidsLogsIt) {
    WriteData("m.tst", "HEAD\nrec plain\nEND\n");
    SArray<MbLump> lumps;
    EXPECT_FALSE(Import(Path("m.tst"), nullptr, lumps));
    EXPECT_NE(Read(Path("m.log")).find(SolidportText(textNoSolids) + "\r\n"), std::string::npos);
}

TEST_F(FrameDrivers, AProblemFailsTheImportEvenWhenTheLogCannotBeMade) {
    WriteData("m.tst", "HEAD\nrec bad\nrec solid\nEND\n");
    std::filesystem::create_directory(Path("m.log"));
    SArray<MbLump> lumps;
    EXPECT_FALSE(Import(Path("m.tst"), nullptr, lumps));
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{textOpenError});
    EXPECT_EQ(velmar::platform::RecordedMessageBoxes()[0].caption, "read");
    Release(lumps);
}

TEST_F(FrameDrivers, MissingOrUnreadableInputAnswersFalse) {
    for (const std::string& path : {Path("none.tst"), dir_.string()}) {
        velmar::platform::ClearMessageBoxes();
        SArray<MbLump> lumps;
        lumps.Add(MbLump()); // the caller's list is emptied
        EXPECT_FALSE(Import(path, nullptr, lumps));
        EXPECT_EQ(lumps.count, 0u);
        EXPECT_EQ(BoxIds(), std::vector<unsigned>{textOpenError});
    }
}

TEST_F(FrameDrivers, ImportIntoAFilledListGivesBackTheSolidsItDrops) {
    // The caller's list holds a solid the caller also keeps: the import empties the list and gives
    // back the list's reference, whether the file is read or cannot be opened.
    WriteData("m.tst", "HEAD\nrec solid\nEND\n");
    for (const std::string& path : {Path("m.tst"), Path("none.tst")}) {
        SCOPED_TRACE(path);
        MbRef<MbSolid> kept(CreateBoxSolid(MbPlacement3D(), 2, 2, 2));
        SArray<MbLump> lumps;
        lumps.Add(MbLump(nullptr, AddRefItem(kept.get()), MbMatrix3D()));
        ASSERT_EQ(kept->GetUseCount(), 2u);
        Import(path, nullptr, lumps);
        EXPECT_EQ(kept->GetUseCount(), 1u);
        for (std::uint32_t i = 0; i < lumps.count; ++i) EXPECT_NE(lumps[i].solid, kept.get());
        Release(lumps);
    }
}

TEST_F(FrameDrivers, RefusedHeaderClosesTheLogAndAnswersFalse) {
    WriteData("m.tst", "HEAD\nrec bad\nrec solid\nnonsense\n");
    SArray<MbLump> lumps;
    EXPECT_FALSE(Import(Path("m.tst"), nullptr, lumps));
    WriteData("n.tst", "HEADER?\n");
    EXPECT_FALSE(Import(Path("n.tst"), nullptr, lumps));
    EXPECT_FALSE(std::filesystem::exists(Path("n.log")));
}

TEST_F(FrameDrivers, CancelInEachImportPhaseReleasesSolidsAndDeletesTheLog) {
    std::string text = "HEAD\n";
    for (int i = 0; i < 200; ++i) text += i % 2 ? "rec solid\n" : "rec bad\n";
    WriteData("m.tst", text + "END\n");
    // A run to the end tells how many steps each phase makes.
    SArray<MbLump> lumps;
    TestProgress full;
    ASSERT_FALSE(Import(Path("m.tst"), &full, lumps));
    ASSERT_EQ(lumps.count, 100u);
    Release(lumps);
    const int read = full.stages[0].stepCalls, all = full.stepCalls;
    ASSERT_GT(read, 1);
    ASSERT_GT(all - read, 3);
    // Cancel while reading, at the start of building, halfway through it and at its last step.
    for (int cancelAt : {1, read + 1, read + (all - read) / 2, all}) {
        std::filesystem::remove(Path("m.log"));
        TestProgress progress;
        progress.cancelAt = cancelAt;
        EXPECT_TRUE(Import(Path("m.tst"), &progress, lumps)) << cancelAt;
        EXPECT_EQ(lumps.count, 0u) << cancelAt;
        EXPECT_FALSE(std::filesystem::exists(Path("m.log"))) << cancelAt;
        EXPECT_TRUE(BoxIds().empty());
    }
}

TEST_F(FrameDrivers, NestedPartsShareStreamsLumpsAndLog) {
    // The second part's solid comes into the same list; the first part's reading problem stays in
    // the log when the third part's header meets the end of the data.
    WriteData("m.tst", "HEAD\nwarn\nrec bad\nPART\nHEAD\nrec solid\nPART\n");
    SArray<MbLump> lumps;
    TestProgress progress;
    EXPECT_FALSE(Import(Path("m.tst"), &progress, lumps));
    EXPECT_EQ(lumps.count, 1u);
    const std::string log = Read(Path("m.log"));
    EXPECT_NE(log.find("warning\r\nbad record\r\n"), std::string::npos) << log;
    EXPECT_EQ(progress.calls.back(), "Finish");
    Release(lumps);
}

TEST(FrameLogName, FromTheFileNameOnly) {
    const struct {
        const char* data;
        const char* log;
    } cases[] = {
        {"model.sat", "model.log"},           {"/dir/model.sat", "/dir/model.log"},
        {"/a.b/model", "/a.b/model.log"},     {"/a.b/model.x.sat", "/a.b/model.x.log"},
        {"/d/model.log", "/d/model.log.log"}, {"", ""},
        {"/d/.hidden", "/d/.hidden.log"},     {"model.", "model.log"},
    };
    for (const auto& c : cases) {
        SArray<MbLump> lumps;
        FileStream data, log;
        TestConverter converter(lumps, data, log, nullptr);
        FileNameSource source(c.data);
        converter.fileNameSource = &source;
        EXPECT_EQ(converter.GetLogName(), c.log) << c.data;
    }
}

TEST(FrameMaps, FindAddAndRemoveByUnsignedKey) {
    SArray<MbLump> lumps;
    FileStream data, log;
    TestConverter converter(lumps, data, log, nullptr);
    EXPECT_EQ(converter.FindModelObject(BinaryObj::Key(5)), -1);
    int a = 0, b = 0;
    EXPECT_TRUE(converter.AddModelObject(&a, 10));
    EXPECT_TRUE(converter.AddModelObject(&b, 11));
    EXPECT_FALSE(converter.AddModelObject(&a, 12));
    EXPECT_EQ(converter.FindModelObject(&a), 10);
    EXPECT_EQ(converter.FindModelObject(&a, true), 10);
    EXPECT_EQ(converter.FindModelObject(&a), -1);
    EXPECT_EQ(converter.FindModelObject(&b), 11);

    const BinaryObj::Key high = static_cast<BinaryObj::Key>(-1); // negative as a signed number
    EXPECT_TRUE(converter.AddFileObject(high, 7));
    EXPECT_TRUE(converter.AddFileObject(1, 8));
    EXPECT_EQ(converter.fileObjects.SortedPairs().front().key, 1u);
    EXPECT_EQ(converter.FindFileObject(high), 7);
    EXPECT_EQ(converter.FindModelObject(high), -1);
}

// Keys that crowd into few slots (addresses a page apart, small numbers, neighbouring objects across
// the edge of a 16 MB region) added, found and removed in a mixed order, checked against an ordered
// map after every step, with slots spread by the whole key and with neighbours kept near, the
// choice switched halfway with the pairs in place: a removal must never hide a key stored behind it.
TEST(FrameMaps, ManyKeysAddedAndRemovedAgreeWithAnOrderedMap) {
    for (const bool nearFirst : {false, true}) {
        SCOPED_TRACE(nearFirst ? "neighbours near first" : "spread first");
        ObjectMap map;
        map.KeepNeighboursNear(nearFirst);
        std::map<BinaryObj::Key, std::int32_t> expected;
        std::uint64_t seed = 12345;
        auto next = [&seed] { return seed = seed * 6364136223846793005ull + 1442695040888963407ull; };
        constexpr int steps = 60000;
        for (int step = 0; step < steps; ++step) {
            if (step == steps / 2) map.KeepNeighboursNear(!nearFirst);
            const std::uint64_t r = next() >> 33;
            const BinaryObj::Key key = r % 3 == 0   ? BinaryObj::Key(r % 997)
                                       : r % 3 == 1 ? BinaryObj::Key(0x10000 + (r % 3001) * 4096)
                                                    : BinaryObj::Key(0x7f0000ff0000ull + (r % 5003) * 16);
            const std::int32_t value = std::int32_t(step);
            if (r % 5 < 3) {
                const bool added = expected.emplace(key, value).second;
                ASSERT_EQ(map.Add(key, value), added) << step;
            } else {
                const auto found = expected.find(key);
                const bool remove = r % 5 == 4;
                ASSERT_EQ(map.Find(key, remove), found == expected.end() ? -1 : found->second) << step;
                if (remove && found != expected.end()) expected.erase(found);
            }
            ASSERT_EQ(map.Count(), expected.size());
        }
        const std::vector<BinaryObj> pairs = map.SortedPairs();
        ASSERT_EQ(pairs.size(), expected.size());
        auto it = expected.begin();
        for (const BinaryObj& pair : pairs) {
            EXPECT_EQ(pair.key, it->first);
            EXPECT_EQ(pair.value, it->second);
            ++it;
        }
        for (const auto& [key, value] : expected) EXPECT_EQ(map.Find(key), value);
        map.Clear();
        EXPECT_EQ(map.Count(), 0u);
        for (const auto& pair : expected) EXPECT_EQ(map.Find(pair.first), -1);
    }
}

// A table large enough to move from the heap into mapped memory keeps every pair through each
// growth, and after a clear starts empty in the same storage.
TEST(FrameMaps, LargeMapKeepsEveryPairThroughGrowthAndClear) {
    ObjectMap map;
    constexpr std::int32_t n = 600000;
    const auto key = [](std::int32_t i) { return BinaryObj::Key(0x7f0000000000ull + std::uint64_t(i) * 48); };
    for (std::int32_t i = 0; i < n; ++i) ASSERT_TRUE(map.Add(key(i), i)) << i;
    EXPECT_FALSE(map.Add(key(n / 2), -5));
    ASSERT_EQ(map.Count(), std::uint32_t(n));
    for (std::int32_t i = 0; i < n; i += 7) ASSERT_EQ(map.Find(key(i)), i) << i;
    const std::vector<BinaryObj> pairs = map.SortedPairs();
    ASSERT_EQ(pairs.size(), std::size_t(n));
    for (std::int32_t i = 0; i < n; ++i) ASSERT_EQ(pairs[std::size_t(i)].value, i) << i;
    map.Clear();
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(map.Find(key(1)), -1);
    EXPECT_TRUE(map.Add(key(1), 3));
    EXPECT_EQ(map.Find(key(1), true), 3);
    EXPECT_EQ(map.Count(), 0u);
}

// A table reserved ahead (one large enough to be mapped, and one on the heap) takes the pairs it was
// sized for and more beyond them; a reserve on a filled table keeps its pairs.
TEST(FrameMaps, ReservedMapTakesItsPairsAndMore) {
    for (const std::uint32_t reserved : {300000u, 1000u}) {
        ObjectMap map;
        map.Reserve(reserved);
        const std::uint32_t n = reserved + reserved / 2;
        const auto key = [](std::uint32_t i) {
            return BinaryObj::Key(0x5a0000000000ull + std::uint64_t(i) * 40);
        };
        for (std::uint32_t i = 0; i < n; ++i) {
            ASSERT_TRUE(map.Add(key(i), std::int32_t(i))) << i;
            if (i == reserved / 3) map.Reserve(reserved);
        }
        EXPECT_FALSE(map.Add(key(0), -3));
        ASSERT_EQ(map.Count(), n);
        for (std::uint32_t i = 0; i < n; ++i) ASSERT_EQ(map.Find(key(i)), std::int32_t(i)) << i;
        EXPECT_EQ(map.Find(key(n)), -1);
        EXPECT_EQ(map.Find(key(5), true), 5);
        EXPECT_EQ(map.Find(key(5)), -1);
    }
}

// Room reserved ahead is handed out to the records that follow, which stay intact until deleted.
TEST(FrameRecords, ReservedArenaHoldsTheRecordsThatFollow) {
    struct Point : PseudoObj {
        explicit Point(double v) : x(v), y(-v) {}
        double x, y;
    };
    RecordArena arena;
    arena.Reserve(std::size_t(3) << 20);
    std::vector<Point*> points;
    {
        const RecordArena::Scope scope(arena);
        for (int i = 0; i < 100000; ++i) points.push_back(new Point(i));
    }
    for (int i = 0; i < 100000; ++i) {
        ASSERT_EQ(points[std::size_t(i)]->x, i);
        ASSERT_EQ(points[std::size_t(i)]->y, -i);
    }
    for (Point* point : points) delete point;
}

// A record that tells its deletion by its value, and keeps something or nothing.
struct Counted : PseudoObj {
    Counted(int v, std::vector<int>& deleted_, bool keeps) : value(v), deleted(deleted_) {
        keepsNothing = !keeps;
    }
    ~Counted() override { deleted.push_back(value); }
    int value;
    std::vector<int>& deleted;
};

// Emptying the list deletes, in list order, every record but those that keep nothing and lie in
// blocks: those are dropped unread, and the blocks are handed out again from the start once the
// deleted ones are gone too. A record that keeps nothing but came from the heap is deleted.
TEST(FrameRecords, EmptyingTheListDropsRecordsThatKeepNothing) {
    RecordArena arena;
    RecordList list(0, 10, true);
    std::vector<int> deleted;
    const PseudoObj* first = nullptr;
    for (int round = 0; round < 2; ++round) {
        deleted.clear();
        std::vector<int> expected;
        for (int i = 0; i < 50; ++i) {
            // The second round keeps something in every record, on the places the first dropped.
            const bool keeps = round == 1 || i % 3 != 0;
            const bool fromHeap = i == 30;
            if (i == 20) list.Add(nullptr);
            if (keeps || fromHeap) expected.push_back(i);
            if (fromHeap) {
                list.Add(new Counted(i, deleted, keeps));
                continue;
            }
            const RecordArena::Scope scope(arena);
            list.Add(new Counted(i, deleted, keeps));
        }
        if (round == 0) first = list[0];
        EXPECT_EQ(list[0], first) << "round " << round;
        list.Clear();
        EXPECT_EQ(list.count, 0u);
        EXPECT_EQ(deleted, expected) << "round " << round;
    }
}

// The list beside a plain vector of the same values, changed alike; records come from the blocks.
struct MarkedList {
    RecordArena arena;
    RecordList list{0, 4, true};
    std::vector<int> model;
    std::vector<int> deleted;
    std::vector<int> keeping;
    int next = 0;

    Counted* Make(bool keeps) {
        const RecordArena::Scope scope(arena);
        if (keeps) keeping.push_back(next);
        return new Counted(next++, deleted, keeps);
    }
    void Add(bool keeps) {
        list.Add(Make(keeps));
        model.push_back(next - 1);
    }
    void Remove(std::uint32_t i) {
        list.RemoveAt(i, DeleteItem);
        model.erase(model.begin() + i);
    }
    void Take(std::uint32_t i) {
        delete list.RemoveAt(i, KeepItem);
        model.erase(model.begin() + i);
    }
    void Set(std::uint32_t i, bool keeps) {
        list.Set(i, Make(keeps));
        model[i] = next - 1;
    }
    void Shrink(std::uint32_t n) {
        list.SetSize(n, false);
        model.resize(n);
    }
};

// Removing, taking out, replacing, shrinking and adding again move or clear a record's mark with
// it: the list holds what a plain vector changed alike holds, emptying it deletes every record that
// keeps something exactly once and drops only records that keep nothing, and the blocks are handed
// out again from the start once none is left.
TEST(FrameRecords, MarksFollowRecordsThroughEveryChange) {
    const struct {
        const char* name;
        void (*change)(MarkedList&);
    } cases[] = {
        {"remove from the middle",
         [](MarkedList& l) {
             l.Remove(1);
             l.Remove(0);
             l.Remove(2);
         }},
        {"remove the last and add again",
         [](MarkedList& l) {
             l.Remove(5);
             l.Remove(4);
             l.Add(true);
             l.Add(false);
         }},
        {"take out and delete",
         [](MarkedList& l) {
             l.Take(2);
             l.Take(0);
             l.Add(true);
         }},
        {"replace",
         [](MarkedList& l) {
             l.Set(2, true);
             l.Set(3, false);
             l.Set(0, false);
         }},
        {"shrink and add again",
         [](MarkedList& l) {
             l.Shrink(3);
             l.Add(true);
             l.Add(true);
             l.Add(false);
         }},
        {"empty and add again",
         [](MarkedList& l) {
             l.Shrink(0);
             l.Add(true);
             l.Add(false);
             l.Add(true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MarkedList l;
        for (int i = 0; i < 6; ++i) l.Add(i % 2 == 1);
        const PseudoObj* first = l.list[0];
        c.change(l);
        ASSERT_EQ(l.list.count, l.model.size());
        for (std::uint32_t i = 0; i < l.list.count; ++i)
            EXPECT_EQ(static_cast<Counted*>(l.list[i])->value, l.model[i]) << i;
        l.list.Clear();
        for (int value = 0; value < l.next; ++value) {
            const auto times = std::count(l.deleted.begin(), l.deleted.end(), value);
            const bool keeps = std::count(l.keeping.begin(), l.keeping.end(), value) != 0;
            EXPECT_EQ(times, keeps ? 1 : times) << value;
            EXPECT_LE(times, 1) << value;
        }
        Counted* again = l.Make(true);
        EXPECT_EQ(again, first);
        delete again;
    }
}

TEST(FrameRecords, BaseRecordDoesNothing) {
    SArray<MbLump> lumps;
    FileStream data, log;
    TestConverter converter(lumps, data, log, nullptr);
    PseudoObj record;
    record.CreateFromModel(converter);
    record.WriteRecordName(converter);
    record.WriteRecordData(converter);
    record.CreateModel(converter);
    EXPECT_EQ(record.GetType(), -1);
    EXPECT_EQ(record.ownsModel, 0);
    EXPECT_EQ(converter.records.count, 0u);
    EXPECT_EQ(converter.GetCount(), 0);
    EXPECT_EQ(converter.MapIndex(5), 5);
    EXPECT_EQ(converter.BuildSteps(), 70);
}

// Records of an export come from the converter's blocks and others from the heap; deleted in any
// order each goes back where it came from, none overlaps another, and once every record of the
// blocks is gone they are handed out again from the start.
TEST(FrameRecords, RecordsFromBlocksAndHeapDieInAnyOrder) {
    struct Tagged : PseudoObj {
        explicit Tagged(int v) : value(v), text(std::to_string(v) + " of a record") {}
        int value;
        std::string text;
    };
    const auto intact = [](const Tagged* record, int v) {
        return record->value == v && record->text == std::to_string(v) + " of a record";
    };
    RecordArena arena;
    std::vector<Tagged*> records;
    const Tagged* first = nullptr;
    for (int round = 0; round < 2; ++round) {
        // Enough to fill several blocks, the last ones mapped in huge pages.
        constexpr int n = 300000;
        for (int i = 0; i < n; ++i) {
            if (i % 1000 == 999) {
                records.push_back(new Tagged(i));
                continue;
            }
            const RecordArena::Scope scope(arena);
            records.push_back(new Tagged(i));
        }
        if (round == 0) first = records[0];
        EXPECT_EQ(records[0], first) << "round " << round;
        for (int i = 0; i < n; i += 2) {
            ASSERT_TRUE(intact(records[std::size_t(i)], i)) << i;
            delete records[std::size_t(i)];
        }
        for (int i = n - 1; i > 0; i -= 2) {
            ASSERT_TRUE(intact(records[std::size_t(i)], i)) << i;
            delete records[std::size_t(i)];
        }
        records.clear();
    }
    // Without a scope records come from the heap.
    const std::unique_ptr<Tagged> alone(new Tagged(7));
    EXPECT_TRUE(intact(alone.get(), 7));
}

} // namespace
