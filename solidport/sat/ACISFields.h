#pragma once

#include "solidport/sat/ACISWords.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

class ACISConverter;
class ACISCurveType;
class ACISSurfaceType;

// Field helpers shared by the free-form records: counts checked against what the file can still
// hold, word pairs, bare numbers, and curve and surface records embedded without their entity.

// A line break and a tab, the separator between groups of fields.
inline constexpr std::string_view kACISLineBreak = "\n\t";

// The fewest characters a real takes in a file (a digit and a separator), and a point of three.
inline constexpr std::int64_t kMinRealText = 2;
inline constexpr std::int64_t kMinPointText = 3 * kMinRealText;

// Characters left in the data file after the read position; a count read from the file that needs
// more than this for its values cannot be right.
std::int64_t RemainingInput(ACISConverter& converter);

// True when count items of at least itemText characters each can still follow in the file. With
// a second count the items are a grid of count x count2; the product is checked for overflow.
bool FitsInput(ACISConverter& converter, std::int64_t count, std::int64_t itemText, std::int64_t count2 = 1);

// A field that is one of the words: its index; anything else gives -1 and fails a good stream.
int ReadWordOf(ACISConverter& converter, std::initializer_list<ACISWord> words);

// A field that is one of two words: true for the first; anything but the second fails the stream.
bool ReadWordPair(ACISConverter& converter, ACISWord first, ACISWord second);

// "OPEN", "CLOSED" or "PERIODIC" as 0, 1, 2; another word gives 0 and fails the stream.
std::int32_t ReadClosureWord(ACISConverter& converter);

// A number without the blank that the converter's writers add.
void WriteBareInteger(ACISConverter& converter, std::int64_t value);
void WriteBareReal(ACISConverter& converter, double value);
// kACISLineBreak between groups of fields.
void WriteLineBreak(ACISConverter& converter);

// A range as the interval field: each end "F" and its value, or "I" when it is not finite.
void WriteInterval(ACISConverter& converter, double low, double high, bool lowFinite = true,
                   bool highFinite = true);

// An embedded curve: "ellipse", "straight" or "intcurve" and its data; any other token is spent
// and gives no record.
ACISCurveType* ReadEmbeddedCurve(ACISConverter& converter);
// An embedded surface: "plane", "sphere", "cone", "torus" or "spline" and its data; any other
// token is spent and gives no record.
ACISSurfaceType* ReadEmbeddedSurface(ACISConverter& converter);
// Its keyword and data (and a line break with lineBreak), or "null_curve" / "null_surface" and
// one line break for none.
void WriteEmbeddedCurve(ACISConverter& converter, ACISCurveType* curve, bool lineBreak = false);
void WriteEmbeddedSurface(ACISConverter& converter, ACISSurfaceType* surface, bool lineBreak = false);
