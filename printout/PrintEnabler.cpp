/*
 * Decides which preview commands are available by asking the preview window in `window`, and sets
 * the sheet-mode check marks along the way. While there is no window the conditions about it are
 * false. Asking can also change the window, since condition 703 may end sheet mode.
 */
#include "printout/PrintEnabler.h"

#include "printout/GrPrintWindow.h"
#include "printout/PreviewLayout.h"
#include "printout/PreviewResources.h"
#include "printout/PrintResources.h"

using namespace preview;

PrintEnabler::PrintEnabler() : ItCommandEnabler(PrintModule(), EnablerListId) {}

bool PrintEnabler::IsEnabled(TCommandEnabler& item, unsigned condition) {
    GrPrintWindow* w = window;
    switch (condition) {
    case CondPrinter:
        return w && GrPrinter::HasDefaultPrinter();
    case CondMoreDocs:
        return w && w->layout.IsMoreDocument();
    case CondSheetSwitch:
        if (!w) return false;
        item.SetCheck(w->docMode ? TCommandEnabler::Unchecked : TCommandEnabler::Checked);
        // A single sheet that is off still counts, or it could not be switched on again. With one
        // sheet that is on, sheet mode is left before its command goes grey.
        if (w->SheetCount() > 1 || w->layout.sheetMap.isOff(0, 0)) return true;
        w->LeaveSheetMode();
        return false;
    case CondHasWindow:
        return w && HasWindow(w->work);
    case CondDocMode:
        return w && w->docMode;
    case CondSheetCheck:
        item.SetCheck(w && !w->docMode ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
        return true;
    case CondSheetOff:
        if (!w) return false;
        for (unsigned r = 0; r < w->layout.sheetMap.rows; ++r)
            for (unsigned c = 0; c < w->layout.sheetMap.cols; ++c)
                if (w->layout.sheetMap.isOff(c, r)) return true;
        return false;
    case CondNot3D:
        return w && w->WorkDocType() != 4 && w->WorkDocType() != 6;
    default:
        return true;
    }
}
