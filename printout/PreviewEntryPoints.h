#pragma once

// The host's entry points of the print preview.
#include "shared/containers/PArray.h"
#include "shared/export.h"

#include <string>

extern "C" {
// Opens the preview for the documents of the open work windows, or for files the user picks.
VELMAR_EXPORT void PRINTPREVIEWDOCUMENT();
// Opens the preview modally for the named files (and, with askFiles, for files the user picks
// when none of them could be shown); 1 when the preview was shown.
VELMAR_EXPORT int LIBPRINTPREVIEWDOCUMENT(const RPArray<std::string>* files, bool askFiles);
}

class GrPreviewFrame;
// The preview frame the last entry call opened (null when none is open).
GrPreviewFrame* OpenPreviewFrame();
