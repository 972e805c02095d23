#pragma once

#include "solidport/xt/ParaSolidFields.h"

// The topology nodes: body, region, shell, face, loop, fin, edge and vertex.

XT_NODE_CLASS(ParaSolidRegion, ParaSolidBase, XtRegionFields, 19)
};

XT_NODE_CLASS(ParaSolidBody, ParaSolidBase, XtBodyFields, 12)
};

XT_NODE_CLASS(ParaSolidShell, ParaSolidBase, XtShellFields, 13)
};

XT_NODE_CLASS(ParaSolidFace, ParaSolidBase, XtFaceFields, 14)
};

XT_NODE_CLASS(ParaSolidLoop, ParaSolidBase, XtLoopFields, 15)
};

XT_NODE_CLASS(ParaSolidFin, ParaSolidBase, XtFinFields, 17)
};

XT_NODE_CLASS(ParaSolidEdge, ParaSolidBase, XtEdgeFields, 16)
};

XT_NODE_CLASS(ParaSolidVertex, ParaSolidBase, XtVertexFields, 18)
};
