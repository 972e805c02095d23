#pragma once

// Drawing helpers of the toolkit's own calls: placing view coordinates on the sheet and adding
// objects to the current drawing (nothing is added without one).
#include "hostapi/kernel/MbCartPoint.h"

#include <string>

namespace velmar::addinkit {

// A point of the current view on the sheet.
MbCartPoint Place(double x, double y);
// A direction (degrees) and a length of the current view on the sheet.
double PlacedAngle(double degrees);
double PlacedLength(double length);

void AddLine(const MbCartPoint& a, const MbCartPoint& b, int style = 1);
// Counter-clockwise from one angle to the other, in degrees.
void AddArc(const MbCartPoint& centre, double radius, double fromDegrees, double toDegrees);
void AddText(const MbCartPoint& at, double height, double angleDegrees, const std::string& text);

// A form-tolerance frame at the point takes the column texts that follow until ENDOBJ.
void OpenToleranceFrame(const MbCartPoint& at);

// The lines of the text items of a text-item array, one after another.
std::string ItemsText(int textItems);
// The strings of a dimension text part (style, sign, flags, string array) joined, with the
// measured value in place when the part has no value string of its own.
std::string DimensionText(const void* textPart, double measured);

// Text styles back to the toolkit's own.
void ResetStyles();

constexpr double Pi = 3.14159265358979323846;
constexpr double Degree = Pi / 180;

} // namespace velmar::addinkit
