/*
 * Keeps the fixed words of the exchange format in one array, translates enumeration words to codes
 * and back, and maps the upper half of code page 1251 to Unicode. An enumeration has no array of
 * its own: a StepEnumTable marks a run of count entries beginning at first, whose codes are
 * numbered from base. The order of the array is therefore data, and a word added, removed or moved
 * shifts the runs and indexes behind it. StepFindEnum serves the way from text to code,
 * StepEnumToken the way from code to text.
 */
#include "solidport/step_file/STEPTokens.h"

#include <cstring>

// The length leaves out the terminating zero: "DATA" occupies 5 bytes and gets length 4. The
// argument must be a string literal, because sizeof of a pointer would give the pointer's size.
#define STEP_TOKEN(text)                                                                                     \
    { sizeof(text) - 1, text }

// Too many entries for kStepTokenCount fail to compile, but too few leave zeroed entries at the
// end without an error, so the count must change together with the list. Repeated words such as
// UNSPECIFIED are needed, since each run must hold its own copy in its own place. The class
// keywords at the end take their order from STEPClasses.def.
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

// The text needs no terminating zero, since its length is passed in, and the match is exact,
// including case. With first 10, base 1 and count 3, a match at entry 12 has i = 2 and returns
// code 3.
int StepFindEnum(const StepEnumTable& table, const char* text, int length) {
    for (int i = 0; i < table.count; ++i) {
        const StepToken& word = kStepTokens[table.first + i];
        // Comparing the lengths first keeps memcmp inside both texts and stops a word from
        // matching a longer one that begins with it.
        if (word.length == length && std::memcmp(word.text, text, size_t(length)) == 0) return table.base + i;
    }
    // A table may accept one more word that is not in its run; it takes the code just past the
    // run, which is 4 for base 1 and count 3.
    if (table.extra && std::strlen(table.extra) == size_t(length) &&
        std::memcmp(table.extra, text, size_t(length)) == 0)
        return table.base + table.count;
    // No word matched. A table must not use -1 as a code, or a caller could not tell the two
    // apart.
    return -1;
}

// Reverses StepFindEnum for the words of the run only. With base 1 and count 3, codes 1 to 3 give
// a token, while 0 and 4 give null, and 4 is also the code of the extra word; callers must be
// ready for null.
const StepToken* StepEnumToken(const StepEnumTable& table, int code) {
    int i = code - table.base;
    return i >= 0 && i < table.count ? &kStepTokens[table.first + i] : nullptr;
}

// Indexed by the byte less 0x80.
const uint16_t kStepCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
