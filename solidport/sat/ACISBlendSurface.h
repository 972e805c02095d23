#pragma once

#include "solidport/sat/ACISSplSur.h"
#include "solidport/sat/ACISWords.h"

#include <cstdint>
#include <memory>

class ACISBlendsupport;
class ACISCurveType;
class ACISPCurve;
class ACISVarCrossSec;
class ACISVarRadius;

// A parameter range of a blend with the finiteness of its ends.
struct ACISBlendRange {
    double low;
    double high;
    std::uint8_t lowBounded;
    std::uint8_t highBounded;

    void Read(ACISConverter& converter);
    // Both ends bounded: two bare reals (the layout of early files).
    void ReadBounded(ACISConverter& converter);
    void Write(ACISConverter& converter) const;
};

// Blend surfaces: two supports, the defining curve (the spine of a rolling ball), radius
// functions, a cross-section and parameter ranges. Files before version 108 keep the supports'
// surfaces and parameter curves inline and start with the common spline-surface data; from 500
// that data closes the record. A surface from that data is the blend's surface.
class ACISBlendsur : public ACISSplSur {
public:
    ACISBlendsur(ACISConverter& converter, ACISSpline& owner);
    ~ACISBlendsur() override;

    virtual ACISWord Keyword() const = 0;
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    // Builds what the blend rests on: the early files' parameter curves (a NURBS one becomes its
    // support's 2D curve), both supports and the defining curve.
    void CreateModel(GConverter& converter) override;

    std::unique_ptr<ACISBlendsupport> leftSupport;
    std::unique_ptr<ACISBlendsupport> rightSupport;
    std::unique_ptr<ACISCurveType> definingCurve;
    double values[2] = {0.0, 0.0};
    std::unique_ptr<ACISVarRadius> radius1;
    std::unique_ptr<ACISVarRadius> radius2;
    std::unique_ptr<ACISVarCrossSec> crossSection;
    ACISBlendRange firstRange = {0.0, 0.0, 0, 0};
    ACISBlendRange crossRange = {0.0, 1.0, 0, 0};
    ACISBlendRange thirdRange = {0.0, 0.0, 0, 0};
    ACISBlendRange spineRange = {0.0, 0.0, 0, 0};
    bool firstSwitch = false;
    bool secondSwitch = false;
    std::int32_t firstCount = 1;
    double thirdValue = 0.0;
    double fourthValue = 0.0;
    std::int32_t secondCount = 1;
    // Files before version 108 only.
    std::int32_t legacyInteger = 0;
    std::unique_ptr<ACISPCurve> leftPCurve;
    std::unique_ptr<ACISPCurve> rightPCurve;

private:
    void ReadEarly(ACISConverter& converter);
    void ReadSupported(ACISConverter& converter);
};

// A rolling-ball blend; without a surface from the file it is built from its spine and supports.
class ACISRBBlendsur : public ACISBlendsur {
public:
    ACISRBBlendsur(ACISConverter& converter, ACISSpline& owner) : ACISBlendsur(converter, owner) {}
    ACISWord Keyword() const override { return ACISWord::rbblnsur; }
    void CreateModel(GConverter& converter) override;
};

// Variable-radius blends, carried: their surface is the one the file supplies, if any.
class ACISVarBlendsur : public ACISBlendsur {
public:
    ACISVarBlendsur(ACISConverter& converter, ACISSpline& owner);
    ~ACISVarBlendsur() override;

    ACISWord Keyword() const override { return ACISWord::varblendsplsur; }
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter&) override {}

    std::unique_ptr<ACISCurveType> secondCurve;
    bool convex = true;
    bool envelope = true;
};

// The variants of the variable-radius blend differ only in keyword.
template <ACISWord word> class ACISVarBlendVariant : public ACISVarBlendsur {
public:
    ACISVarBlendVariant(ACISConverter& converter, ACISSpline& owner) : ACISVarBlendsur(converter, owner) {}
    ACISWord Keyword() const override { return word; }
};

using ACISCrvCrvVarBlendsur = ACISVarBlendVariant<ACISWord::crvcrvblndsur>;
using ACISCrvSrfVarBlendsur = ACISVarBlendVariant<ACISWord::crvsrfblndsur>;
using ACISSrfSrfVarBlendsur = ACISVarBlendVariant<ACISWord::srfsrfblndsur>;
using ACISSfCvFreeBlendsur = ACISVarBlendVariant<ACISWord::sfcvfreeblndsur>;
