#pragma once

#include "hostapi/kernel/MbMatrix3D.h"
#include "solidport/xt/ParaSolidGeometry.h"

// The transform of an instance, and the geometry nodes that are read and kept without being
// built: pass-through surfaces and curves with their data, and helical forms.

// The placement of an instance: rotation, translation in millimetres in row 3, scale in (3, 3).
XT_NODE_CLASS(ParaSolidTransform, ParaSolidBase, XtTransformFields, 100)
    // Export: a placement as rotation, translation and scale with the flags of what it does; a
    // rotation with a uniform scale is written as the rotation and the scale.
    ParaSolidTransform(const MbMatrix3D& matrix, std::int32_t index, std::int32_t owner, std::int32_t nodeId);
    // A null rotation stands for the identity.
    MbMatrix3D Matrix() const;
};

XT_NODE_CLASS(ParaSolidPeSurface, ParaSolidArraySurface, XtPeGeometryFields, 120)
};
XT_NODE_CLASS(ParaSolidPeCurve, ParaSolidArrayCurve, XtPeGeometryFields, 130)
};
XT_NODE_CLASS(ParaSolidIntPeData, ParaSolidBase, XtIntPeDataFields, 121)
};
XT_NODE_CLASS(ParaSolidExtPeData, ParaSolidBase, XtExtPeDataFields, 122)
};
XT_NODE_CLASS(ParaSolidHelixSuForm, ParaSolidBase, XtHelixSuFormFields, 163)
};
XT_NODE_CLASS(ParaSolidHelixCuForm, ParaSolidBase, XtHelixCuFormFields, 184)
};
