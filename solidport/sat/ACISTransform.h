#pragma once

#include "hostapi/kernel/MbMatrix3D.h"
#include "solidport/sat/ACISEntity.h"

// The placement of a body: rotation rows, translation and scale, then three words that are
// written negated and read without interpretation.
class ACISTransform : public ACISEntity {
public:
    static constexpr std::int32_t kind = kindTransform;

    explicit ACISTransform(ACISConverter& converter);
    explicit ACISTransform(const MbMatrix3D& matrix);

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    std::int32_t GetType() override { return kind; }

    // The fields without the attribute pointer; law data reads and writes them too.
    void ReadFields(ACISConverter& converter);
    void WriteFields(ACISConverter& converter) const;

    MbMatrix3D matrix;
};
