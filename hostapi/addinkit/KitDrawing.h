#pragma once

// The current drawing of the toolkit: the document that the drawing calls add objects to, its
// views (a placement of the view's own coordinates on the sheet), its layers, and the blocks
// that are open (title block, technical requirements, curves and tolerance frames).
#include "hostapi/docs/VelmarDocument.h"

#include <memory>
#include <string>

namespace velmar::addinkit {

// The drawing the calls go to; null before CREATEDOCUMENT and after CLOSEDOCUMENT.
GrDocument* CurrentDrawing();
// A host that has a drawing open hands it over; drawing calls then go to it.
void SetCurrentDrawing(std::unique_ptr<GrDocument> doc);
std::unique_ptr<GrDocument> TakeCurrentDrawing();
void ResetDrawing();

// A view of the current drawing: its own coordinates scaled, turned by angle (degrees) and put
// at (x, y) of the sheet.
struct KitView {
    int number = 0;
    double x = 0, y = 0, scale = 1, angle = 0;
    std::string name;
};
const KitView* CurrentView();

} // namespace velmar::addinkit
