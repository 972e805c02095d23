#pragma once

#include "hostapi/kernel/MbCartPoint3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/RefItem.h"
#include "solidport/frame/PseudoObj.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISWords.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class ACISCurveType;
class ACISSurfaceType;

// A keyword and the reading constructor of the record class it names: the kind tables of the
// blend records.
template <class Base> struct ACISKeywordClass {
    ACISWord keyword;
    Base* (*read)(ACISConverter&);
};

template <class Base, class Record> Base* ReadKeywordClass(ACISConverter& converter) {
    return new Record(converter);
}

inline ACISWord KindWord(ACISWord word) {
    return word;
}

template <class Base> ACISWord KindWord(const ACISKeywordClass<Base>& entry) {
    return entry.keyword;
}

// A kind stored before version 200 as its index in the table and from then on as its word; -1
// (with a failed stream) for any other.
template <class Entry, std::size_t n> int ReadBlendKind(ACISConverter& converter, const Entry (&table)[n]) {
    if (converter.version < 200) {
        const std::int32_t code = converter.ReadInteger();
        if (converter.dataStream->good() && code >= 0 && code < std::int32_t(n)) return code;
    } else {
        converter.ReadToken();
        for (std::size_t i = 0; i < n; ++i)
            if (converter.TokenIs(KindWord(table[i]))) return int(i);
    }
    converter.dataStream->setstate(std::ios::failbit);
    return -1;
}

// The kind as ReadBlendKind takes it, without a trailing blank.
void WriteBlendKind(ACISConverter& converter, int code, ACISWord word);

// The geometry a blend rests on: a surface, a curve, a curve in a surface's parameters and a
// point. Supports live inside their blend record, never in the converter's record list. The
// file stores a support's name counted: 11 and the keyword.
class ACISBlendsupport : public PseudoObj {
public:
    // Every name is this long.
    static constexpr std::int32_t nameLength = 11;

    // An empty support (the blend layout of early files fills its surface record itself).
    ACISBlendsupport();
    explicit ACISBlendsupport(ACISConverter& converter);
    ~ACISBlendsupport() override;

    virtual ACISWord Keyword() const = 0;
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    // Builds the surface record's kernel surface and the curve record's kernel curve.
    void CreateModel(GConverter& converter) override;

    void SetBs2Curve(MbNurbs* curve) { bs2Curve = MbRef<MbNurbs>(curve); }

    std::unique_ptr<ACISSurfaceType> surfaceRecord;
    std::unique_ptr<ACISCurveType> curveRecord;
    MbRef<MbNurbs> bs2Curve;
    MbCartPoint3D point;
};

// The five kinds differ only in keyword and type code.
template <ACISWord word, std::int32_t code> class ACISBlendSupportKind : public ACISBlendsupport {
public:
    static constexpr std::int32_t type = code;

    ACISBlendSupportKind() = default;
    explicit ACISBlendSupportKind(ACISConverter& converter) : ACISBlendsupport(converter) {}
    ACISWord Keyword() const override { return word; }
    std::int32_t GetType() override { return code; }
};

using ACISBlndSupSurface = ACISBlendSupportKind<ACISWord::blendsupsur, 0>;
using ACISBlndSupCurve = ACISBlendSupportKind<ACISWord::blendsupcur, 1>;
using ACISBlndSupZeroCurve = ACISBlendSupportKind<ACISWord::blendsupzro, 2>;
using ACISBlndSupPoint = ACISBlendSupportKind<ACISWord::blendsuppnt, 3>;
using ACISBlndCurOnSur = ACISBlendSupportKind<ACISWord::blendsupcos, 4>;

// The counted name and the support it names; null (with a failed stream) for a count other than
// 11 or a name of no kind.
ACISBlendsupport* ReadBlendSupport(ACISConverter& converter);

// Flags stored before version 200 as an integer (0 for the first word) and from then on as one of
// two words; anything else fails the stream.
bool ReadBlendFlag(ACISConverter& converter, ACISWord first, ACISWord second);
// The flag without a trailing blank: "0"/"1" before version 200, else the word.
void WriteBlendFlag(ACISConverter& converter, bool value, ACISWord first, ACISWord second);
