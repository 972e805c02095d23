#pragma once

// Small 3D models for the drawing-view tests: a box part, and an assembly of a box and a cylinder
// placed beside it.

#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/modelitem/D3Document.h"

#include <memory>

inline D3Component* BoxPart(double a, double b, double c, const char* designation = "Б-1") {
    D3Component* part = D3Component::New(designation, "Корпус");
    MbSolid* solid = CreateBoxSolid(MbPlacement3D(), a, b, c);
    part->AddSolid(*solid);
    return part;
}

inline D3Component* CylinderPart(double r, double h) {
    D3Component* part = D3Component::New("Ц-1", "Вал");
    part->AddSolid(*CreateCylinderSolid(MbPlacement3D(), r, h));
    return part;
}

inline MbMatrix3D Shift(double x, double y, double z) {
    MbMatrix3D m;
    m.Move(MbVector3D(x, y, z));
    return m;
}

// The model's document takes its own reference; the parts' creation references are given back.
inline std::unique_ptr<D3Document> Document(D3Component* top) {
    auto doc = std::make_unique<D3Document>(*top);
    top->Release();
    return doc;
}

inline std::unique_ptr<D3Document> BoxAndCylinder(D3Component** box = nullptr, D3Component** cylinder = nullptr) {
    D3Component* top = D3Component::New("СБ-1", "Узел");
    D3Component* b = BoxPart(40, 40, 40);
    D3Component* c = CylinderPart(10, 70);
    top->AddOccurrence(*b, MbMatrix3D());
    top->AddOccurrence(*c, Shift(60, 20, 0), D3Component::Bought);
    if (box) *box = b;
    if (cylinder) *cylinder = c;
    b->Release();
    c->Release();
    return Document(top);
}
