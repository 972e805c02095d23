/*
 * Ties the texts of the exchange code to fixed numbers: callers name a text by its enumerator, and
 * SolidportText turns the number into a string through the module's handle. The enumeration is
 * unscoped over unsigned, so its values pass to SolidportText without a cast.
 */
#pragma once

#include "hostapi/platform/ResourceModule.h"

#include <string>

// The module's resource handle: its string table, reached through ItResId.
const HINSTANCE__* SolidportModule();

// Text of the module's string table by number (CP1251).
std::string SolidportText(unsigned id);

// Text numbers of the exchange frame and the format captions.
enum SolidportTextId : unsigned {
    // Values are written out because the string table is keyed by them and they have gaps; the
    // hundreds keep formats apart, as 15xx for XT and 16xx for STEP.
    textIgesPartOf = 1110,
    textIgesCaption = 1111,
    textIgesSameAddress = 1113,
    textWriteError = 1301,
    textDeleteError = 1302,
    textOpenError = 1303,
    textLogTitle = 1304,
    textParsing = 1305,
    textBuilding = 1306,
    textNoSolids = 1307,
    textStitching = 1308,
    textSatWrite = 1402,
    textSatRead = 1406,
    textSatBadHeader = 1408,
    textSatVersion = 1409,
    textSatBadStructure = 1410,
    textSatCurveSubtype = 1414,
    textSatSurfaceSubtype = 1415,
    textSatNotImported = 1416,
    textSatNonManifold = 1422,
    textSatPCurveSubtype = 1425,
    textSatAddressConflict = 1426,
    textSatNoObjects = 1427,
    // 1424 lies inside the SAT range, between 1422 and 1425, so a new SAT text must not take it.
    textStlWrite = 1424,
    textXtSameAddress = 1503,
    textXtBadStructure = 1504,
    textXtRead = 1507,
    textXtWrite = 1508,
    textXtSchema = 1509,
    textXtUnknownNode = 1510,
    textStepSameAddress = 1604,
    textStepBadStructure = 1605,
    textStepRead = 1606,
    textStepWrite = 1607,
    textStepAssemblyName = 1608,
    textStepDetailName = 1609,
    textStepCurveKnots = 1610,
    textStepSurfaceKnots = 1611,
    textStepSurfaces = 1612,
    textStepModel = 1613,
    textStepBadSpline = 1614,
    textStepBadPlacement = 1615,
    textStepLostGeometry = 1616,
    textStepNoBounds = 1617,
    textStepUnitCycle = 1618,
    textStepNoSolid = 1619,
    textStepBadValue = 1620,
    textStepCycle = 1621,
    textStepFaultLine = 1622,
    textStepNoDirection = 1623,
    textStepEdgeNotWritten = 1624,
    textStepFaceNotWritten = 1625,
};
