#pragma once

// Open CASCADE's reader as the outside oracle of STEP tests: the volumes of the solids it makes of
// a file with its default healing, in ascending order; false when it cannot read the file. With
// invalid, the number of solids that fail its validity check is counted there.

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

inline bool OcctStepVolumes(const std::filesystem::path& path, std::vector<double>& volumes,
                            std::size_t* invalid = nullptr) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return false;
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
        GProp_GProps props;
        // Integrated to a bound: the fixed rule falls short on faces bounded by dense 2D curves.
        BRepGProp::VolumeProperties(it.Current(), props, 1.0e-9, Standard_True);
        volumes.push_back(std::abs(props.Mass()));
        if (invalid && !BRepCheck_Analyzer(it.Current()).IsValid()) ++*invalid;
    }
    std::sort(volumes.begin(), volumes.end());
    return true;
}
