#pragma once

#include "hostapi/platform/IProgressIndicator.h"

#include <string>

// The host's progress indicator on a terminal: a bar on standard error while a stage runs (only
// when standard error is a terminal), and Ctrl-C as the user's cancel while it is installed.
class TerminalProgress : public IProgressIndicator {
public:
    TerminalProgress();
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void Start(int range, int step, const char* text) override;
    bool Step(int n) override;
    void Finish() override;
    bool IsCancelled() override;
    void Complete() override;

private:
    void Draw(bool force);

    bool shown_;
    int range_;
    int done_;
    int drawnPercent_;
    std::string text_; // UTF-8
    void (*previousHandler_)(int);
};
