#pragma once

#include "solidport/frame/PseudoObj.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ACISConverter;

// A law field: the text of a law expression and the data items it refers to (a transform, a chain
// of curves, a curve, a surface, a parameter curve). Laws are carried, never evaluated: the field
// is read item by item only to stay in step with the file, and written back byte for byte as it
// was read.
class ACISLaw : public PseudoObj {
public:
    ACISLaw() : length(0), itemCount(0) {}

    // The field as read, then a line break.
    void WriteRecordData(GConverter& converter) override;
    // Builds the curve, surface and parameter-curve records of the items.
    void CreateModel(GConverter& converter) override;

    // The expression's length as read (0 or less: no text) and its bytes.
    std::int32_t length;
    std::string expression;
    std::int32_t itemCount;
    // The field as read: the length and the expression, then the item count and the items.
    std::string head;
    std::string items;
    // The records embedded in the items, in file order.
    std::vector<std::unique_ptr<PseudoObj>> records;
};

// One law field: a new law, or null for "null_law" (and for a field nested too deep).
ACISLaw* ReadLaw(ACISConverter& converter);
// The law as read, or "null_law" with its length for none.
void WriteLaw(ACISConverter& converter, ACISLaw* law);
