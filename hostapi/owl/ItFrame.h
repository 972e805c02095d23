#pragma once

// The host's main frame: its work windows are the MDI children of its client.
#include "hostapi/owl/TFrameWindow.h"
#include "hostapi/owl/TMailer.h"

class ItFrame : public TFrameWindow {
public:
    using TFrameWindow::TFrameWindow;
    // The client window of the active work window, or null.
    TWindow* GetActiveWorkWindow() const;
    // The wait cursor while long work runs; the calls that set it are counted.
    void SetWaitState(bool wait) { waitState = wait, waitCalls += wait ? 1 : 0; }
    // The host's list of recently closed documents (for its file menu).
    std::vector<std::string> closedDocuments;
    void RemoveClosedDocument(const char* fileName);
    TMailer* GetMailer() { return &mailer; }
    TMailer mailer;
    // A command the host repeats for a window until the user ends it (its repeated-command state).
    struct RepeatedCommand {
        TWindow* window;
        unsigned message, wParam;
        long lParam;
    };
    void AddRepeatedCommand(TWindow* window, unsigned message, unsigned wParam, long lParam) {
        repeatedCommands.push_back({window, message, wParam, lParam});
    }
    std::vector<RepeatedCommand> repeatedCommands;

    bool waitState = false;
    int waitCalls = 0;

    // The help walk: while on, the next click asks for help on what it hits rather than acting.
    static void SetWalkHelpMode(bool on);
    static bool WalkHelpMode();
};

// The host's main window as its frame, or null.
ItFrame* GetItMainWindow();
