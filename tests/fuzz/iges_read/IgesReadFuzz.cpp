// Reads arbitrary bytes as an IGES file into the store and walks every record and what it refers
// to, then takes the same bytes through the whole import: the build of every node and the
// stitching of the solids.

#include "solidport/iges_read/IGESConverter.h"
#include "solidport/iges_read/StoreIGES.h"
#include "tests/fuzz/FuzzImport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StoreIGES* store = new StoreIGES;
    store->AddRef();
    // The bytes arrive in pieces of a size taken from their length, so that the index meets
    // records and line ends cut at every place.
    if (store->OpenBytes(std::string(reinterpret_cast<const char*>(data), size), 1 + size % 181) == 0) {
        // Every step reads at least one record, so the reading ends within the record count.
        int steps = 0;
        while (store->ReadStep() == 0)
            if (++steps > int(size)) std::abort();
    }
    store->Close();
    std::int32_t types = 0;
    while (IfBasicIGES* record = store->NextEntity()) {
        types += record->GetType() + GetEntityType(record->GetMatrix());
        if (auto* contour = dynamic_cast<IfContourIGES*>(record))
            for (std::int32_t i = 0; i < contour->GetDECount(); ++i) types += GetEntityType(contour->GetDE(i));
        if (auto* loop = dynamic_cast<IfLoopIGES*>(record))
            for (std::int32_t i = 0; i < loop->GetTYPECount(); ++i)
                for (std::int32_t j = 0; j < loop->GetCURVCount(i); ++j) types += GetEntityType(loop->GetCURV(i, j));
    }
    store->Release();
    ImportFuzzInput(data, size, ".igs", [](SArray<MbLump>& lumps, FileStream& file, FileStream& log) {
        return IGESConverter(lumps, file, log, nullptr);
    });
    return types == -1 ? 1 : 0;
}
