#pragma once

#include "hostapi/platform/IProgressIndicator.h"
#include "hostapi/platform/SafeFiles.h"

#include <csignal>
#include <string>

// Ctrl-C for the whole run of a command: the first asks the job to stop (see TerminalProgress);
// when the job has not stopped interruptGraceMicroseconds later, or at a second Ctrl-C, the
// temporary files of the run (AddTemporary) are removed and the program ends with status 1, so
// that a run always ends within a second of the Ctrl-C. A stop asked by the system
// (SIGTERM, SIGHUP) ends the program so at once.
void InstallInterrupt();
constexpr long interruptGraceMicroseconds = 750000;

// The host's progress indicator on a terminal: a bar on standard error while a stage runs (only
// when standard error is a terminal), and Ctrl-C as the user's cancel while it is installed.
class TerminalProgress : public IProgressIndicator {
public:
    // untitled: what a stage that the job names with no text is shown as (UTF-8).
    explicit TerminalProgress(std::string untitled = std::string());
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void Start(int range, int step, const char* text) override;
    bool Step(int n) override;
    void Finish() override;
    bool IsCancelled() override;
    void Complete() override;
    // Names the stage at work without moving the bar.
    void Retitle(const char* text);

private:
    void Draw(bool force);

    bool shown_;
    int range_;
    int done_;
    int drawnPercent_;
    std::string text_; // UTF-8
    std::string untitled_;
    void (*previousHandler_)(int);
};
