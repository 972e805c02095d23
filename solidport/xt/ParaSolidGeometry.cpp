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
    const double f = ParaSolidConverter::importFactor;
    return MbCartPoint3D(pvec.x * f, pvec.y * f, pvec.z * f);
}
