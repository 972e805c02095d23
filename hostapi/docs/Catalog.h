#pragma once

// A document store in memory: numbered entries, each holding one document in the text format.
#include "hostapi/docs/VelmarDocument.h"

#include <string>
#include <vector>

class Catalog {
public:
    struct Item {
        int type;
        std::string text;
    };
    std::vector<Item> items;
};

class Entry {
public:
    // Opens a new entry for a document of that type; what is written next goes into it.
    static void ren(Catalog& catalog, int type);
};

// Writes the document into the catalog's open entry: 1, or 0 when no entry is open.
int DocWriteToCatalog(const VelmarDocument& doc, Catalog& catalog, int flags);
