#pragma once

#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/RefItem.h"
#include "solidport/frame/PseudoObj.h"
#include "solidport/sat/ACISWords.h"

#include <cstdint>
#include <memory>

class ACISConverter;

// A blend's radius function. Blends keep radius functions to write them back; nothing is built
// from them. Before version 200 the kind is stored as its type code.
class ACISVarRadius : public PseudoObj {
public:
    ACISVarRadius() = default;

    virtual ACISWord Keyword() const = 0;
    void WriteRecordName(GConverter& converter) override;
    // The base fields: calibration and the two base values.
    void WriteRecordData(GConverter& converter) override;

    // The base fields as the kinds with a base part read them.
    void ReadBase(ACISConverter& converter);

    bool calibrated = true;
    double base[2] = {0.0, 0.0};
};

class ACISVarRadTwoEnds : public ACISVarRadius {
public:
    explicit ACISVarRadTwoEnds(ACISConverter& converter);
    ACISWord Keyword() const override { return ACISWord::two_ends; }
    void WriteRecordData(GConverter& converter) override;
    std::int32_t GetType() override { return 0; }

    double ends[2] = {0.0, 0.0};
};

class ACISVarRadFuctional : public ACISVarRadius {
public:
    explicit ACISVarRadFuctional(ACISConverter& converter);
    ACISWord Keyword() const override { return ACISWord::functional; }
    void WriteRecordData(GConverter& converter) override;
    std::int32_t GetType() override { return 1; }

    MbRef<MbNurbs> bs2Curve;
};

class ACISVarRadFixedWidth : public ACISVarRadius {
public:
    explicit ACISVarRadFixedWidth(ACISConverter& converter);
    ACISWord Keyword() const override { return ACISWord::fixed_width; }
    void WriteRecordData(GConverter& converter) override;
    std::int32_t GetType() override { return 2; }

    double width = 0.0;
};

// Reads no base part: the base fields keep their defaults.
class ACISVarRadRotEllipse : public ACISVarRadius {
public:
    explicit ACISVarRadRotEllipse(ACISConverter& converter);
    ACISWord Keyword() const override { return ACISWord::elliptical; }
    void WriteRecordData(GConverter& converter) override;
    std::int32_t GetType() override { return 3; }

    double values[6] = {};
    bool left = true;
};

// The kind (its code before version 200, its word from then on) and the function that follows;
// null with a failed stream for any other kind.
ACISVarRadius* ReadRadiusFunction(ACISConverter& converter);

// A blend's cross-section: circular, thumbweights (two weights) or rnd_chamfer (with or without
// a radius function). Carried only.
class ACISVarCrossSec : public PseudoObj {
public:
    enum Kind : std::int32_t { circular = 0, thumbweights = 1, rnd_chamfer = 2 };

    explicit ACISVarCrossSec(ACISConverter& converter);
    ~ACISVarCrossSec() override;

    void WriteRecordData(GConverter& converter) override;

    std::int32_t kind = circular;
    double weights[2] = {0.0, 0.0};
    bool radiusFlag = false;
    std::unique_ptr<ACISVarRadius> radius;
};
