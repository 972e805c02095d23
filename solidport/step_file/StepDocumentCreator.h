#pragma once

#include "solidport/frame/PseudoObj.h"

class STEPItem;

// First record of every import: it is handed each instance as soon as the instance is read, and
// being record 0 it is built after all the others. The assembly import gives it its work.
class StepDocumentCreator : public PseudoObj {
public:
    // Only the item itself and its parts may be looked at here: what it refers to may be unread.
    virtual void CollectItem(STEPItem*) {}
};
