/*
 * Copies drawing objects by value between two open drawings, skipping indices the source does not
 * have, and marks the target modified only when something was copied.
 */
#include "hostapi/docs/GrClip.h"

#include "hostapi/kernel/MbCartPoint.h"

GrClip& GrClip::Board() {
    static GrClip board;
    return board;
}

bool GrClip::CopyToOtherDocument(GrDocumentEditor& from, const MdBaseGroup& group, GrDocumentEditor& to,
                                 MbCartPoint* offset, bool) {
    const GrDocument& source = *from.GetDocument();
    GrDocument& target = *to.GetDocument();
    if (target.sheets.empty()) return false;
    const double targetX = target.sheets.front().x;
    bool copied = false;
    for (unsigned index : group.members) {
        if (index >= source.objects.size()) continue;
        GrObject o = source.objects[index];
        // An object at x 250 on a sheet starting at 210, copied to a first sheet at 0, is shifted
        // by -210 and lands at 40.
        const double shift = targetX - source.sheets[size_t(o.sheet)].x + (offset ? offset->x : 0);
        o.p1.x += shift, o.p2.x += shift, o.sheet = 0;
        if (offset) o.p1.y += offset->y, o.p2.y += offset->y;
        target.objects.push_back(o);
        copied = true;
    }
    if (copied) to.SetModified(true);
    return copied;
}
