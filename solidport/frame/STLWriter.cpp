#include "solidport/frame/STLWriter.h"

#include "hostapi/kernel/MbGrid.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/frame/Resources.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t binaryHeaderSize = 80;
constexpr std::size_t flushSize = 1 << 16;

void AppendFloat(std::string& out, double value) {
    const float f = static_cast<float>(value);
    char bytes[sizeof f];
    std::memcpy(bytes, &f, sizeof f);
    out.append(bytes, sizeof f);
}

// Three numbers as "%le %le %le" gives them, without depending on the locale.
void AppendTriple(std::string& out, double x, double y, double z) {
    char buffer[96];
    char* at = buffer;
    const double values[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        if (i) *at++ = ' ';
        at = std::to_chars(at, buffer + sizeof buffer, values[i], std::chars_format::scientific, 6).ptr;
    }
    out.append(buffer, static_cast<std::size_t>(at - buffer));
}

void WriteBuffer(std::ostream& out, std::string& buffer) {
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    buffer.clear();
}

} // namespace

void WriteFacetNormal(std::string& out, const MbCartPoint3D& p1, const MbCartPoint3D& p2,
                      const MbCartPoint3D& p3, bool text) {
    const double ax = p3.x - p2.x, ay = p3.y - p2.y, az = p3.z - p2.z;
    const double bx = p1.x - p2.x, by = p1.y - p2.y, bz = p1.z - p2.z;
    double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length != 0.0) nx /= length, ny /= length, nz /= length;
    if (text) {
        AppendTriple(out, nx, ny, nz);
    } else {
        AppendFloat(out, nx);
        AppendFloat(out, ny);
        AppendFloat(out, nz);
    }
}

void WriteFacetVertex(std::string& out, const MbCartPoint3D& point, bool text) {
    if (text) {
        out += "         vertex ";
        AppendTriple(out, point.x, point.y, point.z);
        out += '\n';
    } else {
        AppendFloat(out, point.x);
        AppendFloat(out, point.y);
        AppendFloat(out, point.z);
    }
}

void Triangle::Write(std::string& out) const {
    if (text) out += "\n   facet normal ";
    WriteFacetNormal(out, p1, p2, p3, text);
    if (text) out += "\n      outer loop\n";
    WriteFacetVertex(out, p1, text);
    WriteFacetVertex(out, p2, text);
    WriteFacetVertex(out, p3, text);
    if (text)
        out += "      endloop\n   endfacet";
    else
        out.append(2, '\0');
}

STLWriter::STLWriter(const char* solidName, IProgressIndicator* progress, bool text)
    : progress_(progress), text_(text), solidName_(solidName ? solidName : ""), triangleCount_(0),
      facetsWritten_(0) {}

std::uint32_t STLWriter::CountTriangles(RPArray<MbGrid>& grids) {
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < grids.count; ++i) {
        if (!grids[i]) continue;
        grids[i]->ConvertQuadranglesToTriangles();
        total += grids[i]->TrianglesCount();
    }
    return total > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(total);
}

void STLWriter::WriteHeader(std::ostream& out) {
    if (text_) {
        out << "solid " << solidName_;
        return;
    }
    char header[binaryHeaderSize + 4];
    std::memset(header, ' ', binaryHeaderSize);
    std::memcpy(header + binaryHeaderSize, &triangleCount_, 4);
    out.write(header, sizeof header);
}

void STLWriter::WriteTrailer(std::ostream& out) {
    if (text_) out << "\nendsolid\n";
}

bool STLWriter::WriteFacets(std::ostream& out, RPArray<MbGrid>& grids) {
    facetsWritten_ = 0;
    if (grids.count == 0) return true;
    if (progress_) progress_->Start(static_cast<int>(grids.count), 5, SolidportText(textStlWrite).c_str());
    std::string buffer;
    buffer.reserve(flushSize + 1024);
    Triangle triangle;
    triangle.text = text_;
    for (std::uint32_t i = 0; i < grids.count; ++i) {
        if (const MbGrid* grid = grids[i]) {
            const std::size_t n = grid->TrianglesCount();
            for (std::size_t t = 0; t < n && facetsWritten_ < UINT32_MAX; ++t) {
                if (!grid->GetTrianglePoints(t, triangle.p1, triangle.p2, triangle.p3)) continue;
                triangle.Write(buffer);
                ++facetsWritten_;
                if (buffer.size() >= flushSize) WriteBuffer(out, buffer);
            }
        }
        WriteBuffer(out, buffer);
        if (progress_ && !progress_->Step(1)) return false;
    }
    return true;
}

void STLWriter::Write(std::ostream& out, RPArray<MbGrid>& grids, bool& ok) {
    triangleCount_ = CountTriangles(grids);
    WriteHeader(out);
    ok = WriteFacets(out, grids);
    WriteTrailer(out);
    if (!text_ && facetsWritten_ != triangleCount_) {
        // Triangles the grid could not give, or a cancel, leave fewer facets than counted.
        triangleCount_ = facetsWritten_;
        const std::streampos end = out.tellp();
        out.seekp(binaryHeaderSize);
        out.write(reinterpret_cast<const char*>(&triangleCount_), 4);
        out.seekp(end);
    }
}
