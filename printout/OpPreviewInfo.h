#pragma once

// A request for the picture of a document in an open-file dialog or a document box: the window and
// the area to draw into, the file (or library element "container|element"), the picture cache it
// uses, and what to do.
#include "hostapi/win/WinTypes.h"
#include "shared/export.h"

class TWindow;

struct VELMAR_EXPORT OpPreviewInfo {
    enum Kind { Draw = 0, DropContainer = 1, DropDocument = 3 };

    TWindow* window = nullptr; // null: nothing is drawn
    TRect area;                // client pixels the picture fills
    char* fileName = nullptr;  // owned (new[])
    int cacheHandle = 0;       // 0: no cache container yet; written back when one is made
    int kind = Draw;

    OpPreviewInfo() = default;
    ~OpPreviewInfo() { delete[] fileName; }
    OpPreviewInfo(const OpPreviewInfo&) = delete;
    OpPreviewInfo& operator=(const OpPreviewInfo&) = delete;
};
