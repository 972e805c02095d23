/*
 * Turns the units of a STEP file into factors that bring its numbers to the model's units, with
 * lengths in millimetres, and makes the file's own units on export. On import a representation
 * looks up its context and applies the listed units by number: an SI unit sets a factor, while a
 * conversion-based unit first applies the unit it rests on and then multiplies. The representation
 * keeps the result, and is linked here to its product definition as well. On export the
 * millimetre, radian and steradian units are shared, so contexts and uncertainties refer to the
 * same records by number.
 */
#include "solidport/step_model/STEPUnitFactors.h"

#include "hostapi/kernel/Math3D.h"
#include "solidport/frame/Resources.h"
#include "solidport/step_file/STEPEntities.h"
#include "solidport/step_model/STEPModelLog.h"

#include <cmath>

namespace {

// Conversion-based units defined through further conversion-based units: deeper chains are
// taken as a cycle.
constexpr int kMaxUnitChain = 16;

// Looks a record up by its number in the file. Index 0 counts as not found, like a negative one,
// and the index is checked against the record count, so a dangling reference gives null; callers
// test for that.
STEPItem* ListedItem(STEPConverter& converter, int32_t id) {
    if (id < 0) return nullptr;
    const int32_t index = converter.FindModelObject(BinaryObj::Key(uint32_t(id)));
    if (index <= 0 || uint32_t(index) >= converter.records.count) return nullptr;
    return static_cast<STEPItem*>(converter.records[uint32_t(index)]);
}

// Declared ahead because ApplyNamed and ApplyUnit call each other along a chain of
// conversion-based units.
void ApplyUnit(int32_t unitId, STEPConverter& converter, STEPUnitFactors& factors, int depth);

// The number held by a real measure value of the kinds units are converted by.
double MeasureValue(STEPItem& value) {
    switch (value.GetType()) {
    case StepType::LENGTH_MEASURE:
        return static_cast<STEPLengthMeasureType&>(value).value;
    case StepType::POSITIVE_LENGTH_MEASURE:
        return static_cast<STEPPositiveLengthMeasureType&>(value).value;
    case StepType::PLANE_ANGLE_MEASURE:
        return static_cast<STEPPlaneAngleMeasureType&>(value).value;
    case StepType::POSITIVE_PLANE_ANGLE_MEASURE:
        return static_cast<STEPPositivePlaneAngleMeasureType&>(value).value;
    case StepType::MASS_MEASURE:
        return static_cast<STEPMassMeasureType&>(value).value;
    case StepType::SOLID_ANGLE_MEASURE:
        return static_cast<STEPSolidAngleMeasureType&>(value).value;
    case StepType::AREA_MEASURE:
        return static_cast<STEPAreaMeasureType&>(value).value;
    case StepType::VOLUME_MEASURE:
        return static_cast<STEPVolumeMeasureType&>(value).value;
    default:
        // The neutral factor: a value of another kind would leave a product unchanged. Callers
        // here check the kind before they ask.
        return 1.0;
    }
}

void ApplyNamed(STEPItem& named, STEPConverter& converter, STEPUnitFactors& factors, int depth) {
    if (auto* si = static_cast<STEPSiUnit*>(named.GetPart(StepType::SI_UNIT))) {
        enum { kGram = 17, kSteradian = 18, kRadian = 24, kMetre = 26 };
        // power: 0 the prefix itself, 1 to 3 the length in millimetres to that power.
        struct Kind {
            int unitType, name, power;
            double STEPUnitFactors::*factor;
        };
        // A row applies only when both the SI name and the unit part match. Metre stands in three
        // rows, so the part alone tells a length from an area or a volume.
        static const Kind kinds[] = {
            {StepType::LENGTH_UNIT, kMetre, 1, &STEPUnitFactors::length},
            {StepType::PLANE_ANGLE_UNIT, kRadian, 0, &STEPUnitFactors::planeAngle},
            {StepType::SOLID_ANGLE_UNIT, kSteradian, 0, &STEPUnitFactors::solidAngle},
            {StepType::MASS_UNIT, kGram, 0, &STEPUnitFactors::mass},
            {StepType::AREA_UNIT, kMetre, 2, &STEPUnitFactors::area},
            {StepType::VOLUME_UNIT, kMetre, 3, &STEPUnitFactors::volume},
        };
        const double prefix = GetSiPrefixFactor(*si);
        for (const Kind& kind : kinds) {
            if (si->name != kind.name || !named.GetPart(kind.unitType)) continue;
            // The prefix belongs to the length and is raised with it. With centi and metre k is
            // 0.01 * 1000 = 10, which gives 10 for a length, 100 for an area and 1000 for a
            // volume.
            const double k = kind.power ? prefix * 1000.0 : prefix;
            factors.*kind.factor = kind.power == 3 ? k * k * k : kind.power == 2 ? k * k : k;
            return;
        }
        // An SI unit that fits no row leaves the factors as they are; it is not tried as a
        // conversion-based unit.
        return;
    }
    auto* conversion = static_cast<STEPConversionBasedUnit*>(named.GetPart(StepType::CONVERSION_BASED_UNIT));
    if (!conversion) return;
    STEPItem* measureItem = ListedItem(converter, conversion->conversion_factor);
    auto* measure = measureItem ? static_cast<STEPMeasureWithUnit*>(measureItem->GetPart(StepType::MEASURE_WITH_UNIT))
                                : nullptr;
    if (!measure) return;
    // Without this limit a unit defined through itself would recurse without end. The log names
    // the owning record where the part has one, otherwise the part itself.
    if (depth >= kMaxUnitChain) {
        LogStepItem(converter, textStepUnitCycle, conversion->owner ? conversion->owner->id : conversion->id);
        return;
    }
    // The base unit must come first, because an SI unit assigns its factor and would overwrite a
    // product made earlier. An inch given as 25.4 millimetres sets length to 1 and then multiplies
    // it to 25.4; given as 0.0254 metres it goes through 1000 to the same 25.4.
    ApplyUnit(measure->unit_component, converter, factors, depth + 1);
    STEPItem* value = measure->value_component.get();
    if (!value) return;
    // The kind of the measure: its typed class, or for a plain MEASURE_WITH_UNIT its value's
    // type; the value must be of that kind, positive measures included.
    struct Kind {
        int measureType, valueType, positiveType;
        double STEPUnitFactors::*factor;
    };
    static const Kind kinds[] = {
        {StepType::LENGTH_MEASURE_WITH_UNIT, StepType::LENGTH_MEASURE, StepType::POSITIVE_LENGTH_MEASURE,
         &STEPUnitFactors::length},
        {StepType::PLANE_ANGLE_MEASURE_WITH_UNIT, StepType::PLANE_ANGLE_MEASURE,
         StepType::POSITIVE_PLANE_ANGLE_MEASURE, &STEPUnitFactors::planeAngle},
        {StepType::MASS_MEASURE_WITH_UNIT, StepType::MASS_MEASURE, 0, &STEPUnitFactors::mass},
        {StepType::SOLID_ANGLE_MEASURE_WITH_UNIT, StepType::SOLID_ANGLE_MEASURE, 0, &STEPUnitFactors::solidAngle},
        {StepType::AREA_MEASURE_WITH_UNIT, StepType::AREA_MEASURE, 0, &STEPUnitFactors::area},
        {StepType::VOLUME_MEASURE_WITH_UNIT, StepType::VOLUME_MEASURE, 0, &STEPUnitFactors::volume},
    };
    const int valueType = value->GetType();
    bool typed = false;
    // Settled over the whole table before matching, since one typed class rules out the rows of
    // the other kinds. A typed length measure holding a plane angle value therefore matches no row
    // and multiplies nothing.
    for (const Kind& kind : kinds) typed = typed || measureItem->GetPart(kind.measureType);
    for (const Kind& kind : kinds) {
        if (typed && !measureItem->GetPart(kind.measureType)) continue;
        if (valueType != kind.valueType && valueType != kind.positiveType) continue;
        factors.*kind.factor *= MeasureValue(*value);
        return;
    }
}

void ApplyUnit(int32_t unitId, STEPConverter& converter, STEPUnitFactors& factors, int depth) {
    STEPItem* unit = ListedItem(converter, unitId);
    if (!unit) return;
    // Units without a NAMED_UNIT part are passed over and change no factor.
    if (STEPItem* named = unit->GetPart(StepType::NAMED_UNIT)) ApplyNamed(*named, converter, factors, depth);
}

// A new shared unit of the file: the components in order, its number kept in the file's once
// made ids (never in the file-object map, whose keys are the host's and may be any number).
int32_t SharedUnit(STEPConverter& converter, int32_t StepDefaultData::*id, std::initializer_list<STEPItem*> components) {
    // A reference into the converter's default data, so the assignment below is what later calls
    // find. A negative number means the unit is not made yet.
    int32_t& found = converter.DefaultData().*id;
    if (found >= 0) {
        // The caller has built the components before this check, and this function owns them: on
        // reuse they are deleted, otherwise they go to the new unit.
        for (STEPItem* component : components) delete component;
        return found;
    }
    auto* unit = new MultipleDerivedSTEP();
    converter.AddItem(unit);
    for (STEPItem* component : components) unit->AddComponent(component);
    found = unit->id;
    return unit->id;
}

STEPItem* NamedUnit() {
    auto* named = new STEPNamedUnit();
    named->dimensions = kStepDerived;
    return named;
}

STEPItem* SiUnit(int32_t prefix, int32_t name) {
    auto* si = new STEPSiUnit();
    si->dimensions = kStepDerived;
    si->prefix = prefix;
    si->name = name;
    return si;
}

} // namespace

double GetSiPrefixFactor(const STEPSiUnit& unit) {
    // Indexed by the prefix code, so the order must follow the codes and not the sizes: code 0 is
    // no prefix and code 12 is milli, 0.001.
    static const double factors[] = {1.0,  1.0e18, 1.0e-12, 1.0e6,  1.0e-15, 1.0e-18, 0.01,   1.0e-9, 100.0,
                                     1.0e-6, 1.0e12, 1.0e9,   0.001, 1.0e15,  0.1,     1000.0, 10.0};
    return unit.prefix >= 0 && unit.prefix <= 16 ? factors[unit.prefix] : 1.0;
}

void ApplyUnitById(int32_t unitId, STEPConverter& converter, STEPUnitFactors& factors) {
    ApplyUnit(unitId, converter, factors, 0);
}

void ApplyNamedUnit(STEPItem& namedUnit, STEPConverter& converter, STEPUnitFactors& factors) {
    ApplyNamed(namedUnit, converter, factors, 0);
}

void STEPRepresentation::CreateModel(GConverter& converter) {
    if (factors) return;
    // Set before anything is read, so it also marks the representation as done: a second call
    // returns at once, and each early return below leaves usable defaults.
    factors = std::make_unique<STEPUnitFactors>();
    auto& c = static_cast<STEPConverter&>(converter);
    // Without a geometric context the items stand in three dimensions, in the default units and
    // uncertainty: a missing context loses no geometry.
    factors->dimension = 3;
    STEPItem* context = ListedItem(c, context_of_items);
    if (!context) return;
    context->CreateModel(c);
    auto* geometric = static_cast<STEPGeometricRepContext*>(context->GetPart(StepType::GEOMETRIC_REPRESENTATION_CONTEXT));
    if (!geometric) return;
    factors->dimension = geometric->coordinate_space_dimension;
    auto* units = static_cast<STEPGlobalUnitAssignedCon*>(context->GetPart(StepType::GLOBAL_UNIT_ASSIGNED_CONTEXT));
    // Applied in list order. As an SI unit assigns, a later one of the same kind replaces the
    // earlier.
    if (units)
        for (uint32_t i = 0; i < units->units.count; ++i) ApplyUnitById(units->units[i], c, *factors);
    auto* uncertainties = static_cast<STEPGlobalUncertaintyAssignedCon*>(
        context->GetPart(StepType::GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT));
    for (uint32_t i = 0; uncertainties && i < uncertainties->uncertainty.count; ++i) {
        // The first length among the context's uncertainties, in its own unit.
        STEPItem* item = ListedItem(c, uncertainties->uncertainty[i]);
        auto* measure =
            item ? static_cast<STEPMeasureWithUnit*>(item->GetPart(StepType::MEASURE_WITH_UNIT)) : nullptr;
        STEPItem* value = measure ? measure->value_component.get() : nullptr;
        if (!value || (value->GetType() != StepType::LENGTH_MEASURE &&
                       value->GetType() != StepType::POSITIVE_LENGTH_MEASURE))
            continue;
        // Fresh factors keep the uncertainty's own unit apart from the context's. A value of
        // 0.00001 in metres gives 0.00001 * 1000 = 0.01 millimetres, whatever length unit the
        // context lists.
        STEPUnitFactors unit;
        ApplyUnit(measure->unit_component, c, unit, 0);
        const double distance = MeasureValue(*value) * unit.length;
        // A zero, negative or non-finite distance is skipped and the next uncertainty is tried; if
        // none fits, the default stays.
        if (std::isfinite(distance) && distance > 0.0) {
            factors->uncertainty = distance;
            break;
        }
    }
}

// Follows the link from both ends: to the representation it uses, and through the shape's property
// definition to the product definition, which is then stored on the representation.
void STEPShapeDefinitionRep::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    auto* link = static_cast<STEPPropertyDefRep*>(GetPart(StepType::PROPERTY_DEFINITION_REPRESENTATION));
    if (!link) return;
    auto* representation = static_cast<STEPRepresentation*>(c.FindItem(link->used_representation, StepType::REPRESENTATION));
    // The first product definition found is kept; later links to the same representation do not
    // replace it.
    if (!representation || representation->productLink) return;
    STEPItem* shape = c.FindItem(link->definition, StepType::PRODUCT_DEFINITION_SHAPE);
    auto* property = shape ? static_cast<STEPPropertyDefinition*>(shape->GetPart(StepType::PROPERTY_DEFINITION)) : nullptr;
    if (property)
        representation->productLink =
            static_cast<STEPProductDefinition*>(c.FindItem(property->definition, StepType::PRODUCT_DEFINITION));
}

// The parts of a complex record stand in alphabetical order of their STEP names, as the exchange
// format asks, so the position of NAMED_UNIT and SI_UNIT differs among these three functions.
// Milli with metre reads back as a length factor of 0.001 * 1000 = 1.
int32_t GetLengthUnitId(STEPConverter& converter) {
    enum { kMilli = 12, kMetre = 26 };
    return SharedUnit(converter, &StepDefaultData::lengthUnitId, {new STEPLengthUnit(), NamedUnit(), SiUnit(kMilli, kMetre)});
}

int32_t GetPlaneAngleUnitId(STEPConverter& converter) {
    enum { kRadian = 24 };
    return SharedUnit(converter, &StepDefaultData::planeAngleUnitId, {NamedUnit(), new STEPPlaneAngleUnit(), SiUnit(0, kRadian)});
}

int32_t GetSolidAngleUnitId(STEPConverter& converter) {
    enum { kSteradian = 18 };
    return SharedUnit(converter, &StepDefaultData::solidAngleUnitId,
                      {NamedUnit(), SiUnit(0, kSteradian), new STEPSolidAngleUnit()});
}

void STEPGlobalUncertaintyAssignedCon::CreateFromModel(GConverter& converter) {
    // A list that already has entries is kept, so a repeated call adds nothing.
    if (uncertainty.count) return;
    auto& c = static_cast<STEPConverter&>(converter);
    auto* value = new STEPLengthMeasureType();
    value->id = kStepTypedValueId;
    // Written without conversion, since the unit given with it is the shared millimetre.
    value->value = Math3D::absEpsilon;
    auto* measure = new STEPUncertaintyMWUnit(value, GetLengthUnitId(c), nullptr, nullptr);
    c.AddItem(measure);
    uncertainty.Add(measure->id);
}

void STEPGlobalUnitAssignedCon::CreateFromModel(GConverter& converter) {
    if (units.count) return;
    auto& c = static_cast<STEPConverter&>(converter);
    // These calls return the existing number if the uncertainty has already made the length unit,
    // so the two contexts may be filled in either order.
    units.Add(GetLengthUnitId(c));
    units.Add(GetPlaneAngleUnitId(c));
    units.Add(GetSolidAngleUnitId(c));
}
