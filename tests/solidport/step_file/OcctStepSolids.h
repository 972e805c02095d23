#pragma once

// Open CASCADE's reader as the outside oracle of STEP tests: the volumes of the solids it makes of
// a file with its default healing, in ascending order; false when it cannot read the file. With
// invalid, the number of solids that fail its validity check is counted there.

#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <StepShape_ManifoldSolidBrep.hxx>
#include <StepShape_ManifoldSurfaceShapeRepresentation.hxx>
#include <StepShape_OpenShell.hxx>
#include <StepShape_ShellBasedSurfaceModel.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// Its roots reach no solid that only entities of kinds it does not know list: those it reads from a
// copy that lists them in a representation of the default unit (millimetres) and a fine
// uncertainty, as a file that states none means. (Read one by one without a context it takes an
// uncertainty of 1e-3 mm, and so changes parts of about that size.)
// How many entities of the kind Open CASCADE's parse of the file holds; -1 when it cannot read it.
inline int OcctStepEntities(const std::filesystem::path& path, const Handle(Standard_Type) & kind) {
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return -1;
    const Handle(StepData_StepModel) model = reader.StepModel();
    int count = 0;
    for (int i = 1; i <= model->NbEntities(); ++i)
        if (model->Value(i)->IsKind(kind)) ++count;
    return count;
}

inline TopoDS_Shape OcctUnlistedSolids(const std::filesystem::path& path, STEPControl_Reader& reader) {
    const Handle(StepData_StepModel) model = reader.StepModel();
    std::string listed;
    int top = 0;
    for (int i = 1; i <= model->NbEntities(); ++i) {
        top = std::max(top, model->IdentLabel(model->Value(i)));
        if (model->Value(i)->IsKind(STANDARD_TYPE(StepShape_ManifoldSolidBrep)))
            listed += (listed.empty() ? "#" : ",#") + std::to_string(model->IdentLabel(model->Value(i)));
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind("ENDSEC");
    if (listed.empty() || end == std::string::npos) return TopoDS_Shape();
    const std::string r = std::to_string(top + 1), c = std::to_string(top + 2), u = std::to_string(top + 3),
                      l = std::to_string(top + 4);
    text.insert(end, "#" + r + "=ADVANCED_BREP_SHAPE_REPRESENTATION('',(" + listed + "),#" + c + ");\n#" + c +
                         "=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#" + u +
                         "))GLOBAL_UNIT_ASSIGNED_CONTEXT((#" + l + "))REPRESENTATION_CONTEXT('',''));\n#" +
                         u + "=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#" + l + ",'','');\n#" +
                         l + "=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n");
    const std::filesystem::path copy =
        std::filesystem::temp_directory_path() /
        ("velmar_listed_" + std::to_string(getpid()) + "_" + path.filename().string());
    std::ofstream(copy, std::ios::binary) << text;
    STEPControl_Reader listing;
    TopoDS_Shape shape;
    if (listing.ReadFile(copy.c_str()) == IFSelect_RetDone) {
        const Handle(StepData_StepModel) again = listing.StepModel();
        for (int i = 1; i <= again->NbEntities(); ++i)
            if (again->IdentLabel(again->Value(i)) == top + 1) listing.TransferEntity(again->Value(i));
        shape = listing.OneShape();
    }
    std::filesystem::remove(copy);
    return shape;
}

// Integrated to a bound: the fixed rule falls short on faces bounded by dense 2D curves. Where
// neither the fixed rule nor another bound (1e-12 for 1e-9, else 1e-9) gives the same value, the
// integration has not settled (over a surface swept from a B-spline curve it does not see the
// curve's spans): the solid's B-spline form then.
inline double OcctSolidVolume(const TopoDS_Shape& solid, double bound = 1.0e-9) {
    const auto integrate = [](const TopoDS_Shape& shape, double accuracy) {
        GProp_GProps props;
        BRepGProp::VolumeProperties(shape, props, accuracy, Standard_True);
        return props.Mass();
    };
    const double volume = integrate(solid, bound);
    GProp_GProps fixed;
    BRepGProp::VolumeProperties(solid, fixed, Standard_True);
    if (std::abs(fixed.Mass() - volume) <= 1.0e-6 * std::abs(volume) ||
        std::abs(integrate(solid, bound < 1.0e-10 ? 1.0e-9 : 1.0e-12) - volume) <= 1.0e-6 * std::abs(volume))
        return volume;
    BRepBuilderAPI_NurbsConvert splines(solid, Standard_True);
    return splines.IsDone() ? integrate(splines.Shape(), bound) : volume;
}

inline bool OcctStepVolumes(const std::filesystem::path& path, std::vector<double>& volumes,
                            std::size_t* invalid = nullptr) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return false;
    reader.TransferRoots();
    TopoDS_Shape shape = reader.OneShape();
    if (!TopExp_Explorer(shape, TopAbs_SOLID).More()) shape = OcctUnlistedSolids(path, reader);
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
        volumes.push_back(std::abs(OcctSolidVolume(it.Current())));
        if (invalid && !BRepCheck_Analyzer(it.Current()).IsValid()) ++*invalid;
    }
    std::sort(volumes.begin(), volumes.end());
    return true;
}
