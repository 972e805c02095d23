// A solid whose context is missing, or that no representation read lists, stands in the default
// units (millimetres) and uncertainty: the 10 mm cube comes in whole, with faces of either kind.

#include "tests/solidport/step_model/StepImport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cube's unit, context and representation, replaced by each case.
const char* const kCubeRepresentation = "#151=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
                                        "#152=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_"
                                        "CONTEXT((#151))REPRESENTATION_CONTEXT('',''));\n"
                                        "#153=ADVANCED_BREP_SHAPE_REPRESENTATION('cube',(#150),#152);\n";

struct ContextCase {
    const char* name;
    const char* representation;
    bool faceSurfaces; // the faces as FACE_SURFACE in place of ADVANCED_FACE
    double volume;
};

const ContextCase kCases[] = {
    {"listed by a representation of a kind not read",
     "#153=ADVANCED_BREP_REPRESENTATION((#150),#152);\n#152=GEOMETRIC_REPRESENTATION_CONTEXT('','',3);\n",
     false, 1000.0},
    {"listed by nothing", "", false, 1000.0},
    {"a representation without a context", "#153=ADVANCED_BREP_SHAPE_REPRESENTATION('cube',(#150),$);\n",
     false, 1000.0},
    {"a context of no geometric kind",
     "#152=REPRESENTATION_CONTEXT('','');\n#153=ADVANCED_BREP_SHAPE_REPRESENTATION('cube',(#150),#152);\n",
     false, 1000.0},
    {"face surfaces, listed by nothing", "", true, 1000.0},
    {"face surfaces in a millimetre context", kCubeRepresentation, true, 1000.0},
    // A stated unit still holds for the solids its representation lists.
    {"a context in centimetres",
     "#151=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.CENTI.,.METRE.));\n"
     "#152=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#151))REPRESENTATION_CONTEXT('',"
     "''));\n"
     "#153=ADVANCED_BREP_SHAPE_REPRESENTATION('cube',(#150),#152);\n",
     false, 1.0e6},
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(StepDefaultContext, SolidInDefaultUnits) {
    const std::string cube = FileText(STEP_CUBE);
    ASSERT_NE(cube.find(kCubeRepresentation), std::string::npos);
    for (const ContextCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string text = Replaced(cube, kCubeRepresentation, c.representation);
        if (c.faceSurfaces) text = Replaced(text, "ADVANCED_FACE(", "FACE_SURFACE(");
        ExpectValidSolid(text, "default_context", c.volume, 1e-9);
    }
}

} // namespace
