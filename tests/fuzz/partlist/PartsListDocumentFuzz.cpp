// Feeds the document reader parts lists and drawings with parts-list descriptions. A document
// that reads must write a text that reads again to the same text, and its lines must copy into
// a parts list and back without harm.
#include "hostapi/docs/SpcDocument.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto doc = ParseDocument(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!doc) return 0;
    const std::string text = FormatDocument(*doc);
    auto again = ParseDocument(text, error);
    if (!again || FormatDocument(*again) != text) std::abort();
    DocSpcDescription list;
    if (doc->partsLists)
        for (const auto& d : doc->partsLists->descriptions) {
            const auto sheet = static_cast<unsigned short>(list.editedSheets.size());
            list.AddSheetAt(("sheet" + std::to_string(sheet)).c_str(), sdt_Drawing);
            list.AddDocSpcDescription(*d, sheet);
            d->UpdateFrom(list, sheet);
        }
    if (auto* spc = dynamic_cast<SpcDocument*>(doc.get())) {
        spc->description.CalcPositionZoneMass();
        while (!spc->description.editedSheets.empty()) spc->description.DelSheet(0);
    }
    return 0;
}
