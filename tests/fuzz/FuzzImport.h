#pragma once

// The import of arbitrary bytes as an exchange file, shared by the format fuzzers: the bytes go to
// a file of this process, a converter made for the caller's lump list and streams reads it
// through the whole import driver, and the solids it gives are released.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/frame/FileStream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <unistd.h>

template <class MakeConverter>
void ImportFuzzInput(const std::uint8_t* bytes, std::size_t size, const char* extension, MakeConverter make) {
    // The file lies in a folder of this process's own, named through the folder's descriptor: the
    // path the reader sees is the same in every run, so that a run depends on its input alone. The
    // path holds no heap memory, so a first run leaves nothing allocated that a leak check reruns.
    static char path[64];
    if (!path[0]) {
        char folder[] = "/tmp/velmar_fuzz_XXXXXX";
        const int fd = mkdtemp(folder) ? open(folder, O_RDONLY | O_DIRECTORY) : -1;
        std::snprintf(path, sizeof path, "/proc/self/fd/%d/input%s", fd, extension);
    }
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return;
    std::fwrite(bytes, 1, size, file);
    std::fclose(file);
    FileNameSource source(path);
    SArray<MbLump> lumps(0, 1);
    {
        FileStream data;
        FileStream log;
        auto converter = make(lumps, data, log);
        converter.Import(&source, nullptr);
    }
    for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
}
