#pragma once

#include <cstdint>

// The fixed texts of the exchange format: section words, header texts, unit and prefix names,
// enumeration values, product data texts, then the 186 entity keywords. Reader, writer and the
// entity classes all take their texts from here.
struct StepToken {
    int32_t length;
    const char* text;
};

constexpr int kStepTokenCount = 289;
constexpr int kStepTypeCount = 186;
extern const StepToken kStepTokens[kStepTokenCount];

// Positions of the entries that code names one by one.
enum StepTokenIndex : int {
    kTokIso = 0,
    kTokHeader = 1,
    kTokEndSec = 2,
    kTokData = 3,
    kTokEndIso = 4,
    kTokDescription = 5,
    kTokLevel = 6,
    kTokSchema = 7,
    kTokUnspecified = 8,
    kTokAny = 9,
    kTokPreprocessor = 10,
    kTokOriginatingSystem = 11,
    kTokNone = 12,
    kTokSiUnitNames = 13, // 28 names, codes 1-28
    kTokSiPrefixes = 41,  // 16 prefixes, codes 1-16
    kTokSources = 57,     // BOUGHT, NOT_KNOWN, MADE
    kTokApplicationContext = 60,
    kTokMechanical = 61,
    kTokDesign = 62,
    kTokDetailedDesign = 63,
    kTokSurfaceForms = 64,          // 11 forms, codes 0-10
    kTokKnotTypes = 75,             // 4 knot types, codes 0-3
    kTokCurveForms = 79,            // 6 forms, codes 0-5
    kTokAheadBehind = 85,           // AHEAD, BEHIND
    kTokMasterRepresentations = 87, // PCURVE_S2, PCURVE_S1, CURVE_3D
    kTokSwStep = 90,
    kTokSolidWorks = 91,
    kTokInternationalStandard = 92,
    kTokConfigControlDesign = 93,
    kTokDesignOwner = 94,
    kTokCreator = 95,
    kTokDesignSupplier = 96,
    kTokClassificationOfficer = 97,
    kTokDetail = 98,
    kTokUnclassified = 99,
    kTokNotYetApproved = 100,
    kTokCreationDate = 101,
    kTokClassificationDate = 102,
    kTokKeywords = 103, // entry kTokKeywords - 1 + type id
};

// A run of consecutive token entries that one enumeration attribute takes its words from.
struct StepEnumTable {
    int first;                   // token index of the word of the first code
    int count;                   // number of words
    int base;                    // code of the first word
    const char* extra = nullptr; // a word of later schema editions, code base + count
};

constexpr StepEnumTable kSiUnitNameTable{kTokSiUnitNames, 28, 1};
constexpr StepEnumTable kSiPrefixTable{kTokSiPrefixes, 16, 1};
constexpr StepEnumTable kSourceTable{kTokSources, 3, 0};
constexpr StepEnumTable kSurfaceFormTable{kTokSurfaceForms, 11, 0};
constexpr StepEnumTable kKnotTypeTable{kTokKnotTypes, 4, 0};
constexpr StepEnumTable kCurveFormTable{kTokCurveForms, 6, 0};
constexpr StepEnumTable kAheadBehindTable{kTokAheadBehind, 2, 0, "EXACT"};
constexpr StepEnumTable kMasterRepresentationTable{kTokMasterRepresentations, 3, 0};

inline const StepToken& StepKeyword(int typeId) {
    return kStepTokens[kTokKeywords - 1 + typeId];
}

// Code of the word text[0..length) in the table, or -1 when no word of the table is equal to it.
int StepFindEnum(const StepEnumTable& table, const char* text, int length);
// The token of a code, or null when the code is outside the table.
const StepToken* StepEnumToken(const StepEnumTable& table, int code);

// Code points of the bytes 0x80-0xFF of code page 1251, the host's. The one byte it leaves
// unassigned, 0x98, stands for itself (U+0098), so that it comes back from a file as it went.
extern const uint16_t kStepCp1251High[128];
