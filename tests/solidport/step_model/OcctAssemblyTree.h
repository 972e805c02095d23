#pragma once

// Open CASCADE's assembly reading (XCAF) of a STEP file as a tree of prototypes and occurrences,
// and its comparison with a host model structure read through the host's interfaces: the same
// tree, names, placements and solids where both sides place them.

#include "tests/solidport/step_model/HostModelTree.h"

#include "hostapi/kernel/occt/OcctShape.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

namespace occttree {

namespace fs = std::filesystem;

// A prototype or an occurrence of Open CASCADE's reading.
struct OcctNode {
    bool assembly = false;
    std::string name, instance;
    std::string entry; // of the prototype's label: the same for every occurrence of one prototype
    gp_Trsf location;  // in the parent
    gp_Trsf world;
    TopoDS_Shape shape; // of a part, unplaced
    std::vector<OcctNode> children;
};

inline std::string LabelName(const TDF_Label& label) {
    Handle(TDataStd_Name) name;
    if (!label.FindAttribute(TDataStd_Name::GetID(), name)) return "";
    const TCollection_ExtendedString& text = name->Get();
    std::string out;
    for (int i = 1; i <= text.Length(); ++i) out += char(text.Value(i) & 0xff);
    return out;
}

inline OcctNode ReadLabel(const Handle(XCAFDoc_ShapeTool) & tool, const TDF_Label& label, const gp_Trsf& world) {
    OcctNode node;
    node.name = LabelName(label);
    TCollection_AsciiString entry;
    TDF_Tool::Entry(label, entry);
    node.entry = entry.ToCString();
    node.world = world;
    node.assembly = XCAFDoc_ShapeTool::IsAssembly(label);
    if (!node.assembly) {
        node.shape = XCAFDoc_ShapeTool::GetShape(label);
        return node;
    }
    TDF_LabelSequence components;
    XCAFDoc_ShapeTool::GetComponents(label, components);
    for (int i = 1; i <= components.Length(); ++i) {
        TDF_Label prototype;
        if (!XCAFDoc_ShapeTool::GetReferredShape(components(i), prototype)) continue;
        const gp_Trsf location = XCAFDoc_ShapeTool::GetLocation(components(i)).Transformation();
        OcctNode child = ReadLabel(tool, prototype, world * location);
        child.location = location;
        child.instance = LabelName(components(i));
        node.children.push_back(std::move(child));
    }
    return node;
}

inline bool ReadOcctTree(const fs::path& path, std::vector<OcctNode>& roots) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    Handle(XCAFApp_Application) application = XCAFApp_Application::GetApplication();
    Handle(TDocStd_Document) document;
    application->NewDocument("MDTV-XCAF", document);
    STEPCAFControl_Reader reader;
    reader.SetNameMode(true);
    const bool read = reader.ReadFile(path.c_str()) == IFSelect_RetDone && reader.Transfer(document);
    if (read) {
        Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(document->Main());
        TDF_LabelSequence free;
        tool->GetFreeShapes(free);
        for (int i = 1; i <= free.Length(); ++i) roots.push_back(ReadLabel(tool, free(i), gp_Trsf()));
    }
    application->Close(document);
    return read;
}

inline gp_Trsf ToTrsf(const MbMatrix3D& m) {
    gp_Trsf t;
    t.SetValues(m.El(0, 0), m.El(1, 0), m.El(2, 0), m.El(3, 0), m.El(0, 1), m.El(1, 1), m.El(2, 1), m.El(3, 1),
                m.El(0, 2), m.El(1, 2), m.El(2, 2), m.El(3, 2));
    return t;
}

inline Bnd_Box Box(const TopoDS_Shape& shape, const gp_Trsf& world) {
    Bnd_Box box;
    BRepBndLib::AddOptimal(shape.Moved(TopLoc_Location(world)), box, false, false);
    return box;
}

// Both transformations carry a few points of the model's size to the same places.
inline bool SameTransformation(const gp_Trsf& a, const gp_Trsf& b, double size) {
    for (const gp_Pnt& p : {gp_Pnt(0, 0, 0), gp_Pnt(size, 0, 0), gp_Pnt(0, size, 0), gp_Pnt(0, 0, size)})
        if (p.Transformed(a).Distance(p.Transformed(b)) > 1e-6 * size) return false;
    return true;
}

inline std::string Coordinates(const gp_XYZ& p) {
    return "(" + std::to_string(p.X()) + ", " + std::to_string(p.Y()) + ", " + std::to_string(p.Z()) + ")";
}

inline bool SameBox(const Bnd_Box& a, const Bnd_Box& b, double size) {
    double p[6], q[6];
    a.Get(p[0], p[1], p[2], p[3], p[4], p[5]);
    b.Get(q[0], q[1], q[2], q[3], q[4], q[5]);
    for (int i = 0; i < 6; ++i)
        if (std::abs(p[i] - q[i]) > 1e-6 * size) return false;
    return true;
}

struct Comparison {
    double size;
    // Whether occurrence names are compared too.
    bool instances = false;
    // The name Open CASCADE should give a document of ours.
    std::string (*name)(const ModelNode&) = ReadName;
    int occurrences = 0;
    int solids = 0;

    // Reading a file, Open CASCADE names a prototype by its product's name, by the product's id
    // when the name is blank, else by the representation.
    static std::string ReadName(const ModelNode& node) {
        return node.name != "(null)" ? node.name : node.designation != "(null)" ? node.designation : node.document;
    }
    // What we write: the document's name, or "NONE" for a product without one.
    static std::string WrittenName(const ModelNode& node) { return node.name != "(null)" ? node.name : "NONE"; }

    // Matches our node against Open CASCADE's, children in any order. Instance names only on
    // request: Open CASCADE takes another text of the usage occurrence where its name is the
    // generic one (the import's fixtures check ours against the file).
    bool Same(const ModelNode& ours, const OcctNode& theirs, std::string& why) {
        if (name(ours) != theirs.name) {
            why = "name " + name(ours) + " against " + theirs.name;
            return false;
        }
        if (instances && ours.instance != "(null)" && ours.instance != theirs.instance) {
            why = theirs.name + ": occurrence " + ours.instance + " against " + theirs.instance;
            return false;
        }
        if (SolidsOfOnePart(ours, theirs)) return SameSolids(ours, theirs, why);
        if (ours.assembly != theirs.assembly || ours.children.size() != theirs.children.size()) {
            why = theirs.name + ": " + std::to_string(ours.children.size()) + " components against " +
                  std::to_string(theirs.children.size());
            return false;
        }
        if (!ours.assembly) return SamePart(ours, theirs, why);
        std::vector<bool> taken(theirs.children.size(), false);
        for (const ModelNode& child : ours.children) {
            bool found = false;
            std::string inner;
            for (size_t i = 0; i < theirs.children.size() && !found; ++i) {
                if (taken[i] || !SameTransformation(ToTrsf(child.world), theirs.children[i].world, size)) continue;
                if (Same(child, theirs.children[i], inner)) found = taken[i] = true;
            }
            if (!found) {
                const gp_XYZ at = ToTrsf(child.world).TranslationPart();
                why = theirs.name + ": no match for component " + name(child) + " at " + Coordinates(at) +
                      (inner.empty() ? "" : ": " + inner) + "; theirs at";
                for (const OcctNode& other : theirs.children) why += " " + Coordinates(other.world.TranslationPart());
                return false;
            }
            ++occurrences;
        }
        return true;
    }

    // One representation of several solids: Open CASCADE's part of a compound, our assembly of
    // unnamed parts at the origin.
    static bool SolidsOfOnePart(const ModelNode& ours, const OcctNode& theirs) {
        if (!ours.assembly || theirs.assembly || theirs.shape.IsNull()) return false;
        for (const ModelNode& child : ours.children) {
            MbMatrix3D m;
            child.placement.GetMatrixFrom(m);
            if (child.assembly || child.document != "(null)" || !m.IsSingle()) return false;
        }
        return true;
    }

    bool OurBox(const ModelNode& part, Bnd_Box& box, std::string& why) const {
        OcctBridge::OcctSolid converted;
        if (!OcctBridge::MakeSolid(*part.solid, converted, why)) return false;
        box = Box(converted.solid, ToTrsf(part.world));
        return true;
    }

    bool SamePart(const ModelNode& ours, const OcctNode& theirs, std::string& why) {
        if (!ours.solid || theirs.shape.IsNull()) {
            why = theirs.name + ": solid missing on one side";
            return ours.solid == nullptr && theirs.shape.IsNull();
        }
        Bnd_Box box;
        if (!OurBox(ours, box, why)) return false;
        if (!SameBox(box, Box(theirs.shape, theirs.world), size)) {
            why = theirs.name + ": placed elsewhere";
            return false;
        }
        ++solids;
        return true;
    }

    bool SameSolids(const ModelNode& ours, const OcctNode& theirs, std::string& why) {
        std::vector<Bnd_Box> boxes;
        for (TopExp_Explorer it(theirs.shape, TopAbs_SOLID); it.More(); it.Next())
            boxes.push_back(Box(it.Current(), theirs.world));
        if (boxes.size() != ours.children.size()) {
            why = theirs.name + ": " + std::to_string(ours.children.size()) + " solids against " +
                  std::to_string(boxes.size());
            return false;
        }
        std::vector<bool> taken(boxes.size(), false);
        for (const ModelNode& child : ours.children) {
            Bnd_Box box;
            if (!child.solid || !OurBox(child, box, why)) return false;
            size_t i = 0;
            while (i < boxes.size() && (taken[i] || !SameBox(box, boxes[i], size))) ++i;
            if (i == boxes.size()) {
                why = theirs.name + ": a solid placed elsewhere";
                return false;
            }
            taken[i] = true;
            ++solids;
        }
        return true;
    }
};

inline double ModelSize(const std::vector<OcctNode>& roots) {
    Bnd_Box all;
    std::function<void(const OcctNode&)> add = [&](const OcctNode& node) {
        if (!node.shape.IsNull()) all.Add(Box(node.shape, node.world));
        for (const OcctNode& child : node.children) add(child);
    };
    for (const OcctNode& root : roots) add(root);
    return all.IsVoid() ? 1.0 : std::max(1.0, std::sqrt(all.SquareExtent()));
}

} // namespace occttree
