#pragma once

// The host application's services to its windows: the enabling conditions of its menus and bars
// that a window marks for re-evaluation, the message line, and the modal loop in which add-on
// programs wait for a window.
#include "hostapi/owl/TWindow.h"

class ItCommandEnabler;

#include <string>
#include <vector>

class ItApplication {
public:
    // Marks the commands of one enabling condition for re-evaluation.
    static void SetDirtyMenu(unsigned condition);
    // The conditions marked since the last clear, in order, repeats included.
    static const std::vector<unsigned>& DirtyConditions();
    static void ClearDirtyConditions();

    // The enablers of a menu's and of a speed bar's commands while the window offering them is
    // active; one per resource number, a later registration replacing the earlier one.
    static void RegisterMenuCommandEnabler(unsigned menuId, ItCommandEnabler* enabler);
    static void UnRegisterMenuCommandEnabler(unsigned menuId);
    static void RegisterSpeedBarCommandEnabler(unsigned barId, ItCommandEnabler* enabler);
    static void UnRegisterSpeedBarCommandEnabler(unsigned barId);
    // Null when none is registered.
    static ItCommandEnabler* MenuCommandEnabler(unsigned menuId);
    static ItCommandEnabler* SpeedBarCommandEnabler(unsigned barId);

    // The enabler the host's tool boxes (the environment's bars) ask while the window that
    // prepared it is active; null when none.
    static void PrepareToolBoxEnablers(ItCommandEnabler* enabler, bool enable);
    static ItCommandEnabler* ToolBoxEnabler();

    // Windows that take the host's accelerator keys before the host does, newest last.
    static void LinkAccReceiver(TWindow* window);
    static void DetachAccReceiver(TWindow* window);
    static const std::vector<TWindow*>& AccReceivers();

    // The text of the host's message line (CP1251).
    static void SetMessageText(const char* text);
    static const std::string& MessageText();

    // Handles messages until StopModal is called or nothing is left to handle; the stop result
    // (0 when the queue ran dry first).
    static int StartModal(TWindow* window, bool disableOthers);
    static void StopModal(int result = 1);
    static bool InModal();

    // Forgets the conditions, the enablers, the receivers, the message line and any modal state
    // (test fixtures).
    static void Reset();
};

namespace ItTools {
// The window takes the activation back: the keyboard focus comes to it.
void WillActivate(TWindow* window);
} // namespace ItTools
