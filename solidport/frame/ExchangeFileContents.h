#pragma once

#include <cstdint>
#include <map>
#include <string>

// What a model file holds of the kinds its reader leaves out or takes only as bodies, counted from
// the file's own records, for the host to tell the user what did not come in.
struct ExchangeFileContent {
    const char* one;  // the kind's name for one, "surface model"
    const char* many; // and for several, "surface models"
    // Geometry: leaving it out loses part of the model. Otherwise an attribute (colour, layer).
    int geometry;
    // How the reader takes the kind: 0 never; 1 as bodies with closed shells; 2 as open bodies.
    int readAs;
    unsigned count; // records of the kind in the file, never 0
};

enum { contentNotRead = 0, contentReadClosed = 1, contentReadOpen = 2 };

// Hands each kind that records of a file of the format hold to the callback, from the file's
// count of records by keyword ("SAT", "STEP", "Parasolid": its bodies by type, its attributes by
// their definitions' identifiers and its groups; "IGES": its directory entries by type number).
void DeliverExchangeFileContents(const char* format, const std::map<std::string, std::uint32_t>& counts,
                                 void (*kind)(const ExchangeFileContent* content, void* context),
                                 void* context);
