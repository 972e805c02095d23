#pragma once

// The command enabler of the print preview: the enabling list of the module's resource 7350 and
// the answers to its conditions 701-708, asked of the preview window it serves.
#include "hostapi/owl/ItCommandEnabler.h"

class GrPrintWindow;

class PrintEnabler : public ItCommandEnabler {
public:
    // The module's one enabler, made on first request.
    static PrintEnabler& Get();

    PrintEnabler();

    // 701 a window and a default printer, 702 more than one document, 703 sheets to switch
    // (leaves sheet mode when there are none), 704 the current document has a window, 705
    // document mode, 706 the sheet-mode check mark (always true), 707 a sheet is off, 708 the
    // current document is no 3D model; other numbers true.
    bool IsEnabled(TCommandEnabler& item, unsigned condition) override;

    // The preview window served; null while none exists.
    GrPrintWindow* window = nullptr;
};
