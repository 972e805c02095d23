#pragma once

#include "solidport/sat/ACISSplSur.h"

// A spline surface given by its B-spline surface alone; from version 201 the record ends with its
// u and v ranges. The exporter writes every free-form surface it has no closer form for this way.
class ACISExactsur : public ACISSplSur {
public:
    ACISExactsur(ACISConverter& converter, ACISSpline& owner);
    // Export: the owner's kernel surface over SAT ranges [0, 1] x [0, 1].
    explicit ACISExactsur(ACISSpline& owner);

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
};

// A part of a B-spline surface: its own u and v ranges, each end finite or not, before the data.
class ACISSubsur : public ACISSplSur {
public:
    ACISSubsur(ACISConverter& converter, ACISSpline& owner);

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;

    double subURange[2];
    double subVRange[2];
    // u low, u high, v low, v high: 1 for a finite end.
    std::uint8_t finite[4];
};
