#pragma once

#include "hostapi/model/ModelStructure.h"
#include "solidport/step_file/STEPConverter.h"

#include <memory>

class MbSolid;

// Representations, representation items, property definitions, contexts, units and measures.

class STEPProductDefinition;

// Unit factors of a representation's context: each turns a value in the file's unit into the
// kernel's (millimetres, radians, steradians, grams).
struct STEPUnitFactors {
    int32_t dimension = -1;
    double length = 1.0;
    double planeAngle = 1.0;
    double solidAngle = 1.0;
    double mass = 1.0;
    double area = 1.0;
    double volume = 1.0;
    // The distance within which the context's writer holds its geometry, in millimetres; 0 when
    // the context gives none.
    double uncertainty = 0.0;
};

class STEPPropertyDefinition : public STEPItem {
    STEP_ENTITY(STEPPropertyDefinition)
public:
    template <class V> void Visit(V& v) {
        v.Text(name, kTokNone);
        v.Text(description, kTokNone);
        v.Ref(definition);
    }
    StepText name;
    StepText description;
    int32_t definition = kStepNotSet;
};

class STEPPropertyDefRep : public STEPItem {
    STEP_ENTITY(STEPPropertyDefRep)
public:
    template <class V> void Visit(V& v) {
        v.Ref(definition);
        v.Ref(used_representation);
    }
    int32_t definition = kStepNotSet;
    int32_t used_representation = kStepNotSet;
};

class STEPRepItem : public STEPItem {
    STEP_ENTITY(STEPRepItem)
public:
    STEPRepItem() = default;
    // Takes over a new[] name.
    explicit STEPRepItem(char* name_) : name(name_) {}
    template <class V> void Visit(V& v) { v.Text(name, kTokNone); }
    StepText name;
};

class STEPRepresentation : public STEPItem {
    STEP_ENTITY(STEPRepresentation)
public:
    template <class V> void Visit(V& v) {
        v.Text(name, kTokNone);
        v.Refs(items);
        v.Ref(context_of_items);
    }
    // Import: the factors of the context, built once.
    void CreateModel(GConverter& converter) override;
    virtual double GetLengthFactor() { return factors ? factors->length : 1.0; }
    virtual double GetAngleFactor() { return factors ? factors->planeAngle : 1.0; }
    virtual double GetSolidAngleFactor() { return factors ? factors->solidAngle : 1.0; }
    virtual int32_t GetDimension() { return factors ? factors->dimension : -1; }
    double GetUncertainty() const { return factors ? factors->uncertainty : 0.0; }

    // The PRODUCT_DEFINITION of the product the representation describes; not owned.
    STEPProductDefinition* productLink = nullptr;
    // Null until CreateModel has run.
    std::unique_ptr<STEPUnitFactors> factors;
    // The host's document made for the representation on import.
    IfHolder document;
    StepText name;
    StepIntList items;
    int32_t context_of_items = kStepNotSet;
};

class STEPRepresentationContext : public STEPItem {
    STEP_ENTITY(STEPRepresentationContext)
public:
    STEPRepresentationContext() = default;
    // Takes over both new[] texts.
    STEPRepresentationContext(char* identifier, char* type)
        : context_identifier(identifier), context_type(type) {}
    template <class V> void Visit(V& v) {
        v.Text(context_identifier, kTokNone);
        v.Text(context_type, kTokNone);
    }
    StepText context_identifier;
    StepText context_type;
};

class STEPNamedUnit : public STEPItem {
    STEP_ENTITY(STEPNamedUnit)
public:
    template <class V> void Visit(V& v) { v.Ref(dimensions); }
    int32_t dimensions = kStepNotSet;
};

class STEPMeasureWithUnit : public STEPItem {
    STEP_ENTITY(STEPMeasureWithUnit)
public:
    STEPMeasureWithUnit() = default;
    // Takes over the value object.
    STEPMeasureWithUnit(STEPItem* value, int32_t unit) : value_component(value), unit_component(unit) {}
    template <class V> void Visit(V& v) {
        v.Typed(value_component, BareValueType(GetType()));
        v.Ref(unit_component);
    }
    // The measure value type that a bare number in place of the typed value is read as.
    static int BareValueType(int measureType);
    // A measure value item (id -2), or null when the file's value has no class here.
    std::unique_ptr<STEPItem> value_component;
    int32_t unit_component = kStepNotSet;
};

// The measure value classes: a defined type of the schema held as a class of one value, read and
// written as the typed value KEYWORD(value).
#define STEP_MEASURE_TYPE(cls, kind, type)                                                                   \
    class cls : public STEPItem {                                                                            \
        STEP_ENTITY(cls)                                                                                     \
    public:                                                                                                  \
        template <class V> void Visit(V& v) { v.kind(value); }                                               \
        type value{};                                                                                        \
    };

STEP_MEASURE_TYPE(STEPLengthMeasureType, Real, double)

class STEPGeomRepItem : public STEPRepItem {
    STEP_PLAIN_ENTITY(STEPGeomRepItem)
};

class STEPTplgRepItem : public STEPRepItem {
    STEP_PLAIN_ENTITY(STEPTplgRepItem)
};

class STEPPlacement : public STEPGeomRepItem {
    STEP_ENTITY(STEPPlacement)
public:
    template <class V> void Visit(V& v) { v.Ref(location); }
    int32_t location = kStepNotSet;
};

class STEPProductDefinitionShape : public STEPPropertyDefinition {
    STEP_PLAIN_ENTITY(STEPProductDefinitionShape)
};

class STEPShapeDefinitionRep : public STEPPropertyDefRep {
    STEP_PLAIN_ENTITY(STEPShapeDefinitionRep)
public:
    // Import: links the representation to the product it describes.
    void CreateModel(GConverter& converter) override;
};

class STEPShapeRepresentation : public STEPRepresentation {
    STEP_PLAIN_ENTITY(STEPShapeRepresentation)
public:
    STEPShapeRepresentation() = default;
    // Export: the representation of a host document (assembly or part), one reference taken.
    explicit STEPShapeRepresentation(IfSomething* hostDocument);
    // Import: an advanced B-rep one builds its solids; a plain one only its units.
    void CreateModel(GConverter& converter) override;
    // Import: builds the solids of its items while it is the current representation, once. The
    // document creator asks it of a plain one that lists solids no other representation does: a
    // file's solid is not dropped for the kind of representation that holds it.
    void BuildSolids(GConverter& converter);
    // Export: the document's tree, once; a processed representation does nothing.
    void CreateFromModel(GConverter& converter) override;
    // Export (advanced B-rep only): the lump index (-1: not tied to one lump). Import: the
    // creation state.
    int32_t buildState = -1;
};

class STEPAdvancedBRepShapeRep : public STEPShapeRepresentation {
    STEP_PLAIN_ENTITY(STEPAdvancedBRepShapeRep)
public:
    STEPAdvancedBRepShapeRep() = default;
    // Export: the representation of the caller's lump of that index, or of all lumps (-1).
    explicit STEPAdvancedBRepShapeRep(int32_t lumpIndex) { buildState = lumpIndex; }
    // Export: one solid, or all lumps placed by mapped items.
    void CreateFromModel(GConverter& converter) override;
    // Export: the representation of one body (or of all lumps, with a null body): a surface
    // model's for a body whose shell is open.
    static STEPAdvancedBRepShapeRep* ForBody(int32_t lumpIndex, const MbSolid* body);
};

// The representation of an open body.
class STEPManifoldSurfaceShapeRep : public STEPAdvancedBRepShapeRep {
    STEP_PLAIN_ENTITY(STEPManifoldSurfaceShapeRep)
public:
    using STEPAdvancedBRepShapeRep::STEPAdvancedBRepShapeRep;
};

class STEPGeometricRepContext : public STEPRepresentationContext {
    STEP_ENTITY(STEPGeometricRepContext)
public:
    STEPGeometricRepContext() = default;
    STEPGeometricRepContext(int32_t dimension, char* identifier, char* type)
        : STEPRepresentationContext(identifier, type), coordinate_space_dimension(dimension) {}
    template <class V> void Visit(V& v) { v.Int(coordinate_space_dimension); }
    int32_t coordinate_space_dimension = -1;
};

// The parameter space of a surface, in which the 2D curves of PCURVE entities lie.
class STEPParametricRepContext : public STEPRepresentationContext {
    STEP_PLAIN_ENTITY(STEPParametricRepContext)
};

// The 2D curve of a PCURVE, in its surface's parameter space.
class STEPDefinitionalRepresentation : public STEPRepresentation {
    STEP_PLAIN_ENTITY(STEPDefinitionalRepresentation)
};

class STEPGlobalUnitAssignedCon : public STEPRepresentationContext {
    STEP_ENTITY(STEPGlobalUnitAssignedCon)
public:
    STEPGlobalUnitAssignedCon() = default;
    STEPGlobalUnitAssignedCon(char* identifier, char* type) : STEPRepresentationContext(identifier, type) {}
    template <class V> void Visit(V& v) { v.Refs(units); }
    // Export: the file's shared length, plane angle and solid angle units.
    void CreateFromModel(GConverter& converter) override;
    StepIntList units;
};

class STEPGlobalUncertaintyAssignedCon : public STEPRepresentationContext {
    STEP_ENTITY(STEPGlobalUncertaintyAssignedCon)
public:
    STEPGlobalUncertaintyAssignedCon() = default;
    STEPGlobalUncertaintyAssignedCon(char* identifier, char* type)
        : STEPRepresentationContext(identifier, type) {}
    template <class V> void Visit(V& v) { v.Refs(uncertainty); }
    // Export: the uncertainty of the file's lengths, the kernel's absolute tolerance.
    void CreateFromModel(GConverter& converter) override;
    StepIntList uncertainty;
};

class STEPSiUnit : public STEPNamedUnit {
    STEP_ENTITY(STEPSiUnit)
public:
    template <class V> void Visit(V& v) {
        // Code 0 is "$" for both.
        v.Enum(prefix, kSiPrefixTable, 0);
        v.Enum(name, kSiUnitNameTable, 0);
    }
    int32_t prefix = 0;
    int32_t name = 0;
};

class STEPLengthUnit : public STEPNamedUnit {
    STEP_PLAIN_ENTITY(STEPLengthUnit)
};

class STEPPlaneAngleUnit : public STEPNamedUnit {
    STEP_PLAIN_ENTITY(STEPPlaneAngleUnit)
};

class STEPSolidAngleUnit : public STEPNamedUnit {
    STEP_PLAIN_ENTITY(STEPSolidAngleUnit)
};

class STEPUncertaintyMWUnit : public STEPMeasureWithUnit {
    STEP_ENTITY(STEPUncertaintyMWUnit)
public:
    STEPUncertaintyMWUnit() = default;
    STEPUncertaintyMWUnit(STEPItem* value, int32_t unit, char* name_, char* description_)
        : STEPMeasureWithUnit(value, unit), name(name_), description(description_) {}
    template <class V> void Visit(V& v) {
        v.Text(name, kTokNone);
        v.Text(description, kTokNone);
    }
    StepText name;
    StepText description;
};

class STEPConversionBasedUnit : public STEPNamedUnit {
    STEP_ENTITY(STEPConversionBasedUnit)
public:
    template <class V> void Visit(V& v) {
        v.Text(name);
        v.Ref(conversion_factor);
    }
    StepText name;
    int32_t conversion_factor = kStepNotSet;
};

class STEPDimensionalExponents : public STEPItem {
    STEP_ENTITY(STEPDimensionalExponents)
public:
    template <class V> void Visit(V& v) {
        v.Real(length_exponent);
        v.Real(mass_exponent);
        v.Real(time_exponent);
        v.Real(electric_current_exponent);
        v.Real(thermodynamic_temperature_exponent);
        v.Real(amount_of_substance_exponent);
        v.Real(luminous_intensity_exponent);
    }
    double length_exponent = 0.0;
    double mass_exponent = 0.0;
    double time_exponent = 0.0;
    double electric_current_exponent = 0.0;
    double thermodynamic_temperature_exponent = 0.0;
    double amount_of_substance_exponent = 0.0;
    double luminous_intensity_exponent = 0.0;
};

class STEPPlaneAngleMeasureWithUnit : public STEPMeasureWithUnit {
    STEP_PLAIN_ENTITY(STEPPlaneAngleMeasureWithUnit)
};

class STEPLengthMeasureWithUnit : public STEPMeasureWithUnit {
    STEP_PLAIN_ENTITY(STEPLengthMeasureWithUnit)
};

class STEPMassMeasureWithUnit : public STEPMeasureWithUnit {
    STEP_PLAIN_ENTITY(STEPMassMeasureWithUnit)
};

class STEPSolidAngleMeasureWithUnit : public STEPMeasureWithUnit {
    STEP_PLAIN_ENTITY(STEPSolidAngleMeasureWithUnit)
};

class STEPAreaMeasureWithUnit : public STEPMeasureWithUnit {
    STEP_PLAIN_ENTITY(STEPAreaMeasureWithUnit)
};

class STEPVolumeMeasureWithUnit : public STEPMeasureWithUnit {
    STEP_PLAIN_ENTITY(STEPVolumeMeasureWithUnit)
};

STEP_MEASURE_TYPE(STEPPlaneAngleMeasureType, Real, double)
STEP_MEASURE_TYPE(STEPAreaMeasureType, Real, double)
STEP_MEASURE_TYPE(STEPContextDependentMeasureType, Real, double)
STEP_MEASURE_TYPE(STEPCountMeasureType, Int, int32_t)
STEP_MEASURE_TYPE(STEPMassMeasureType, Real, double)
STEP_MEASURE_TYPE(STEPParameterValueType, Real, double)
STEP_MEASURE_TYPE(STEPPositiveLengthMeasureType, Real, double)
STEP_MEASURE_TYPE(STEPPositivePlaneAngleMeasureType, Real, double)
STEP_MEASURE_TYPE(STEPSolidAngleMeasureType, Real, double)
STEP_MEASURE_TYPE(STEPVolumeMeasureType, Real, double)

class STEPDescriptiveMeasureType : public STEPItem {
    STEP_ENTITY(STEPDescriptiveMeasureType)
public:
    template <class V> void Visit(V& v) { v.Text(value); }
    StepText value;
};

class STEPMassUnit : public STEPNamedUnit {
    STEP_PLAIN_ENTITY(STEPMassUnit)
};

class STEPAreaUnit : public STEPNamedUnit {
    STEP_PLAIN_ENTITY(STEPAreaUnit)
};

class STEPVolumeUnit : public STEPNamedUnit {
    STEP_PLAIN_ENTITY(STEPVolumeUnit)
};

class STEPContextDependentUnit : public STEPNamedUnit {
    STEP_ENTITY(STEPContextDependentUnit)
public:
    template <class V> void Visit(V& v) { v.Text(name); }
    StepText name;
};
