#pragma once

// drafthook's exports: the server factory, the view placement of a matrix, and the check of a
// section line (the section class is in Draft3DSectionImp.h).

#include "shared/IfSomething.h"
#include "shared/export.h"

class MbVector;

extern "C" {
// The shared server's interface (id 8000) with one reference for the caller; null for other ids.
VELMAR_EXPORT IfSomething* _ClassFactoryImp(int id);
// Replaces the 16 doubles of the matrix by those of the view placement made from them.
VELMAR_EXPORT void _XFormModificationImp(double matrix[16], int kind, const MbVector* direction);
}
