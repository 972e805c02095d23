#pragma once

#include "hostapi/kernel/MbCartPoint3D.h"
#include "shared/containers/PArray.h"

#include <cstdint>
#include <ostream>
#include <string>

class IProgressIndicator;
class MbGrid;

// Facets are put into a buffer that the writer hands to the stream in large pieces; one facet
// takes at most this many bytes in either form.
constexpr std::size_t maxFacetSize = 512;

// One facet of an STL file: three points in the grid's order.
struct Triangle {
    MbCartPoint3D p1, p2, p3;
    bool text;

    // Puts the facet, in the form of its text flag, at `at`; returns the end of what it put.
    char* Write(char* at) const;
};

// The normal's three numbers (text form: "x y z"; binary: three floats) of the right-hand normal
// of the points' order; a degenerate triangle gets (0, 0, 0). Returns the end of what it put.
char* WriteFacetNormal(char* at, const MbCartPoint3D& p1, const MbCartPoint3D& p2, const MbCartPoint3D& p3,
                       bool text);
// A point: the whole vertex line in the text form, three floats in the binary form.
char* WriteFacetVertex(char* at, const MbCartPoint3D& point, bool text);

// Writes triangulated grids as an STL file, text or binary.
class STLWriter {
public:
    STLWriter(const char* solidName, IProgressIndicator* progress, bool text);

    // Writes the whole file; ok is false when the user cancelled. The trailer is written even
    // then, and a binary header always counts the facets actually written.
    void Write(std::ostream& out, RPArray<MbGrid>& grids, bool& ok);
    // Turns the grids' quadrangles into triangles (changing the grids) and counts the triangles.
    std::uint32_t CountTriangles(RPArray<MbGrid>& grids);
    void WriteHeader(std::ostream& out);
    void WriteTrailer(std::ostream& out);
    // False when the user cancelled; steps the indicator once per grid.
    bool WriteFacets(std::ostream& out, RPArray<MbGrid>& grids);

    std::uint32_t TriangleCount() const { return triangleCount_; }
    std::uint32_t FacetsWritten() const { return facetsWritten_; }

private:
    IProgressIndicator* progress_;
    bool text_;
    std::string solidName_;
    std::uint32_t triangleCount_;
    std::uint32_t facetsWritten_;
};
