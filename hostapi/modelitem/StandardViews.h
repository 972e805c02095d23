#pragma once

// The seven standard orientations of a model on a drawing: 1 front, 2 rear, 3 top, 4 bottom,
// 5 left, 6 right, 7 isometric. Each view placement looks at its XY plane from +Z; the model's Z
// is up in the front, rear, left and right views.

#include "hostapi/kernel/MbMatrix3D.h"

// Sets the placement of orientation n (1-7); false, the placement unchanged, for other numbers.
bool MakeStandartOrts(int n, MbPlacement3D& placement);
// The view's name, or null for other numbers.
const char* GetStandartViewProjectionName(int n);
