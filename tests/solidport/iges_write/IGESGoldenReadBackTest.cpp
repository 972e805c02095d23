// The golden files read back by the system's own IGES file store: every entity comes back with
// its type, form, status and colour, none is refused, and the Global section says what we wrote.

#include "solidport/iges_read/StoreIGES.h"
#include "tests/solidport/iges_write/IGESTestFile.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

struct StoreReleaser {
    void operator()(StoreIGES* store) const { store->Release(); }
};

std::unique_ptr<StoreIGES, StoreReleaser> ReadStore(const std::string& bytes) {
    std::unique_ptr<StoreIGES, StoreReleaser> store(new StoreIGES);
    store->AddRef();
    if (store->OpenBytes(bytes) == 0)
        for (int steps = 0; steps < 1000 && store->ReadStep() == 0; ++steps) {
        }
    store->Close();
    return store;
}

// Type, form, blank, subordinate, use, hierarchy and colour of one entity.
using Entry = std::vector<int>;

struct Golden {
    const char* file;
    const char* path; // Global parameter 4
    std::vector<Entry> entities;
};

// The empty export is left out: the store takes a file without Parameter Data for a bad one.
const Golden goldens[] = {
    {"layout.igs",
     "/home/designer/projects/velmar/assemblies/gearbox/housing-left-side-v2.igs",
     {{100, 0, 1, 1, 0, 0, 0}, {308, 0, 0, 2, 2, 1, 0}}},
    {"entities.igs",
     "/models/part.igs",
     {{314, 0, 0, 1, 2, 0, 0},
      {124, 0, 0, 0, 0, 0, 0},
      {120, 0, 1, 1, 0, 0, 0},
      {144, 0, 0, 0, 0, 0, -1},
      {144, 0, 0, 2, 0, 0, -1},
      {126, 0, 1, 1, 0, 0, 0},
      {126, 0, 1, 1, 5, 0, 0},
      {120, 0, 1, 1, 0, 0, 0},
      {314, 0, 0, 1, 2, 0, 0}}},
};

TEST(IGESGoldenReadBack, OurStoreReadsEveryGoldenFile) {
    for (const Golden& golden : goldens) {
        SCOPED_TRACE(golden.file);
        auto store = ReadStore(ReadText(std::string(VELMAR_TEST_DATA) + "/iges_write/" + golden.file));
        ASSERT_EQ(store->GetStatus(), igesFinished) << store->GetErrorText();
        EXPECT_EQ(std::string(store->GetFileName()), golden.path);
        EXPECT_EQ(std::string(store->GetReceiverProductId()), golden.path);
        EXPECT_EQ(std::string(store->GetNativeSystemId()), "Velmar( 32 bit ) for Windows");
        EXPECT_EQ(std::string(store->GetAuthor()), "unknown");
        EXPECT_EQ(std::string(store->GetOrganization()), "MORIX");
        EXPECT_EQ(std::string(store->GetUnitsName()), "MM");
        EXPECT_EQ(store->GetMaxCoordinate(), 1.0e7);
        EXPECT_EQ(store->GetMinResolution(), 1.0e-6);
        EXPECT_EQ(std::string(store->GetFileDate()), "261214.134507");
        EXPECT_EQ(std::string(store->GetModelDate()), "261214.134000");
        for (const auto& [type, tally] : store->Tallies()) EXPECT_EQ(tally.refused, 0u) << type;
        std::vector<Entry> read;
        store->Rewind();
        while (IfBasicIGES* e = store->NextEntity())
            read.push_back({e->GetType(), e->GetForm(), e->GetBlank(), e->GetSubordinate(), e->GetUse(),
                            e->GetHierarchy(), e->GetColor()});
        EXPECT_EQ(read, golden.entities);
    }
}

} // namespace
