/*
 * Converts between SAT surface records and kernel surfaces for planes, cones, spheres, tori and
 * splines. A reading constructor takes its fields in file order and the elementary kinds then
 * build the kernel surface, provided the stream is good and the geometry usable; otherwise the
 * surface stays null. An exporting constructor keeps counted references to the face surface and
 * its kernel surface, from which the record is written later. Differences in orientation go into
 * the forward flag and differences in parameter order into the mapping. The entity at the end owns
 * one such geometry and passes its calls on.
 */
#include "solidport/sat/ACISSurface.h"

#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "solidport/frame/Resources.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISSplineSubtypes.h"

#include <cmath>
#include <cstdio>
#include <string>

// ---------------------------------------------------------------------------------------------
// Reference directions

bool MakePerpendicular(const MbVector3D& v, MbVector3D& w) {
    // Projects a coordinate axis onto the plane normal to v and gives the result the length of v.
    // For v = (0, 0, 2) the unit vector is (0, 0, 1), the Y axis is chosen and w becomes (0, 2,
    // 0). A zero v returns false and leaves w alone.
    const double d = v.Length();
    if (d == 0) return false;
    const MbVector3D u = v / d;
    const double ax = std::fabs(u.x), ay = std::fabs(u.y), az = std::fabs(u.z);
    // The axis with the smallest component is the one farthest from parallel to v. That component
    // is at most about 0.58 in a unit vector, so the projected axis keeps a length of at least
    // about 0.8 and the division below is stable.
    const int k = ax < ay && ax < az ? 0 : (ay <= ax && ay < az ? 1 : 2);
    const MbVector3D axis(k == 0, k == 1, k == 2);
    MbVector3D result = axis - u * u[k];
    const double length = result.Length();
    if (length != 0) result = result / length;
    w = result * d;
    return true;
}

// Returns false only when v has no usable direction. A w that is long enough and perpendicular is
// kept with its length; any other w is replaced, and only then is ok cleared.
bool EnsurePerpendicular(const MbVector3D& v, MbVector3D& w, std::uint8_t& ok) {
    const auto anyAtLeast = [](const MbVector3D& a) {
        return std::fabs(a.x) >= Math3D::lengthEpsilon || std::fabs(a.y) >= Math3D::lengthEpsilon ||
               std::fabs(a.z) >= Math3D::lengthEpsilon;
    };
    if (std::fabs(v.x) <= Math3D::lengthEpsilon && std::fabs(v.y) <= Math3D::lengthEpsilon &&
        std::fabs(v.z) <= Math3D::lengthEpsilon)
        return false;
    // Dividing by both lengths would give the cosine of the angle, so the test does not depend on
    // how long the vectors are.
    if (anyAtLeast(w) && std::fabs(v * w) <= w.Length() * v.Length() * Math3D::angleRegion) return true;
    ok = 0;
    return MakePerpendicular(v, w);
}

// ---------------------------------------------------------------------------------------------
// Surface geometry base

ACISSurfaceType::ACISSurfaceType()
    : faceSurface(nullptr), surface(nullptr), forward(1), uRange{0, 0}, vRange{0, 0}, bounded{0, 0, 0, 0},
      pcurveFlag(0) {}

// Gives back the references that SetSurface and SetSurfaces took.
ACISSurfaceType::~ACISSurfaceType() {
    if (surface) surface->Release();
    if (faceSurface) faceSurface->Release();
}

void ACISSurfaceType::SetSurface(MbSurface* kernelSurface) {
    // The new reference comes before the release: if the surface passed in is the one already
    // held, releasing first could destroy it.
    if (kernelSurface) kernelSurface->AddRef();
    if (surface) surface->Release();
    surface = kernelSurface;
}

// Expects faceSurface to be null still, as in the exporting constructors, because no earlier face
// is released here. The ranges of 0 to 1 stand until SetParamRanges replaces them.
void ACISSurfaceType::SetSurfaces(MbSurface& face, MbSurface& kernel) {
    face.AddRef();
    faceSurface = &face;
    SetSurface(&kernel);
    uRange[0] = vRange[0] = 0;
    uRange[1] = vRange[1] = 1;
}

// Builds the linear map from kernel parameters to SAT parameters: column 0 gives SAT's u, column 1
// its v, and row 2 holds the offsets. With keepDirections false, SAT's u is computed from the
// kernel's v and the other way round. A kernel range of 0 to 1 mapped to 2 to 6 gets scale 4 and
// offset 2, so 0.5 becomes 4. Kernel ranges must not have zero length, as they are divisors.
void ACISSurfaceType::SetParamRanges(double u0, double u1, double v0, double v1, bool keepDirections) {
    double ku[2] = {0, 1}, kv[2] = {0, 1};
    if (faceSurface) NormalizeParamRegSrf(*faceSurface, ku, kv);
    mapping.Init();
    const double* along[2] = {keepDirections ? ku : kv, keepDirections ? kv : ku};
    const double su = (u1 - u0) / (along[0][1] - along[0][0]);
    const double sv = (v1 - v0) / (along[1][1] - along[1][0]);
    mapping.SetEl(0, 0, keepDirections ? su : 0);
    mapping.SetEl(1, 0, keepDirections ? 0 : su);
    mapping.SetEl(2, 0, u0 - su * along[0][0]);
    mapping.SetEl(0, 1, keepDirections ? 0 : sv);
    mapping.SetEl(1, 1, keepDirections ? sv : 0);
    mapping.SetEl(2, 1, v0 - sv * along[1][0]);
    uRange[0] = u0, uRange[1] = u1;
    vRange[0] = v0, vRange[1] = v1;
}

void ACISSurfaceType::SwapParameters() {
    // SAT's first parameter of a sphere (latitude) or torus (angle about the tube) is the kernel's
    // second, its second (about the axis, from the same X axis) the kernel's first: each keeps its
    // values, so the kernel's own region is passed as SAT's ranges. Fixed SAT ranges of (-pi, pi)
    // about the axis would move every 2D curve half a turn off its place.
    double ku[2] = {0, 1}, kv[2] = {0, 1};
    // The face is dereferenced without a check, so SetSurfaces has to come first, as it does in
    // the sphere and torus constructors.
    NormalizeParamRegSrf(*faceSurface, ku, kv);
    // Source and target ranges are the same, so both scales are 1 and both offsets 0: the mapping
    // is a plain swap of u and v.
    SetParamRanges(kv[0], kv[1], ku[0], ku[1], false);
}

void ACISSurfaceType::WriteRecordName(GConverter& converter) { SAT(converter).WriteWord(Keyword()); }

// The range fields end a surface record, so the derived writers call this last. An unbounded end
// is written as a letter without a number; with the flags as the constructor sets them the result
// is "I I I I".
void ACISSurfaceType::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    if (sat.version < 106) return;
    const double values[4] = {uRange[0], uRange[1], vRange[0], vRange[1]};
    for (int i = 0; i < 4; ++i) {
        *sat.dataStream << (bounded[i] ? "F " : "I ");
        if (bounded[i]) sat.WriteReal(values[i]);
    }
}

// Before version 106 the file has no ranges and the fields keep their values. The reading
// constructors call this before they judge the geometry, so that a surface that can't be built
// still consumes its whole record.
void ACISSurfaceType::ReadRanges(ACISConverter& converter) {
    if (converter.version < 106) return;
    converter.ReadInterval(uRange[0], uRange[1], bounded[0], bounded[1]);
    converter.ReadInterval(vRange[0], vRange[1], bounded[2], bounded[3]);
}

// Completes a frame from z and x, with y as their vector product. For z = (0, 0, 1) and x = (1, 0,
// 0), y is (0, 1, 0), or (0, -1, 0) when reversed, which makes the frame left-handed. The
// parameter x is a copy, so a replaced direction does not reach the caller.
bool ACISSurfaceType::MakePlacement(const MbCartPoint3D& origin, const MbVector3D& z, MbVector3D x, bool reversed,
                                    MbPlacement3D& placement) {
    if (!EnsurePerpendicular(z, x, pcurveFlag)) return false;
    MbVector3D y = z | x;
    if (reversed) {
        // Toggled only after the direction check, so a refused placement leaves the flag as it
        // was.
        forward = !forward;
        y = -y;
    }
    placement = MbPlacement3D(origin, x, y, z, reversed);
    return true;
}

void ACISSurfaceType::WriteSense(ACISConverter& converter, bool reversed) const {
    if (converter.version < 200)
        converter.WriteInteger(reversed ? 1 : 0);
    else
        converter.WriteWord(reversed ? ACISWord::reverse_v : ACISWord::forward_v);
}

// A true result means that the record is complete: callers return at once and write no ranges
// either.
bool ACISSurfaceType::WriteNullSurface(ACISConverter& converter) const {
    if (surface) return false;
    converter.WriteWord(ACISWord::null_surface);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Plane

ACISPlane::ACISPlane(ACISConverter& converter) {
    const MbCartPoint3D root = converter.ReadPoint();
    const MbVector3D normal = converter.ReadVector();
    MbVector3D uDirection;
    bool reversed = false;
    if (converter.version >= 103) {
        uDirection = converter.ReadVector();
        reversed = !converter.ReadSense(200, ACISWord::forward_v, ACISWord::reverse_v);
    }
    ReadRanges(converter);
    MbPlacement3D placement;
    // The stream is tested first because MakePlacement changes forward, which values from a failed
    // read must not do.
    if (converter.dataStream->good() && MakePlacement(root, normal, uDirection, reversed, placement))
        SetSurface(new MbPlane(placement));
}

ACISPlane::ACISPlane(MbSurface& face, MbSurface& plane) { SetSurfaces(face, plane); }

void ACISPlane::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    if (WriteNullSurface(sat)) return;
    const MbPlacement3D& placement = static_cast<const MbPlane*>(surface)->GetPlacement();
    sat.WritePoint(placement.origin);
    // The placement's own Z where it is the normal, so that a plane read back writes it unchanged.
    MbVector3D normal = placement.axisX | placement.axisY;
    if (const double length = normal.Length(); length != 0) normal = normal / length;
    // Turns the stored Z to the side of X | Y, which for a left-handed placement is the opposite
    // one.
    const MbVector3D z = normal * placement.axisZ < 0 ? -placement.axisZ : placement.axisZ;
    if (normal.Length() * z.Length() != 0 && normal.Colinear(z)) normal = z;
    sat.WriteDirection(normal);
    if (sat.version >= 103) {
        sat.WriteVector(placement.axisX);
        // The sense is constant because the normal already follows X | Y. A plane read as reversed
        // with X (1, 0, 0) and Z (0, 0, 1) holds Y (0, -1, 0), so it is written with normal (0, 0,
        // -1) and a forward sense.
        WriteSense(sat, false);
    }
    ACISSurfaceType::WriteRecordData(converter);
}

// ---------------------------------------------------------------------------------------------
// Cone

ACISCone::ACISCone(ACISConverter& converter) : baseEllipse(nullptr), sine(0), cosine(1), uScale(0) {
    // Kept for the life of the record, since WriteRecordData writes the base curve from it and not
    // from the kernel surface.
    baseEllipse = new ACISEllipse(converter);
    sine = converter.ReadReal();
    cosine = converter.ReadReal();
    if (converter.version >= 400) uScale = converter.ReadReal();
    const bool reversed = converter.version >= 103 && !converter.ReadSense(200);
    ReadRanges(converter);
    const MbCurve3D* base = baseEllipse->curve;
    // These cases leave the surface null. All fields have been read by now, so the next record
    // still starts at the right token.
    if (!converter.dataStream->good() || !base || base->IsA() != st_Ellipse3D ||
        std::fabs(cosine) <= Math3D::lengthEpsilonByTwo)
        return;
    const auto& ellipse = static_cast<const MbEllipse3D&>(*base);
    double a = ellipse.GetMajorRadius();
    // The kernel's u is a quarter turn behind the base ellipse's, as the writer turns the base
    // circle back.
    MbPlacement3D p = ellipse.GetPlacement();
    // Saved because axisX is overwritten before axisY needs its old value. X (1, 0, 0) and Y (0,
    // 1, 0) become (0, -1, 0) and (1, 0, 0), so X | Y keeps its direction.
    const MbVector3D major = p.axisX;
    p.axisX = -p.axisY;
    p.axisY = major;
    // After the turn X lies along the minor axis, so shortening it makes the section elliptical
    // while one radius a serves both axes: radii 4 and 2 give a ratio of 0.5. A negative ratio
    // mirrors X and so changes the handedness.
    const double ratio = ellipse.GetMinorRadius() / a;
    p.axisX *= ratio;
    if (ratio < 0) p.left = !p.left;
    if (a < 0) {
        a = -a;
        p.axisZ = -p.axisZ, p.axisX = -p.axisX, p.axisY = -p.axisY;
    }
    if (reversed) {
        forward = !forward;
        sine = -sine;
    }
    // Z is flipped when exactly one of the two conditions holds. A cosine of -0.8 flips it in a
    // forward cone but not in a reversed one. Flipping a single axis changes the handedness, hence
    // the toggle of left.
    if ((cosine < 0) != reversed) {
        p.axisZ = -p.axisZ;
        p.left = !p.left;
    }
    // Has to be decided before the cone branch, which divides by the slope.
    if (std::fabs(sine) < Math3D::lengthEpsilon) {
        SetSurface(new MbCylinderSurface(a, a, p));
    } else if (std::fabs(cosine) < Math3D::lengthEpsilon) {
        SetSurface(new MbPlane(p));
    } else {
        // The slope of the radius along the axis, with the sign of sine. The radius at parameter v
        // is a + t * h * v.
        const double t = sine / std::fabs(cosine);
        double h = a;
        // Limits the height of a wide cone so that one unit of v does not change the radius too
        // fast. With t = 4 and a = 10, h drops from 10 to 0.25 and the radius changes by 1 per
        // unit. The lower bound paramEpsilon keeps h from vanishing for very large slopes.
        if (std::fabs(t) > 1) {
            const double k = std::fabs(1 / t);
            const double limit = k > Math3D::paramEpsilon ? k : Math3D::paramEpsilon;
            if (std::fabs(h) > limit) h = std::copysign(limit, h);
        }
        // One unit of v on the apex's side of the base circle.
        const double apex = -a / (t * h);
        // The range begins or ends at the apex and never crosses it. With a = 10, sine 0.6 and
        // cosine 0.8, t * h is 7.5 and the apex lies at -1.33, giving -1.33 to -0.33; with sine
        // -0.6 the apex is at 1.33 and the range is 0.33 to 1.33.
        const double v0 = apex < 0 ? apex : apex - 1;
        SetSurface(new MbConeSurface(a, std::atan(t), h, p, v0, v0 + 1));
    }
}

ACISCone::ACISCone(MbSurface& face, MbCylinderSurface& cylinder) : baseEllipse(nullptr), sine(0), cosine(1), uScale(0) {
    SetSurfaces(face, cylinder);
    SetBase(face, cylinder.GetPlacement(), cylinder.GetRadius(), cylinder.GetHeight());
}

ACISCone::ACISCone(MbSurface& face, MbConeSurface& cone) : baseEllipse(nullptr), sine(0), cosine(1), uScale(0) {
    SetSurfaces(face, cone);
    sine = std::sin(cone.GetAngle());
    cosine = std::cos(cone.GetAngle());
    // SetBase expects a positive cosine, because it shows the direction by negating it. Changing
    // both signs keeps their ratio.
    if (cosine < 0) sine = -sine, cosine = -cosine;
    const double r0 = cone.GetRadius() + cone.GetIncrement() * face.GetVMin();
    const double r1 = cone.GetRadius() + cone.GetIncrement() * face.GetVMax();
    // The base circle is put at the end of the face with the larger radius, so that a face
    // reaching the apex does not get a base of radius zero. For radius 10, increment -7.5 and v
    // from 0 to 1 the radii are 10 and 2.5, and the low end is taken.
    const bool atLow = std::fabs(r1) < std::fabs(r0);
    MbPlacement3D placement = cone.GetPlacement();
    // Moves the origin to the same end whose radius is passed on below; the two choices must agree
    // or the circle would not lie on the cone.
    placement.origin += placement.axisZ * ((atLow ? face.GetVMin() : face.GetVMax()) * cone.GetHeight());
    SetBase(face, placement, atLow ? r0 : r1, cone.GetHeight());
}

// The base circle starts at the face's first kernel u.
void ACISCone::SetBase(MbSurface& face, const MbPlacement3D& kernelPlacement, double radius, double height) {
    MbPlacement3D p = kernelPlacement;
    const double s = face.GetUMin();
    const MbVector3D x = p.axisX, y = p.axisY;
    // Both axes are computed from the saved x and y, since the first assignment would spoil the
    // second. For s = 0 they become -y and x, for s = pi / 2 they stay x and y; X | Y is the same
    // for every s.
    p.axisX = x * std::sin(s) - y * std::cos(s);
    p.axisY = x * std::cos(s) + y * std::sin(s);
    auto* circle = new MbCircle3D(p, radius);
    baseEllipse = new ACISEllipse(*circle, true, false, nullptr, 1);
    // A negative height and a left-handed placement each turn the direction, and together they
    // cancel out: height -5 in a left-handed frame leaves cosine positive.
    if ((height < 0) != p.left) cosine = -cosine;
}

ACISCone::~ACISCone() { delete baseEllipse; }

void ACISCone::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    if (WriteNullSurface(sat)) return;
    baseEllipse->WriteRecordData(converter);
    sat.WriteReal(sine);
    sat.WriteReal(cosine);
    if (sat.version >= 400) sat.WriteReal(uScale);
    if (sat.version >= 103) {
        // For a cone made from a face the direction is already in the sign of cosine, so no
        // reversed sense is needed.
        if (sat.version < 200)
            sat.WriteInteger(0);
        else
            sat.WriteWord(ACISWord::forward);
    }
    ACISSurfaceType::WriteRecordData(converter);
}

// ---------------------------------------------------------------------------------------------
// Sphere

ACISSphere::ACISSphere(ACISConverter& converter) {
    const MbCartPoint3D centre = converter.ReadPoint();
    double radius = converter.ReadReal();
    MbPlacement3D standard;
    // Files before version 103 carry no directions, so the axes of a default placement are used
    // for them.
    MbVector3D x = standard.axisX, z = standard.axisZ;
    bool reversed = false;
    if (converter.version >= 103) {
        x = converter.ReadVector();
        z = converter.ReadVector();
        reversed = !converter.ReadSense(200, ACISWord::forward_v, ACISWord::reverse_v);
        // MakePlacement would refuse a zero pole and the sphere would be lost. X is replaced
        // together with Z so that the pair is perpendicular.
        if (std::fabs(z.x) < Math3D::lengthEpsilon && std::fabs(z.y) < Math3D::lengthEpsilon &&
            std::fabs(z.z) < Math3D::lengthEpsilon)
            x = MbVector3D(1, 0, 0), z = MbVector3D(0, 0, 1);
    }
    ReadRanges(converter);
    MbPlacement3D placement;
    if (!converter.dataStream->good() || !MakePlacement(centre, z, x, reversed, placement)) return;
    // Negating the radius and all axes leaves each point where it was: radius -2 along (1, 0, 0)
    // and radius 2 along (-1, 0, 0) both reach (-2, 0, 0).
    if (radius < 0) {
        radius = -radius;
        placement.axisX = -placement.axisX, placement.axisY = -placement.axisY, placement.axisZ = -placement.axisZ;
    }
    SetSurface(new MbSphereSurface(radius, placement));
}

ACISSphere::ACISSphere(MbSurface& face, MbSphereSurface& sphere) {
    SetSurfaces(face, sphere);
    SwapParameters();
    // Agrees with the sense word that WriteRecordData takes from the same left flag.
    if (sphere.GetPlacement().left) forward = 0;
}

void ACISSphere::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    if (WriteNullSurface(sat)) return;
    const auto& sphere = static_cast<const MbSphereSurface&>(*surface);
    const MbPlacement3D& placement = sphere.GetPlacement();
    sat.WritePoint(placement.origin);
    sat.WriteReal(sphere.GetRadius());
    if (sat.version >= 103) {
        sat.WriteVector(placement.axisX);
        sat.WriteVector(placement.axisZ);
        WriteSense(sat, placement.left);
    }
    ACISSurfaceType::WriteRecordData(converter);
}

// ---------------------------------------------------------------------------------------------
// Torus

ACISTorus::ACISTorus(ACISConverter& converter) {
    const MbCartPoint3D centre = converter.ReadPoint();
    const MbVector3D normal = converter.ReadVector();
    const double major = converter.ReadReal();
    double minor = converter.ReadReal();
    MbVector3D uDirection;
    bool reversed = false;
    if (converter.version >= 103) {
        uDirection = converter.ReadVector();
        reversed = !converter.ReadSense(200, ACISWord::forward_v, ACISWord::reverse_v);
    }
    ReadRanges(converter);
    MbPlacement3D placement;
    // A tube radius near zero is refused here, which also protects the division by minor below.
    if (!converter.dataStream->good() || std::fabs(minor) <= Math3D::lengthEpsilon ||
        !MakePlacement(centre, normal, uDirection, reversed, placement))
        return;
    if (minor < 0) {
        forward = !forward;
        minor = -minor;
    }
    // Without a major radius the tube circles coincide in one sphere around the centre.
    if (std::fabs(major) < Math3D::constDoubleRegion * minor) {
        SetSurface(new MbSphereSurface(minor, placement));
        return;
    }
    // When the tube is thicker than the major radius it would cross the axis, so the tube angle is
    // cut where it meets the axis. For major 1 and minor 2, alpha is pi / 3 and the range -2 pi /
    // 3 to 2 pi / 3; at its ends 1 + 2 * cos(2 pi / 3) is 0. Otherwise alpha is 0 and the full
    // circle is used, and acos gets no argument beyond 1.
    const double alpha = std::fabs(major / minor) >= 1 ? 0 : std::acos(major / minor);
    SetSurface(new MbTorusSurface(major, minor, placement, alpha - Math::PI, Math::PI - alpha));
}

ACISTorus::ACISTorus(MbSurface& face, MbTorusSurface& torus) {
    SetSurfaces(face, torus);
    SwapParameters();
    if (torus.GetPlacement().left) forward = 0;
}

void ACISTorus::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    if (WriteNullSurface(sat)) return;
    // A torus read without major radius holds a sphere of its tube: it is written as it was read.
    const bool sphere = surface->IsA() == st_SphereSurface;
    // Read through the common base class because the surface may be either a sphere or a torus
    // here.
    const MbPlacement3D& placement = static_cast<const MbElementarySurface&>(*surface).GetPlacement();
    sat.WritePoint(placement.origin);
    sat.WriteVector(placement.axisZ);
    if (sphere) {
        sat.WriteReal(0);
        sat.WriteReal(static_cast<const MbSphereSurface&>(*surface).GetRadius());
    } else {
        const auto& torus = static_cast<const MbTorusSurface&>(*surface);
        sat.WriteReal(torus.GetMajorRadius());
        sat.WriteReal(std::fabs(torus.GetMinorRadius()));
    }
    if (sat.version >= 103) {
        sat.WriteVector(placement.axisX);
        WriteSense(sat, placement.left);
    }
    ACISSurfaceType::WriteRecordData(converter);
}

// ---------------------------------------------------------------------------------------------
// Spline

ACISSpline::ACISSpline(ACISConverter& converter) : subtype(nullptr), built(false) {
    forward = converter.ReadSense(200);
    // These files have no subtype keyword, so the common block is read directly.
    if (converter.version < 103) {
        subtype = new ACISSplSur(this);
        subtype->Read(converter);
    } else {
        std::int32_t number = -1;
        // True means that the subtype's fields follow inline. Otherwise only a number was given:
        // subtype stays null and the record found under that number remains the property of the
        // spline that read it.
        const bool inlined = converter.ReadSubRecordRef(number);
        if (inlined) {
            subtype = ReadSplineSubtype(converter, *this);
            // An unknown keyword is reported but does not fail the stream here; the spline goes on
            // without a subtype.
            if (!subtype) {
                const std::string token(converter.Token());
                char line[200];
                std::snprintf(line, sizeof line, SolidportText(textSatSurfaceSubtype).c_str(), token.c_str());
                converter.LogLine(line);
            }
        }
        converter.SkipSubRecord(number, subtype);
        fileSubRecord = converter.HeldSubRecord(inlined, number, subtype);
    }
    // The ranges belong to the spline record and come after the sub-record, so they can be read
    // only once that has been passed.
    ReadRanges(converter);
}

ACISSpline::ACISSpline(MbSurface& face, MbSurface& kernel) : subtype(nullptr), built(false) {
    // Must come before MakeSplineSubtype, which takes both surfaces from this record.
    SetSurfaces(face, kernel);
    subtype = MakeSplineSubtype(*this);
}

// Deletes only a subtype that this record created; one reached by reference is held in
// fileSubRecord and is not touched.
ACISSpline::~ACISSpline() { delete subtype; }

void ACISSpline::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    if (sat.version < 200)
        sat.WriteInteger(0);
    else
        sat.WriteWord(ACISWord::forward);
    if (sat.version < 103) {
        if (subtype) subtype->WriteRecordData(converter);
    } else if (fileSubRecord.read) {
        sat.WriteSubRecord(fileSubRecord);
    } else {
        // The key comes from the face surface where there is one, so splines over the same face
        // surface give the same key.
        sat.WriteSubRecordRef(faceSurface ? BinaryObj::Key(faceSurface) : BinaryObj::Key(this), subtype);
    }
    ACISSurfaceType::WriteRecordData(converter);
}

// A subtype may be reached through several spline records; each takes the surface, flag and
// mapping that the subtype's owner ends with.
void ACISSpline::CreateModel(GConverter& converter) {
    if (built) return;
    // Set before any work, so that a call that comes back to this record while its subtype is
    // being built returns at once.
    built = true;
    // A reference may lead to a record of another class; the cast then gives null and nothing is
    // built.
    ACISSplSur* shared = fileSubRecord.read ? dynamic_cast<ACISSplSur*>(fileSubRecord.record) : subtype;
    if (!shared) return;
    shared->CreateModel(converter);
    ACISSpline& owner = *shared->owner;
    // For its own subtype the results are already in this record.
    if (&owner == this) return;
    if (!faceSurface && owner.faceSurface) faceSurface = AddRefItem(owner.faceSurface);
    // Only missing surfaces are taken over, while the flag and the mapping below replace the
    // values held here.
    if (!surface && owner.surface) SetSurface(owner.surface);
    pcurveFlag = owner.pcurveFlag;
    mapping = owner.mapping;
}

// ---------------------------------------------------------------------------------------------
// Factory and entity

ACISSurfaceType* MakeSatSurface(MbSurface& face, MbSurface& kernel) {
    // Returns a new geometry for the caller to own. A cone or cylinder whose axes do not pass its
    // test leaves the switch and is exported as a spline.
    switch (kernel.IsA()) {
    case st_Plane:
        return new ACISPlane(face, kernel);
    case st_ConeSurface: {
        const MbPlacement3D& p = static_cast<MbConeSurface&>(kernel).GetPlacement();
        const double lx = p.axisX.Length(), ly = p.axisY.Length();
        // The SAT cone is written with a circular base, so the X and Y axes must be equally long
        // and perpendicular. Testing lx first keeps the division valid; axes of lengths 2 and 1
        // give a deviation of 0.5 and lead to the spline.
        if (lx > Math3D::determinantMin && ly < Math3D::determinantMax &&
            std::fabs(1 - ly / lx) < Math3D::paramRegion &&
            std::fabs(p.axisX * p.axisY) < Math3D::angleRegion * lx * ly)
            return new ACISCone(face, static_cast<MbConeSurface&>(kernel));
        break;
    }
    case st_CylinderSurface: {
        const MbPlacement3D& p = static_cast<MbCylinderSurface&>(kernel).GetPlacement();
        if (p.axisX.Orthogonal(p.axisY)) return new ACISCone(face, static_cast<MbCylinderSurface&>(kernel));
        break;
    }
    case st_SphereSurface:
        return new ACISSphere(face, static_cast<MbSphereSurface&>(kernel));
    case st_TorusSurface:
        return new ACISTorus(face, static_cast<MbTorusSurface&>(kernel));
    default:
        break;
    }
    return new ACISSpline(face, kernel);
}

ACISSurface::ACISSurface(ACISConverter& converter, std::int32_t geometryKind)
    : ACISEntity(converter), geometry(nullptr) {
    switch (geometryKind) {
    case planeKind:
        geometry = new ACISPlane(converter);
        break;
    case coneKind:
        geometry = new ACISCone(converter);
        break;
    case sphereKind:
        geometry = new ACISSphere(converter);
        break;
    case torusKind:
        geometry = new ACISTorus(converter);
        break;
    case splineKind:
        geometry = new ACISSpline(converter);
        break;
    default:
        // With an unknown kind the number of fields is unknown too, so the stream is failed
        // instead of reading on from a wrong place.
        if (converter.dataStream->good()) converter.dataStream->setstate(std::ios::failbit);
    }
}

// The cast is needed because the geometry keeps a counted reference to the basis surface, and
// counting needs a non-const object.
ACISSurface::ACISSurface(MbSurface& faceSurface)
    : geometry(MakeSatSurface(faceSurface, const_cast<MbSurface&>(faceSurface.GetBasisSurface()))) {}

ACISSurface::~ACISSurface() { delete geometry; }

void ACISSurface::WriteRecordName(GConverter& converter) {
    // Keyword, hyphen and the word surface form a single token, so nothing may be written between
    // them.
    const ACISWord keyword = geometry ? geometry->Keyword() : ACISWord::null_surface;
    *SAT(converter).dataStream << WordText(keyword) << '-';
    SAT(converter).WriteWord(ACISWord::surface);
}

void ACISSurface::WriteRecordData(GConverter& converter) {
    // The entity's own fields precede the geometry in the record, the order in which the reading
    // constructor takes them.
    ACISEntity::WriteRecordData(converter);
    if (geometry) geometry->WriteRecordData(converter);
}

// Matters mainly for splines, whose subtype may build its surface only now; the elementary kinds
// have theirs from the constructor.
void ACISSurface::CreateModel(GConverter& converter) {
    if (geometry) geometry->CreateModel(converter);
}
