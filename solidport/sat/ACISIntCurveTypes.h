#pragma once

#include "solidport/sat/ACISIntCurve.h"

#include <memory>
#include <vector>

class ACISLaw;
struct SubtypeRow;

// The intcurve subtypes. Each reads the int_cur data and then its own fields, keeps them, writes
// them back in the form they were read, and decides on import how the intcurve's kernel curve comes
// about: the B-spline of the int_cur data when there is one, otherwise a curve on one of its
// surfaces (or on an offset of it). Laws, projections, silhouettes, spring sides and subset kinds
// are carried, never evaluated. The fields of every subtype are rows of one table (see the source).
class ACISIntCurSubtype : public ACISIntCur {
public:
    // One end-pair of a parameter interval.
    struct Interval {
        double value[2] = {0, 0};
        std::uint8_t bounded[2] = {0, 0};
    };

    ~ACISIntCurSubtype() override;

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;

    ACISWord Keyword() const;

    // The own fields, each list in file order.
    std::vector<double> reals;
    std::vector<Interval> intervals;
    // Side 1 (surface 1 with parameter curve 1) or side 2.
    bool firstSide;
    // "left" or "right".
    bool leftHand;
    // 0 curvature, 1 tangent, 2 anything else.
    std::int32_t continuity;
    // The embedded curve (a projection's, an offset's base, a subset's).
    std::unique_ptr<ACISCurveType> curve;
    std::vector<std::unique_ptr<ACISLaw>> laws;
    std::vector<std::unique_ptr<ACISLaw>> lawList;

protected:
    ACISIntCurSubtype(ACISConverter& converter, ACISIntcurve& owner, ACISWord keyword);
    // Export.
    ACISIntCurSubtype(ACISIntcurve& owner, ACISWord keyword);

private:
    void InitFields();
    void ReadFields(ACISConverter& converter);
    void BuildOnOffsetSurfaces();
    void BuildAlongOffsetCurve(GConverter& converter);

    const SubtypeRow* row;
};

// Silhouettes; no keyword leads to this class itself.
class ACISSilhintcur : public ACISIntCurSubtype {
protected:
    using ACISIntCurSubtype::ACISIntCurSubtype;
};

// Class name, base and keyword of the fourteen subtypes, in the order the keywords are tried.
#define VELMAR_INTCURVE_SUBTYPES(X)                                                                          \
    X(ACISExactcur, ACISIntCurSubtype, exactcur)                                                             \
    X(ACISSurfIntCur, ACISIntCurSubtype, surfintcur)                                                         \
    X(ACISSurfCur, ACISIntCurSubtype, surfcur)                                                               \
    X(ACISBldCur, ACISIntCurSubtype, bldcur)                                                                 \
    X(ACISOffintcur, ACISIntCurSubtype, offintcur)                                                           \
    X(ACISProjcur, ACISIntCurSubtype, projcur)                                                               \
    X(ACISLawintcur, ACISIntCurSubtype, lawintcur)                                                           \
    X(ACISParcur, ACISIntCurSubtype, parcur)                                                                 \
    X(ACISOffsetintcur, ACISIntCurSubtype, offsetintcur)                                                     \
    X(ACISSubsetintcur, ACISIntCurSubtype, subsetintcur)                                                     \
    X(ACISSpringintcur, ACISIntCurSubtype, blndsprngcur)                                                     \
    X(ACISOffsurfintcur, ACISIntCurSubtype, offsurfintcur)                                                   \
    X(ACISParasilhintcur, ACISSilhintcur, parasil)                                                           \
    X(ACISPerspsilhintcur, ACISSilhintcur, perspsil)

#define VELMAR_INTCURVE_SUBTYPE_CLASS(Class, Base, word)                                                     \
    class Class : public Base {                                                                              \
    public:                                                                                                  \
        Class(ACISConverter& converter, ACISIntcurve& owner) : Base(converter, owner, ACISWord::word) {}     \
        explicit Class(ACISIntcurve& owner) : Base(owner, ACISWord::word) {}                                 \
    };
VELMAR_INTCURVE_SUBTYPES(VELMAR_INTCURVE_SUBTYPE_CLASS)
#undef VELMAR_INTCURVE_SUBTYPE_CLASS

// The subtype whose keyword is the converter's whole token, read from the stream; null when no
// subtype has that keyword.
ACISIntcurveType* ReadIntcurveSubtype(ACISConverter& converter, ACISIntcurve& owner);
