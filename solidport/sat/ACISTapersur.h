#pragma once

#include "solidport/sat/ACISSplSur.h"
#include "solidport/sat/ACISWords.h"

#include <memory>

class ACISCurveType;
class ACISSurfaceType;
class MbNurbs;

// Tapered (drafted) surfaces. Only read: the records keep the taper's surface, curve, parameter
// data and numbers; on import the owner keeps the approximation of the common data (from version
// 500, full form) and no surface otherwise.
class ACISTapersur : public ACISSplSur {
public:
    ACISTapersur(ACISConverter& converter, ACISSpline& owner);
    ~ACISTapersur() override;

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;

    std::unique_ptr<ACISSurfaceType> surface;
    std::unique_ptr<ACISCurveType> curve;
    // From version 500; one reference held.
    MbNurbs* parameterCurve;
    // Before version 500; bounded: range 1 low, high, range 2 low, high.
    double range1[2];
    double range2[2];
    std::uint8_t bounded[4];
    // 0 open, 1 closed, 2 periodic; 3 when none was read.
    std::int32_t closure;
    double taperValue;

protected:
    virtual ACISWord Keyword() const { return ACISWord::tapersur; }
    static void ReadTaperReals(ACISConverter& converter, double* values, int n);
    static void WriteTaperReals(GConverter& converter, const double* values, int n);
};

class ACISEdgeTapersur : public ACISTapersur {
public:
    ACISEdgeTapersur(ACISConverter& converter, ACISSpline& owner);

    void WriteRecordData(GConverter& converter) override;

    double direction[3];

protected:
    ACISWord Keyword() const override { return ACISWord::edgetapersur; }
};

// The ruled and the swept taper: the edge taper's fields and two reals.
template <ACISWord keyword> class ACISEdgeTaperPair : public ACISEdgeTapersur {
public:
    ACISEdgeTaperPair(ACISConverter& converter, ACISSpline& owner)
        : ACISEdgeTapersur(converter, owner), values{0, 1.0} {
        ReadTaperReals(converter, values, 2);
    }

    void WriteRecordData(GConverter& converter) override {
        ACISEdgeTapersur::WriteRecordData(converter);
        WriteTaperReals(converter, values, 2);
    }

    double values[2];

protected:
    ACISWord Keyword() const override { return keyword; }
};

using ACISRuledTapersur = ACISEdgeTaperPair<ACISWord::ruledtapersur>;
using ACISSweptTapersur = ACISEdgeTaperPair<ACISWord::swepttapersur>;

class ACISOrthoTapersur : public ACISTapersur {
public:
    ACISOrthoTapersur(ACISConverter& converter, ACISSpline& owner);

    void WriteRecordData(GConverter& converter) override;

    // 1 forward, 0 reversed.
    std::uint8_t sense;

protected:
    ACISWord Keyword() const override { return ACISWord::orthosur; }
};

class ACISShadowTapersur : public ACISTapersur {
public:
    ACISShadowTapersur(ACISConverter& converter, ACISSpline& owner);

    void WriteRecordData(GConverter& converter) override;

    double direction[3];
    double values[2];

protected:
    ACISWord Keyword() const override { return ACISWord::shadowtapersur; }
};
