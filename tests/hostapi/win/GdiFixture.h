#pragma once

// Shared by the drawing tests: a clean GDI and drawing globals for every test, a temporary
// folder, PNG pixels read back by cairo's PNG reader, and outside programs' output.
#include "hostapi/win/Gdi.h"
#include "hostapi/win/SyVars.h"

#include <cairo.h>
#include <cstring>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace velmar::test {

class GdiFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        win::ResetGdi();
        ResetDrawingGlobals();
        dir = std::filesystem::temp_directory_path() /
              ("velmar-gdi-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        win::ResetGdi();
        ResetDrawingGlobals();
    }
    std::string File(const std::string& name) const { return (dir / name).string(); }
};

// A PNG read by cairo; pixel(x, y) as 0xRRGGBB.
class Png {
public:
    explicit Png(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Png() { cairo_surface_destroy(surface_); }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;
    bool Ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(surface_); }
    int Height() const { return cairo_image_surface_get_height(surface_); }
    unsigned Pixel(int x, int y) const {
        const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        std::uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v & 0xFFFFFF;
    }

private:
    cairo_surface_t* surface_;
};

// Standard output of a command (standard error dropped).
inline std::string RunCommand(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) out.append(buffer.data(), n);
    return out;
}

} // namespace velmar::test
