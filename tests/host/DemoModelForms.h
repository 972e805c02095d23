#pragma once

// The host's built-in model by its closed forms, and the volume an STL mesh of it encloses: the
// tests of the host's convert command judge its files by these.

#include <Poly_Triangulation.hxx>

#include <cmath>

namespace demo_model {

constexpr double pi = 3.14159265358979323846;

// A 40 x 30 x 20 box placed twice, a cylinder r 8 h 25, a cone r 10 to 4 h 20, a sphere r 10 and a
// torus 12 / 3.
const double volume = 2 * 40 * 30 * 20 + pi * 64 * 25 + pi * 20 / 3 * (100 + 40 + 16) + 4.0 / 3 * pi * 1000 +
                      2 * pi * pi * 12 * 9;
const double area = 2 * 2 * (40 * 30 + 40 * 20 + 30 * 20) + 2 * pi * 8 * 25 + 2 * pi * 64 +
                    pi * (10 + 4) * std::hypot(6.0, 20.0) + pi * (100 + 16) + 4 * pi * 100 +
                    4 * pi * pi * 12 * 3;

// The volume a closed triangulation encloses, by the signed tetrahedra from the origin.
inline double MeshVolume(const Handle(Poly_Triangulation) & mesh) {
    double enclosed = 0;
    for (int t = 1; t <= mesh->NbTriangles(); ++t) {
        int a, b, c;
        mesh->Triangle(t).Get(a, b, c);
        const gp_XYZ p = mesh->Node(a).XYZ(), q = mesh->Node(b).XYZ(), r = mesh->Node(c).XYZ();
        enclosed += p.Dot(q.Crossed(r)) / 6;
    }
    return enclosed;
}

} // namespace demo_model
