#pragma once

#include <cstdint>

class STEPConverter;
class STEPSiUnit;
class STEPItem;
struct STEPUnitFactors;

// The SI prefix factor of a unit (1.0 without prefix).
double GetSiPrefixFactor(const STEPSiUnit& unit);
// Applies one unit of a context's unit list to the factors.
void ApplyUnitById(int32_t unitId, STEPConverter& converter, STEPUnitFactors& factors);
// Applies one unit item, given by its NAMED_UNIT part.
void ApplyNamedUnit(STEPItem& namedUnit, STEPConverter& converter, STEPUnitFactors& factors);

// Export: the file's shared millimetre, radian and steradian units, made on first use.
int32_t GetLengthUnitId(STEPConverter& converter);
int32_t GetPlaneAngleUnitId(STEPConverter& converter);
int32_t GetSolidAngleUnitId(STEPConverter& converter);
