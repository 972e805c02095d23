#pragma once

// The host's clipboard of drawing objects: a group of a drawing's objects copied into another
// drawing.
#include "hostapi/docs/GrDocumentEditor.h"
#include "hostapi/docs/GrSelection.h"

class MbCartPoint;

class GrClip {
public:
    static GrClip& Board();
    // Copies the group's objects from one drawing into the first sheet of the other, each at its
    // place on its own sheet (shifted by the offset when given); true when something was copied.
    bool CopyToOtherDocument(GrDocumentEditor& from, const MdBaseGroup& group, GrDocumentEditor& to,
                             MbCartPoint* offset, bool keepSelection);
};
