// Reads arbitrary bytes as an exchange file; what reads cleanly is written back and read again,
// which must succeed and give the same text, and is then converted as the import converts it:
// every record built, last first, the solids finished and placed, and all of it released.

#include "hostapi/kernel/MbSolid.h"
#include "tests/solidport/step_file/StepRoundTrip.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StepRoundTrip first;
    if (!first.Read(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    // A read that ends cleanly also exercises every class's writer and its reader again.
    const std::string written = first.Write();
    StepRoundTrip second;
    if (!second.Read(written) || second.Write() != written) std::abort();
    // Every reference resolves without a fault, whatever it points at.
    for (uint32_t i = 1; i < first.converter.records.count; ++i)
        first.converter.FindItem(static_cast<STEPItem*>(first.converter.records[i])->id,
                                 StepType::REPRESENTATION_ITEM);
    STEPConverter& c = first.converter;
    for (uint32_t i = c.records.count; i-- > 0;) c.records[i]->CreateModel(c);
    for (uint32_t i = 0; i < first.lumps.count; ++i) ReleaseItem(first.lumps[i].solid);
    return 0;
}
