/*
 * Writing formats a document into the newest entry, so ren must add one first.
 */
#include "hostapi/docs/Catalog.h"

void Entry::ren(Catalog& catalog, int type) {
    catalog.items.push_back({type, {}});
}

int DocWriteToCatalog(const VelmarDocument& doc, Catalog& catalog, int) {
    if (catalog.items.empty()) return 0;
    catalog.items.back().text = FormatDocument(doc);
    return 1;
}
