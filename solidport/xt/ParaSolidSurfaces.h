#pragma once

#include "solidport/xt/ParaSolidGeometry.h"

// Elementary surfaces, and the surfaces made from other geometry nodes.

XT_NODE_CLASS(ParaSolidPlane, ParaSolidSurface, XtPlaneFields, 50)
protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidCylinder, ParaSolidSurface, XtCylinderFields, 51)
protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidCone, ParaSolidSurface, XtConeFields, 52)
protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidSphere, ParaSolidSurface, XtSphereFields, 53)
protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidTorus, ParaSolidSurface, XtTorusFields, 54)
protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidBlendedEdge, ParaSolidSurface, XtBlendedEdgeFields, 56)
};
XT_NODE_CLASS(ParaSolidBlendBound, ParaSolidSurface, XtBlendBoundFields, 59)
};
XT_NODE_CLASS(ParaSolidOffsetSurf, ParaSolidSurface, XtOffsetSurfFields, 60)
};
XT_NODE_CLASS(ParaSolidSweptSurf, ParaSolidSurface, XtSweptSurfFields, 67)
};
XT_NODE_CLASS(ParaSolidSpunSurf, ParaSolidSurface, XtSpunSurfFields, 68)
};
XT_NODE_CLASS(ParaSolidGeometricOwner, ParaSolidBase, XtGeometricOwnerFields, 141)
};
