#pragma once

#include "shared/export.h"
#include "solidport/frame/ExchangeFileContents.h"

// What a model file says of itself before it is read, for the host: whether it states the unit
// of its lengths and who wrote it.
struct ExchangeFileFacts {
    // Whether the file states the unit of its lengths, which the reader then turns into
    // millimetres; the numbers of a file that states none are taken as millimetres.
    bool unitStated = false;
    // Millimetres per unit of the file, where it states them; 0 where not known.
    double millimetres = 0;
    // The unit's name as the file gives it, or empty.
    char unitName[32] = {};
    // The system that wrote the file, as the file names it, or empty.
    char system[256] = {};
};

// Fills facts from the file at path, of the format named as the host names it ("SAT", "IGES",
// "Parasolid", "STEP"), and, unless kind is null, hands it each kind of what the file holds that
// its reader leaves out or takes only as bodies (see ExchangeFileContent), counted in the same
// pass over the file. 0 when the file could not be looked at or the format is not one of these.
extern "C" VELMAR_EXPORT int
LookAtExchangeFile(const char* path, const char* format, ExchangeFileFacts* facts,
                   void (*kind)(const ExchangeFileContent* content, void* context), void* context);
