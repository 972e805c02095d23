// A file cut short is refused, never read as a smaller model: a real sample of each reader, cut at
// every few lines and at bytes inside lines, is either refused (the import reports a problem or
// brings in nothing) or read to the very model of the whole file.

#include "tests/solidport/frame/FrameFixture.h"

#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/frame/FileStream.h"
#include "solidport/iges_read/IGESConverter.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/step_file/STEPConverter.h"
#include "solidport/xt/ParaSolidConverter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// What a reading gave: whether it reported success, and per body its faces, edges and whether its
// shell is closed.
struct Reading {
    bool ok = false;
    std::vector<std::vector<std::size_t>> bodies;
};

using Reader = std::function<bool(SArray<MbLump>&, FileStream&, FileStream&, FileNameSource&)>;

template <class Converter> Reader ReaderOf() {
    return [](SArray<MbLump>& lumps, FileStream& data, FileStream& log, FileNameSource& source) {
        Converter converter(lumps, data, log, nullptr);
        return converter.Import(&source, nullptr);
    };
}

template <> Reader ReaderOf<ACISConverter>() {
    return [](SArray<MbLump>& lumps, FileStream& data, FileStream& log, FileNameSource& source) {
        ACISConverter converter(lumps, data, log, nullptr, nullptr);
        return converter.Import(&source, nullptr);
    };
}

Reading ReadWith(const Reader& reader, const std::string& path) {
    Reading reading;
    FileNameSource source(path);
    SArray<MbLump> lumps(0, 1);
    {
        FileStream data;
        FileStream log;
        reading.ok = reader(lumps, data, log, source);
    }
    for (std::uint32_t i = 0; i < lumps.count; ++i) {
        MbSolid& solid = *lumps[i].solid;
        RPArray<MbCurveEdge> edges;
        if (solid.GetShell()) solid.GetShell()->GetEdgesArray(edges);
        reading.bodies.push_back({solid.GetFacesCount(), std::size_t(edges.count),
                                  solid.GetShell() && solid.GetShell()->IsClosed()});
        lumps[i].solid->Release();
    }
    std::filesystem::remove(std::filesystem::path(path).replace_extension(".log"));
    return reading;
}

class CutFiles : public TempFolderTest {};

TEST_F(CutFiles, ACutFileIsRefusedOrReadWhole) {
    // Each sample is cut after every lineStep-th line and at every byteStep-th byte.
    const struct {
        const char* sample;
        Reader reader;
        int lineStep;
        std::size_t byteStep;
    } cases[] = {
        {"iges/Cube_10x10.igs", ReaderOf<IGESConverter>(), 3, 97},
        {"iges/bug22869_Spring.igs", ReaderOf<IGESConverter>(), 101, 8191},
        {"step/Cube_10x10.stp", ReaderOf<STEPConverter>(), 3, 97},
        {"sat/3mm_allen_wrench.sat", ReaderOf<ACISConverter>(), 3, 97},
        {"xt/ring.x_t", ReaderOf<ParaSolidConverter>(), 3, 97},
    };
    for (const auto& c : cases) {
        const std::filesystem::path sample = std::filesystem::path(VELMAR_SAMPLES_DIR) / c.sample;
        if (!std::filesystem::exists(sample)) GTEST_SKIP() << "no samples at " << VELMAR_SAMPLES_DIR;
        const std::string bytes = Read(sample.string());
        const std::string path = Path("cut" + sample.extension().string());
        std::ofstream(path, std::ios::binary) << bytes;
        const Reading whole = ReadWith(c.reader, path);
        ASSERT_TRUE(whole.ok) << c.sample;
        ASSERT_FALSE(whole.bodies.empty()) << c.sample;
        std::vector<std::size_t> cuts;
        int lines = 0;
        for (std::size_t at = 0; at < bytes.size(); ++at)
            if (bytes[at] == '\n' && ++lines % c.lineStep == 0) cuts.push_back(at + 1);
        for (std::size_t at = 1; at < bytes.size(); at += c.byteStep) cuts.push_back(at);
        for (std::size_t cut : cuts) {
            if (cut >= bytes.size()) continue;
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, cut);
            const Reading part = ReadWith(c.reader, path);
            // Refused: a problem reported, or nothing read. Otherwise the whole model.
            if (part.ok && !part.bodies.empty()) {
                EXPECT_EQ(part.bodies, whole.bodies)
                    << c.sample << " cut at byte " << cut << " of " << bytes.size();
            }
        }
    }
}

} // namespace
