/*
 * Turns a paste into a WM_PASTE message handled through HandleMessage.
 */
#include "printout/PValEdit.h"

#include "hostapi/owl/Messages.h"

void PValEdit::Paste() {
    HandleMessage(WM_PASTE);
}
