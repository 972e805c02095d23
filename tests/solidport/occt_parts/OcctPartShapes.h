#pragma once

// Pieces of the parts that Open CASCADE builds for the read tests: splines through points, wires
// closed by straight lines, compounds; and the folder the tests write their files into.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Wire.hxx>
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include <unistd.h>

// An interpolating cubic through the points, closed back to the first where asked.
inline Handle(Geom_BSplineCurve) Spline(std::initializer_list<gp_Pnt> points, bool closed = false) {
    Handle(TColgp_HArray1OfPnt) poles = new TColgp_HArray1OfPnt(1, int(points.size()));
    int i = 1;
    for (const gp_Pnt& p : points) poles->SetValue(i++, p);
    GeomAPI_Interpolate interpolate(poles, closed, 1e-7);
    interpolate.Perform();
    return interpolate.Curve();
}

// The curve and straight lines from its end through the points back to its start.
inline TopoDS_Wire Polyline(const Handle(Geom_BSplineCurve) & curve, std::initializer_list<gp_Pnt> back) {
    BRepBuilderAPI_MakeWire wire(BRepBuilderAPI_MakeEdge(curve).Edge());
    gp_Pnt from = curve->EndPoint();
    for (const gp_Pnt& p : back) {
        wire.Add(BRepBuilderAPI_MakeEdge(from, p).Edge());
        from = p;
    }
    wire.Add(BRepBuilderAPI_MakeEdge(from, curve->StartPoint()).Edge());
    return wire.Wire();
}

inline TopoDS_Shape Compound(std::initializer_list<TopoDS_Shape> shapes) {
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& shape : shapes) builder.Add(compound, shape);
    return compound;
}

// A test that writes its files into a folder of its own, with Open CASCADE's messages kept off the
// terminal.
template <class Param> class OcctFilesTest : public testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        dir = std::filesystem::temp_directory_path() / ("velmar_occt_files_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};
