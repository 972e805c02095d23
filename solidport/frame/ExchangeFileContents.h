#pragma once

#include "shared/export.h"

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

// Hands each kind the file at path holds to the callback, of the format named as the host names
// it ("SAT", "STEP"; other formats hold none of these kinds here). Returns 0 when the file could
// not be counted to its end; the kinds counted so far are handed all the same.
extern "C" VELMAR_EXPORT int
CountExchangeFileContents(const char* path, const char* format,
                          void (*kind)(const ExchangeFileContent* content, void* context), void* context);
