// Hostile SAT text through the whole import: header, record loop, nested parts and the build.

#include "solidport/sat/ACISConverter.h"
#include "tests/fuzz/FuzzImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    ImportFuzzInput(bytes, size, ".sat", [](SArray<MbLump>& lumps, FileStream& data, FileStream& log) {
        return ACISConverter(lumps, data, log, nullptr, nullptr);
    });
    return 0;
}
