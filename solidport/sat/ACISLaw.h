#pragma once

#include "shared/containers/PArray.h"
#include "shared/containers/SArray.h"
#include "solidport/frame/PseudoObj.h"
#include "solidport/sat/ACISPCurve.h"
#include "solidport/sat/ACISTransform.h"

#include <cstdint>
#include <memory>
#include <string>

class ACISConverter;
class ACISCurveType;
class ACISSurfaceType;

// A law field: the text of a law expression and the data items it refers to (a transform, a chain
// of curves, a curve, a surface, a parameter curve). Laws are carried, never evaluated: the field
// is read into its values to stay in step with the file and written again from them, so that the
// records embedded in its items take the numbers of the file being written.
class ACISLaw : public PseudoObj {
public:
    // Reads the item count and the items that follow the text.
    ACISLaw(ACISConverter& converter, std::string text, std::int32_t length);

    void WriteRecordData(GConverter& converter) override;
    // Builds the curve, surface and parameter-curve records of the items.
    void CreateModel(GConverter& converter) override;

    // The expression's length as read (0 or less: no text) and its bytes.
    std::int32_t length;
    std::string text;
    // The data items in file order, each one of the five classes below; owned.
    PArray<PseudoObj> items;
};

// "TRANS": a transform.
class ACISLawTransData : public PseudoObj {
public:
    explicit ACISLawTransData(ACISConverter& converter);
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;

    ACISTransform transform;
};

// One element of a "WIRE" item besides its curve: two reals and a parameter interval.
struct AddWireData {
    double first = 0;
    double second = 0;
    double start = 0;
    double end = 0;
    std::uint8_t startBounded = 0;
    std::uint8_t endBounded = 0;
};

// "WIRE": a chain of curves, each (or none) with its values.
class ACISLawWireData : public PseudoObj {
public:
    explicit ACISLawWireData(ACISConverter& converter);
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;

    // Curve records, a missing one as null; the values at the same indexes.
    PArray<ACISCurveType> curves;
    SArray<AddWireData> values;
};

// "EDGE": a curve (or none) and two reals.
class ACISLawEdgeData : public PseudoObj {
public:
    explicit ACISLawEdgeData(ACISConverter& converter);
    ~ACISLawEdgeData() override;
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;

    ACISCurveType* curve;
    double values[2];
};

// "SURF": a surface (or none) and two parameter intervals.
class ACISLawSurfData : public PseudoObj {
public:
    struct Interval {
        double low = 0;
        double high = 0;
        std::uint8_t lowBounded = 0;
        std::uint8_t highBounded = 0;
    };

    explicit ACISLawSurfData(ACISConverter& converter);
    ~ACISLawSurfData() override;
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;

    ACISSurfaceType* surface;
    Interval intervals[2];
};

// "PCURVE": a parameter curve's fields and two reals.
class ACISLawPCurveData : public PseudoObj {
public:
    explicit ACISLawPCurveData(ACISConverter& converter);
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;

    ACISPCurve pcurve;
    double values[2];
};

// One law field: a new law, or null for "null_law" (and for a field nested too deep).
ACISLaw* ReadLaw(ACISConverter& converter);
// The law from its values, or "null_law" with its length for none.
void WriteLaw(ACISConverter& converter, ACISLaw* law);
