/*
 * Turns triangulated grids into the facets of an STL stream. Write first counts the triangles,
 * which also splits quadrangles, then puts out the header, the facets and the trailer, and at the
 * end corrects the binary count if fewer facets were written. Facets are formatted by templates
 * chosen once per grid for text or binary; each helper takes a position in the buffer and returns
 * the position after what it put, so calls chain without a shared cursor.
 */
#include "solidport/frame/STLWriter.h"

#include "hostapi/kernel/MbGrid.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/frame/Resources.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t binaryHeaderSize = 80;
constexpr std::size_t bufferSize = 1 << 20;

// Narrows to float and copies the bytes in the machine's own order; memcpy is used because the
// position need not be aligned for a float.
char* PutFloats(char* at, double x, double y, double z) {
    const float f[3] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    std::memcpy(at, f, sizeof f);
    return at + sizeof f;
}

char* PutText(char* at, const char* text, std::size_t size) {
    std::memcpy(at, text, size);
    return at + size;
}

// Three numbers as "%le %le %le" gives them, without depending on the locale.
char* PutTriple(char* at, double x, double y, double z) {
    const double values[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        if (i) *at++ = ' ';
        // The longest finite result, such as -1.234567e-308, takes 14 characters, well within the
        // 32 allowed.
        at = std::to_chars(at, at + 32, values[i], std::chars_format::scientific, 6).ptr;
    }
    return at;
}

} // namespace

namespace {

// Cross product of p3 - p2 and p1 - p2. With p1 (0, 1, 0), p2 (0, 0, 0) and p3 (1, 0, 0) it is (1,
// 0, 0) x (0, 1, 0) = (0, 0, 1).
template <bool text>
inline char* PutNormal(char* at, const MbCartPoint3D& p1, const MbCartPoint3D& p2, const MbCartPoint3D& p3) {
    const double ax = p3.x - p2.x, ay = p3.y - p2.y, az = p3.z - p2.z;
    const double bx = p1.x - p2.x, by = p1.y - p2.y, bz = p1.z - p2.z;
    double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length != 0.0) {
        const double inverse = 1.0 / length;
        nx *= inverse, ny *= inverse, nz *= inverse;
    }
    return text ? PutTriple(at, nx, ny, nz) : PutFloats(at, nx, ny, nz);
}

template <bool text> inline char* PutVertex(char* at, const MbCartPoint3D& point) {
    if (!text) return PutFloats(at, point.x, point.y, point.z);
    static const char vertex[] = "         vertex ";
    at = PutTriple(PutText(at, vertex, sizeof vertex - 1), point.x, point.y, point.z);
    *at++ = '\n';
    return at;
}

// A text facet starts with a line break and ends without one, since the header leaves its line
// open and the trailer brings its own break. At 14 characters a number it takes 287 bytes, below
// maxFacetSize; a binary facet takes 48 bytes of floats and 2 of attribute, 50 in all.
template <bool text>
inline char* PutFacet(char* at, const MbCartPoint3D& p1, const MbCartPoint3D& p2, const MbCartPoint3D& p3) {
    static const char facet[] = "\n   facet normal ", loop[] = "\n      outer loop\n",
                      end[] = "      endloop\n   endfacet";
    if (text) at = PutText(at, facet, sizeof facet - 1);
    at = PutNormal<text>(at, p1, p2, p3);
    if (text) at = PutText(at, loop, sizeof loop - 1);
    at = PutVertex<text>(at, p1);
    at = PutVertex<text>(at, p2);
    at = PutVertex<text>(at, p3);
    if (text) return PutText(at, end, sizeof end - 1);
    at[0] = at[1] = 0; // attribute word
    return at + 2;
}

} // namespace

char* WriteFacetNormal(char* at, const MbCartPoint3D& p1, const MbCartPoint3D& p2, const MbCartPoint3D& p3,
                       bool text) {
    return text ? PutNormal<true>(at, p1, p2, p3) : PutNormal<false>(at, p1, p2, p3);
}

char* WriteFacetVertex(char* at, const MbCartPoint3D& point, bool text) {
    return text ? PutVertex<true>(at, point) : PutVertex<false>(at, point);
}

char* Triangle::Write(char* at) const {
    return text ? PutFacet<true>(at, p1, p2, p3) : PutFacet<false>(at, p1, p2, p3);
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
    // The binary header has 32 bits for the count, so the 64-bit sum is capped rather than
    // wrapped.
    return total > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(total);
}

void STLWriter::WriteHeader(std::ostream& out) {
    if (text_) {
        out << "solid " << solidName_;
        return;
    }
    // 80 spaces and the 4-byte count go out as one piece of 84 bytes.
    char header[binaryHeaderSize + 4];
    std::memset(header, ' ', binaryHeaderSize);
    std::memcpy(header + binaryHeaderSize, &triangleCount_, 4);
    out.write(header, sizeof header);
}

void STLWriter::WriteTrailer(std::ostream& out) {
    if (text_) out << "\nendsolid\n";
}

namespace {

// The facets of one grid into the buffer, handing full pieces to the stream; a triangle whose
// points the grid does not have is left out.
template <bool text>
char* PutGridFacets(const MbGrid& grid, std::ostream& out, char* begin, char* flushAt, char* at,
                    std::uint32_t& written) {
    const std::size_t n = grid.TrianglesCount(), points = grid.PointsCount();
    for (std::size_t t = 0; t < n && written < UINT32_MAX; ++t) {
        const auto& v = grid.GetTriangle(t);
        if (v[0] >= points || v[1] >= points || v[2] >= points) continue;
        at = PutFacet<text>(at, grid.GetPoint(v[0]), grid.GetPoint(v[1]), grid.GetPoint(v[2]));
        ++written;
        // Checked after each facet: below flushAt at least maxFacetSize bytes are left, so the
        // next facet fits without a check of its own.
        if (at >= flushAt) {
            out.write(begin, at - begin);
            at = begin;
        }
    }
    return at;
}

} // namespace

bool STLWriter::WriteFacets(std::ostream& out, RPArray<MbGrid>& grids) {
    facetsWritten_ = 0;
    if (grids.count == 0) return true;
    if (progress_) progress_->Start(static_cast<int>(grids.count), 5, SolidportText(textStlWrite).c_str());
    std::unique_ptr<char[]> buffer(new char[bufferSize]);
    char* const begin = buffer.get();
    char* const flushAt = begin + bufferSize - maxFacetSize;
    for (std::uint32_t i = 0; i < grids.count; ++i) {
        char* at = begin;
        if (const MbGrid* grid = grids[i])
            at = text_ ? PutGridFacets<true>(*grid, out, begin, flushAt, at, facetsWritten_)
                       : PutGridFacets<false>(*grid, out, begin, flushAt, at, facetsWritten_);
        // The rest of the grid goes out before the cancel is looked at, so the stream ends on a
        // whole facet and facetsWritten_ agrees with it.
        out.write(begin, at - begin);
        if (progress_ && !progress_->Step(1)) return false;
    }
    return true;
}

void STLWriter::Write(std::ostream& out, RPArray<MbGrid>& grids, bool& ok) {
    // Must come before the header, which holds the count, and before the facets, which are read
    // from the grids' triangles; the text form needs the call for the splitting too.
    triangleCount_ = CountTriangles(grids);
    WriteHeader(out);
    ok = WriteFacets(out, grids);
    WriteTrailer(out);
    if (!text_ && facetsWritten_ != triangleCount_) {
        // Triangles the grid could not give, or a cancel, leave fewer facets than counted.
        triangleCount_ = facetsWritten_;
        const std::streampos end = out.tellp();
        // The seek is absolute, so the file has to begin at position 0 of a seekable stream. The
        // count follows the 80 header bytes; afterwards the position returns to the end.
        out.seekp(binaryHeaderSize);
        out.write(reinterpret_cast<const char*>(&triangleCount_), 4);
        out.seekp(end);
    }
}
