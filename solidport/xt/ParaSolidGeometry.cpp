#include "solidport/xt/ParaSolidGeometry.h"

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbSurface.h"

ParaSolidSurface::~ParaSolidSurface() {
    ReleaseItem(nodeSurface);
}

void ParaSolidSurface::SetSurface(MbSurface* surface) {
    ReleaseItem(nodeSurface);
    nodeSurface = surface ? AddRefItem(surface) : nullptr;
}

MbMatrix& ParaSolidSurface::Matrix() {
    if (!parameterMatrix) parameterMatrix = std::make_unique<MbMatrix>();
    return *parameterMatrix;
}

ParaSolidCurve::~ParaSolidCurve() {
    ReleaseItem(kernelCurve);
    ReleaseItem(curve2D);
}

void ParaSolidCurve::SetCurve(MbCurve3D* curve) {
    ReleaseItem(kernelCurve);
    kernelCurve = curve ? AddRefItem(curve) : nullptr;
}

void ParaSolidCurve::SetCurve2D(MbCurve* curve) {
    ReleaseItem(curve2D);
    curve2D = curve ? AddRefItem(curve) : nullptr;
}

MbCartPoint3D ParaSolidPoint::Point() const {
    return XtPoint(pvec);
}

MbCartPoint3D XtPoint(const MbVector3D& metres) {
    const double f = ParaSolidConverter::importFactor;
    return MbCartPoint3D(metres.x * f, metres.y * f, metres.z * f);
}

bool IsNullReal(double value) {
    return value == ParaSolidConverter::nullReal;
}

MbPlacement3D XtPlacement(const MbVector3D& origin, const MbVector3D& axis, const MbVector3D& xAxis) {
    MbVector3D z = axis;
    const double zLength = z.Length();
    if (zLength > 0) z = z * (1.0 / zLength);
    MbVector3D x = xAxis - z * (xAxis * z);
    const double xLength = x.Length();
    if (xLength > 0) x = x * (1.0 / xLength);
    const MbVector3D y = z | x;
    return MbPlacement3D(XtPoint(origin), x, y, z, false);
}
