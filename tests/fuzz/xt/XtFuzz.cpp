// Hostile transmit text through the whole import: header, node loop and the build of every node.

#include "solidport/xt/ParaSolidConverter.h"
#include "tests/fuzz/FuzzImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    ImportFuzzInput(bytes, size, ".x_t", [](SArray<MbLump>& lumps, FileStream& data, FileStream& log) {
        return ParaSolidConverter(lumps, data, log, nullptr);
    });
    return 0;
}
