#include "host/TerminalProgress.h"

#include "host/LogMessages.h"

#include <csignal>
#include <cstdio>
#include <sys/time.h>
#include <unistd.h>
#include <utility>

namespace {

volatile std::sig_atomic_t interrupted = 0;
// Set for the whole run by InstallInterrupt: a cancel then has a while to take effect.
volatile std::sig_atomic_t armed = 0;

void ForcedStop(int) {
    const char text[] = "\nvelmar: stopped\n";
    if (write(STDERR_FILENO, text, sizeof text - 1) < 0) _exit(1);
    RemoveTemporariesNow();
    _exit(1);
}

void OnInterrupt(int) {
    if (!armed) {
        interrupted = 1;
        return;
    }
    if (interrupted) ForcedStop(0);
    interrupted = 1;
    // The run is stopped by force once the job has had its chance to stop; removing the temporary
    // files and leaving take their time after that, and the whole must end within the second
    // promised.
    itimerval grace{};
    grace.it_value.tv_usec = interruptGraceMicroseconds;
    setitimer(ITIMER_REAL, &grace, nullptr);
}

constexpr int barWidth = 30;

} // namespace

void InstallInterrupt() {
    armed = 1;
    std::signal(SIGALRM, ForcedStop);
    std::signal(SIGINT, OnInterrupt);
    // Stopped by the system or by the closing of its terminal, a run leaves no temporary file.
    std::signal(SIGTERM, ForcedStop);
    std::signal(SIGHUP, ForcedStop);
    // A file-size limit fails the write that passes it, as a full disk does, rather than ending
    // the run midway with its private files left behind.
    std::signal(SIGXFSZ, SIG_IGN);
}

TerminalProgress::TerminalProgress(std::string untitled)
    : shown_(isatty(STDERR_FILENO) != 0), range_(0), done_(0), drawnPercent_(-1),
      untitled_(std::move(untitled)), previousHandler_(nullptr) {
    previousHandler_ = std::signal(SIGINT, OnInterrupt);
    // Inside a run that keeps Ctrl-C, a cancel asked before this stage still holds.
    if (previousHandler_ != OnInterrupt) interrupted = 0;
}

TerminalProgress::~TerminalProgress() {
    Complete();
    std::signal(SIGINT, previousHandler_ == SIG_ERR ? SIG_DFL : previousHandler_);
}

void TerminalProgress::Start(int range, int, const char* text) {
    range_ = range > 0 ? range : 1;
    done_ = 0;
    drawnPercent_ = -1;
    text_ = text ? TerminalText(text) : untitled_;
    Draw(true);
}

void TerminalProgress::Retitle(const char* text) {
    text_ = text ? TerminalText(text) : untitled_;
    Draw(true);
}

bool TerminalProgress::Step(int n) {
    done_ += n;
    Draw(false);
    return !IsCancelled();
}

void TerminalProgress::Finish() {
    done_ = range_;
    Draw(false);
}

bool TerminalProgress::IsCancelled() {
    return interrupted != 0;
}

void TerminalProgress::Complete() {
    if (shown_ && drawnPercent_ >= 0) std::fputs("\r\033[K", stderr);
    drawnPercent_ = -1;
}

void TerminalProgress::Draw(bool force) {
    if (!shown_) return;
    const int percent = done_ >= range_ ? 100 : static_cast<int>(done_ * 100LL / range_);
    if (!force && percent == drawnPercent_) return;
    drawnPercent_ = percent;
    const int filled = percent * barWidth / 100;
    std::fprintf(stderr, "\r\033[K[%.*s%*s] %3d%% %s", filled, "##############################",
                 barWidth - filled, "", percent, IsCancelled() ? "cancelling..." : text_.c_str());
    std::fflush(stderr);
}
