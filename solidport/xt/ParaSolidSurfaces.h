#pragma once

#include "solidport/xt/ParaSolidGeometry.h"

class MbConeSurface;
class MbCylinderSurface;
class MbExtrusionSurface;
class MbOffsetSurface;
class MbPlane;
class MbRevolutionSurface;
class MbSphereSurface;
class MbTorusSurface;

// Elementary surfaces, and the surfaces made from other geometry nodes. The export constructors
// take the fields from the kernel surface, with the parameter matrix from its parameters to the
// file's and the sense the file's normal has against the kernel's.

XT_NODE_CLASS(ParaSolidPlane, ParaSolidSurface, XtPlaneFields, 50)
    ParaSolidPlane(const MbPlane& plane, std::int32_t index, std::int32_t owner);

protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidCylinder, ParaSolidSurface, XtCylinderFields, 51)
    ParaSolidCylinder(const MbCylinderSurface& cylinder, std::int32_t index, std::int32_t owner);

protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidCone, ParaSolidSurface, XtConeFields, 52)
    // faceMiddle: the middle of the v range the face uses, which tells the side of the apex.
    ParaSolidCone(const MbConeSurface& cone, std::int32_t index, std::int32_t owner, double faceMiddle);

protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidSphere, ParaSolidSurface, XtSphereFields, 53)
    ParaSolidSphere(const MbSphereSurface& sphere, std::int32_t index, std::int32_t owner);

protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidTorus, ParaSolidSurface, XtTorusFields, 54)
    ParaSolidTorus(const MbTorusSurface& torus, std::int32_t index, std::int32_t owner);

protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidBlendedEdge, ParaSolidSurface, XtBlendedEdgeFields, 56)
protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidBlendBound, ParaSolidSurface, XtBlendBoundFields, 59)
protected:
    void Build(ParaSolidConverter& converter) override;
};
// Export: the offset, swept and spun nodes write what they are made from (the basis surface, the
// section or profile curve) in their CreateFromModel, as geometric owners of it.
XT_NODE_CLASS(ParaSolidOffsetSurf, ParaSolidSurface, XtOffsetSurfFields, 60)
    ParaSolidOffsetSurf(const MbOffsetSurface& surface, std::int32_t index, std::int32_t owner);
    void CreateFromModel(GConverter& converter) override;

protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidSweptSurf, ParaSolidSurface, XtSweptSurfFields, 67)
    ParaSolidSweptSurf(const MbExtrusionSurface& surface, std::int32_t index, std::int32_t owner);
    void CreateFromModel(GConverter& converter) override;

protected:
    void Build(ParaSolidConverter& converter) override;

private:
    // The section curve written: the converter knows curve nodes by their kernel curve's
    // address, so the curve lives as long as the node (a freed one's address comes back for
    // another section, which would then share this one's node).
    MbRef<MbCurve3D> section_;
};
XT_NODE_CLASS(ParaSolidSpunSurf, ParaSolidSurface, XtSpunSurfFields, 68)
    // A profile end on the axis is written as start (or end) with its parameter; elsewhere the
    // crossing of the profile's curve with the axis nearest beyond the face bounds it.
    // With the axis in the plane of a plane-curve profile, x_axis points from it to the profile.
    ParaSolidSpunSurf(const MbRevolutionSurface& surface, std::int32_t index, std::int32_t owner,
                      bool axisInProfile = false);
    void CreateFromModel(GConverter& converter) override;

protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidGeometricOwner, ParaSolidBase, XtGeometricOwnerFields, 141)
};
