#include "solidport/step_file/STEPTokens.h"

#include <cstring>

#define STEP_TOKEN(text)                                                                                     \
    { sizeof(text) - 1, text }

const StepToken kStepTokens[kStepTokenCount] = {
    STEP_TOKEN("ISO-10303-21"),
    STEP_TOKEN("HEADER"),
    STEP_TOKEN("ENDSEC"),
    STEP_TOKEN("DATA"),
    STEP_TOKEN("END-ISO-10303-21"),
    STEP_TOKEN("STEP AP203"),
    STEP_TOKEN("1"),
    STEP_TOKEN("CONFIG_CONTROL_DESIGN"),
    STEP_TOKEN("UNSPECIFIED"),
    STEP_TOKEN("ANY"),
    STEP_TOKEN("MORIX STEP Converter 1.0"),
    STEP_TOKEN("Velmar 3D"),
    STEP_TOKEN("NONE"),
    STEP_TOKEN("HERTZ"),
    STEP_TOKEN("DEGREE_CELSIUS"),
    STEP_TOKEN("SIEMENS"),
    STEP_TOKEN("SIEVERT"),
    STEP_TOKEN("LUX"),
    STEP_TOKEN("WATT"),
    STEP_TOKEN("OHM"),
    STEP_TOKEN("SECOND"),
    STEP_TOKEN("BECQUEREL"),
    STEP_TOKEN("PASCAL"),
    STEP_TOKEN("HENRY"),
    STEP_TOKEN("TESLA"),
    STEP_TOKEN("VOLT"),
    STEP_TOKEN("JOULE"),
    STEP_TOKEN("KELVIN"),
    STEP_TOKEN("AMPERE"),
    STEP_TOKEN("GRAM"),
    STEP_TOKEN("STERADIAN"),
    STEP_TOKEN("MOLE"),
    STEP_TOKEN("LUMEN"),
    STEP_TOKEN("GRAY"),
    STEP_TOKEN("CANDELA"),
    STEP_TOKEN("FARAD"),
    STEP_TOKEN("RADIAN"),
    STEP_TOKEN("NEWTON"),
    STEP_TOKEN("METRE"),
    STEP_TOKEN("WEBER"),
    STEP_TOKEN("COULOMB"),
    STEP_TOKEN("EXA"),
    STEP_TOKEN("PICO"),
    STEP_TOKEN("MEGA"),
    STEP_TOKEN("FEMTO"),
    STEP_TOKEN("ATTO"),
    STEP_TOKEN("CENTI"),
    STEP_TOKEN("NANO"),
    STEP_TOKEN("HECTO"),
    STEP_TOKEN("MICRO"),
    STEP_TOKEN("TERA"),
    STEP_TOKEN("GIGA"),
    STEP_TOKEN("MILLI"),
    STEP_TOKEN("PETA"),
    STEP_TOKEN("DECI"),
    STEP_TOKEN("KILO"),
    STEP_TOKEN("DECA"),
    STEP_TOKEN("BOUGHT"),
    STEP_TOKEN("NOT_KNOWN"),
    STEP_TOKEN("MADE"),
    STEP_TOKEN("configuration controlled 3d designs of mechanical parts and assemblies"),
    STEP_TOKEN("mechanical"),
    STEP_TOKEN("design"),
    STEP_TOKEN("detailed design"),
    STEP_TOKEN("SURF_OF_LINEAR_EXTRUSION"),
    STEP_TOKEN("PLANE_SURF"),
    STEP_TOKEN("GENERALISED_CONE"),
    STEP_TOKEN("TOROIDAL_SURF"),
    STEP_TOKEN("CONICAL_SURF"),
    STEP_TOKEN("SPHERICAL_SURF"),
    STEP_TOKEN("UNSPECIFIED"),
    STEP_TOKEN("RULED_SURF"),
    STEP_TOKEN("SURF_OF_REVOLUTION"),
    STEP_TOKEN("CYLINDRICAL_SURF"),
    STEP_TOKEN("QUADRIC_SURF"),
    STEP_TOKEN("UNIFORM_KNOTS"),
    STEP_TOKEN("QUASI_UNIFORM_KNOTS"),
    STEP_TOKEN("PIECEWISE_BEZIER_KNOTS"),
    STEP_TOKEN("UNSPECIFIED"),
    STEP_TOKEN("ELLIPTIC_ARC"),
    STEP_TOKEN("POLYLINE_FORM"),
    STEP_TOKEN("PARABOLIC_ARC"),
    STEP_TOKEN("CIRCULAR_ARC"),
    STEP_TOKEN("UNSPECIFIED"),
    STEP_TOKEN("HYPERBOLIC_ARC"),
    STEP_TOKEN("AHEAD"),
    STEP_TOKEN("BEHIND"),
    STEP_TOKEN("PCURVE_S2"),
    STEP_TOKEN("PCURVE_S1"),
    STEP_TOKEN("CURVE_3D"),
    STEP_TOKEN("SwSTEP 2.0"),
    STEP_TOKEN("SolidWorks 200"),
    STEP_TOKEN("international standard"),
    STEP_TOKEN("config_control_design"),
    STEP_TOKEN("design_owner"),
    STEP_TOKEN("creator"),
    STEP_TOKEN("design_supplier"),
    STEP_TOKEN("classification_officer"),
    STEP_TOKEN("detail"),
    STEP_TOKEN("unclassified"),
    STEP_TOKEN("not_yet_approved"),
    STEP_TOKEN("creation_date"),
    STEP_TOKEN("classification_date"),
#define STEP_CLASS(type, keyword, cls, parent) STEP_TOKEN(#keyword),
#include "solidport/step_file/STEPClasses.def"
#undef STEP_CLASS
};

int StepFindEnum(const StepEnumTable& table, const char* text, int length) {
    for (int i = 0; i < table.count; ++i) {
        const StepToken& word = kStepTokens[table.first + i];
        if (word.length == length && std::memcmp(word.text, text, size_t(length)) == 0) return table.base + i;
    }
    if (table.extra && std::strlen(table.extra) == size_t(length) &&
        std::memcmp(table.extra, text, size_t(length)) == 0)
        return table.base + table.count;
    return -1;
}

const StepToken* StepEnumToken(const StepEnumTable& table, int code) {
    int i = code - table.base;
    return i >= 0 && i < table.count ? &kStepTokens[table.first + i] : nullptr;
}
