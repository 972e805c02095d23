/*
 * Resolves a text's style, refills the caller's line array with the text and adds a six-byte item
 * naming both to the text array.
 */
#include "legacyapi/TextItems.h"

#include "hostapi/addinkit/AddinKit.h"
#include "hostapi/addinkit/KitRecord.h"

#include <cmath>
#include <cstdint>

namespace legacyapi {

using velmar::addinkit::ByteRecord;
using velmar::addinkit::PutField;

void AddTextItem(unsigned char* record, std::size_t presenceOffset, int textArray, int lineArray,
                 const TextItemSource& source, unsigned char* itemParams) {
    if (!source.text || !*source.text) return;
    record[presenceOffset] = 1;
    float w = source.w;
    // The height picks the lookup. ROUGHOLD's third text, with height 0, flag 2 and number 4, asks
    // for GetTextStyle(2, 4).
    const int style = std::fabs(source.h) > 0.001f
                          ? TextStyle::GetTextStyle(source.styleNumber, double(source.h), &w, source.flag)
                          : TextStyle::GetTextStyle(source.flag, source.styleNumber);
    // Without this, lines of the previous text would stay in the shared array.
    CLEARARRAY(lineArray);
    ByteRecord<TextItemParamSize> own;
    unsigned char* params = itemParams ? itemParams : own.bytes.data();
    PutField(params, 0, std::int16_t(style));
    PutField(params, 2, lineArray);
    OldTextLine(params, lineArray, source.text, 4096);
    ByteRecord<6> item;
    item.Put(0, std::int16_t(style));
    item.Put(2, lineArray);
    ADDARRAYITEM(textArray, -1, item.data(), 6);
}

} // namespace legacyapi
