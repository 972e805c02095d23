#pragma once

// The host application's services to its windows: the enabling conditions of its menus and bars
// that a window marks for re-evaluation, the message line, and the modal loop in which add-on
// programs wait for a window.
#include "hostapi/owl/TWindow.h"

#include <string>
#include <vector>

class ItApplication {
public:
    // Marks the commands of one enabling condition for re-evaluation.
    static void SetDirtyMenu(unsigned condition);
    // The conditions marked since the last clear, in order, repeats included.
    static const std::vector<unsigned>& DirtyConditions();
    static void ClearDirtyConditions();

    // The text of the host's message line (CP1251).
    static void SetMessageText(const char* text);
    static const std::string& MessageText();

    // Handles messages until StopModal is called or nothing is left to handle; the stop result
    // (0 when the queue ran dry first).
    static int StartModal(TWindow* window, bool disableOthers);
    static void StopModal(int result = 1);
    static bool InModal();

    // Forgets the conditions, the message line and any modal state (test fixtures).
    static void Reset();
};
