// Hostile SAT text through the whole import: header, record loop, nested parts and the build.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/sat/ACISConverter.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const std::string& DataPath() {
    static const std::string path = "/tmp/velmar_sat_fuzz_" + std::to_string(getpid()) + ".sat";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string& path = DataPath();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }
    FileNameSource source(path);
    SArray<MbLump> lumps(0, 1);
    {
        FileStream data;
        FileStream log;
        ACISConverter converter(lumps, data, log, nullptr, nullptr);
        converter.Import(&source, nullptr);
    }
    for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
    return 0;
}
