// velmar preview DOC... OUT: the host's main window with an empty work area, the print preview
// opened through printout's PRINTPREVIEWDOCUMENT with the documents chosen in its open-file
// dialog, the actions run in the preview window in order, then the window's picture written as
// PNG or PDF and its status line printed.
#include "host/PreviewCommand.h"

#include "host/CommandLine.h"
#include "host/LogMessages.h"
#include "host/SafeOutput.h"
#include "host/TerminalProgress.h"
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/owl/ItApplication.h"
#include "hostapi/owl/ItCommandEnabler.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Keyboard.h"
#include "hostapi/owl/MessageBus.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/platform/Text.h"
#include "hostapi/textkit/DocumentChoice.h"
#include "hostapi/win/Gdi.h"
#include "printout/PreviewEntryPoints.h"
#include "printout/PreviewResources.h"
#include "printout/printout.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace {

struct PreviewAction {
    UINT message;
    WPARAM w;
    bool shift;
};

// The preview's commands and keys by the names a user types.
const std::map<std::string, PreviewAction>& Actions() {
    static const std::map<std::string, PreviewAction> actions{
        {"rotate-cw", {WM_COMMAND, 7146, false}},    {"rotate-ccw", {WM_COMMAND, 7147, false}},
        {"sheet-mode", {WM_COMMAND, 7152, false}},   {"invert-sheets", {WM_COMMAND, 7153, false}},
        {"all-sheets-on", {WM_COMMAND, 7154, false}}, {"exclude-empty", {WM_COMMAND, 7157, false}},
        {"whole-or-window", {WM_COMMAND, 7155, false}}, {"remove", {WM_COMMAND, 7149, false}},
        {"output-kind", {WM_COMMAND, 7159, false}},  {"tab", {WM_KEYDOWN, VK_TAB, false}},
        {"shift+tab", {WM_KEYDOWN, VK_TAB, true}},   {"enter", {WM_KEYDOWN, VK_RETURN, false}},
        {"esc", {WM_KEYDOWN, VK_ESCAPE, false}},     {"space", {WM_KEYDOWN, VK_SPACE, false}},
        {"left", {WM_KEYDOWN, VK_LEFT, false}},      {"right", {WM_KEYDOWN, VK_RIGHT, false}},
        {"up", {WM_KEYDOWN, VK_UP, false}},          {"down", {WM_KEYDOWN, VK_DOWN, false}},
        {"shift+left", {WM_KEYDOWN, VK_LEFT, true}}, {"shift+right", {WM_KEYDOWN, VK_RIGHT, true}},
        {"shift+up", {WM_KEYDOWN, VK_UP, true}},     {"shift+down", {WM_KEYDOWN, VK_DOWN, true}},
        {"a", {WM_KEYDOWN, 'A', false}},             {"c", {WM_KEYDOWN, 'C', false}},
    };
    return actions;
}

// Numbers separated by sep; exactly n of them.
bool ParseNumbers(const std::string& text, char sep, std::size_t n, std::vector<double>& out) {
    out.clear();
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(sep, at), text.size());
        try {
            std::size_t used = 0;
            const std::string part = text.substr(at, end - at);
            out.push_back(std::stod(part, &used));
            if (used != part.size() || !std::isfinite(out.back())) return false;
        } catch (const std::exception&) {
            return false;
        }
        at = end + 1;
    }
    return out.size() == n;
}

LPARAM At(double x, double y) {
    return MAKELPARAM(WORD(std::lround(x)), WORD(std::lround(y)));
}

// Why the preview's enabler refuses a command, by the condition that fails.
const std::map<unsigned, const char*>& Refusals() {
    static const std::map<unsigned, const char*> reasons{
        {preview::CondPrinter, "no default printer is installed"},
        {preview::CondMoreDocs, "the preview shows only one document"},
        {preview::CondSheetSwitch, "the layout has a single sheet, and it is on"},
        {preview::CondHasWindow, "the current document has no window area"},
        {preview::CondDocMode, "the preview is in sheet mode"},
        {preview::CondSheetOff, "no sheet is switched off"},
        {preview::CondNot3D, "the current document is a 3D model"},
    };
    return reasons;
}

// The reason the host would grey the command, as its menu's enabler answers; null when it is
// enabled or the enabler has no entry for it.
const char* Refusal(UINT command) {
    ItCommandEnabler* enabler = ItApplication::MenuCommandEnabler(preview::MenuPreview);
    const std::vector<unsigned>* conditions = enabler ? enabler->ConditionsOf(command) : nullptr;
    if (!conditions) return nullptr;
    std::vector<std::pair<unsigned, bool>> answers;
    for (unsigned c : *conditions) answers.emplace_back(c, false);
    TCommandEnabler item(command);
    enabler->IsListEnabled(item, answers);
    for (const auto& [condition, holds] : answers) {
        if (holds) continue;
        const auto found = Refusals().find(condition);
        return found != Refusals().end() ? found->second : "the preview does not offer it now";
    }
    return nullptr;
}

// Runs one action in the preview window; false when it is not one.
bool Run(TWindow& preview, const std::string& action) {
    std::vector<double> v;
    if (action.rfind("drag:", 0) == 0 && ParseNumbers(action.substr(5), ',', 4, v)) {
        preview.HandleMessage(WM_NCHITTEST, 0, At(v[0], v[1]));
        preview.HandleMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(v[0], v[1]));
        preview.HandleMessage(WM_MOUSEMOVE, MK_LBUTTON, At(v[2], v[3]));
        preview.HandleMessage(WM_NCHITTEST, 0, At(v[2], v[3]));
        preview.HandleMessage(WM_LBUTTONUP, 0, At(v[2], v[3]));
    } else if (action.rfind("click:", 0) == 0 && ParseNumbers(action.substr(6), ',', 2, v)) {
        preview.HandleMessage(WM_NCHITTEST, 0, At(v[0], v[1]));
        preview.HandleMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(v[0], v[1]));
        preview.HandleMessage(WM_LBUTTONUP, 0, At(v[0], v[1]));
    } else {
        const auto found = Actions().find(action);
        if (found == Actions().end()) return false;
        velmar::owl::SetKeyHeld(VK_SHIFT, found->second.shift);
        preview.HandleMessage(found->second.message, found->second.w, 1);
        velmar::owl::SetKeyHeld(VK_SHIFT, false);
    }
    velmar::owl::PumpMessages();
    return true;
}

// Without an installed printer the preview asks for the page of a substitute device: the user
// answers with the page given, a page wider than high turned to landscape.
void AnswerSubstitutePage(double w, double h) {
    velmar::owl::SetDialogUser([w, h](velmar::owl::DialogUser& u) {
        if (u.ResourceId() != 7470) return;
        u.Press(w > h ? 7476 : 7475);
        u.Type(7471, std::to_string(int(std::lround(w))));
        u.Type(7472, std::to_string(int(std::lround(h))));
        u.Press(1);
    });
}

} // namespace

int RunPreview(int argc, char** argv) {
    CLI::App app(
        "Open the print preview on documents as the host does (through libprintout), run actions in the "
        "preview window in order, and write the window's picture. Documents are placed side by side on the "
        "printer's sheets. Actions: rotate-cw, rotate-ccw, sheet-mode, invert-sheets, all-sheets-on, "
        "exclude-empty, whole-or-window, remove, output-kind; keys tab, shift+tab, enter, esc, space, left, "
        "right, up, down (shift+ to scale), a, c; drag:X1,Y1,X2,Y2 and click:X,Y in window pixels. A command "
        "the preview does not offer at that point (its menu would grey it) is refused with the reason.",
        "velmar preview");
    std::vector<std::string> files;
    std::vector<std::string> actions;
    std::string page = "210x297", window = "800x600";
    app.add_option("FILES", files, "documents in the velmar text format, then OUT (.png or .pdf)")
        ->required()
        ->expected(2, -1);
    // One action a --do, so that the documents may follow the last one.
    app.add_option("--do", actions, "an action in the preview window (repeatable, run in order)")
        ->allow_extra_args(false);
    app.add_option("--page", page, "the page in mm, WxH, when no printer is installed (default 210x297)");
    app.add_option("--window", window, "the preview window in pixels, WxH (default 800x600)");
    DescribeCommand(app, "velmar preview --do rotate-cw drawing.vdoc preview.png");
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;

    const std::string out = files.back();
    files.pop_back();
    const std::string ext = std::filesystem::path(out).extension().string();
    std::vector<double> pageSize, windowSize;
    if (ext != ".png" && ext != ".pdf") {
        std::fprintf(stderr, "velmar preview: %s: the picture must end in .png or .pdf\n", out.c_str());
        return 2;
    }
    if (!ParseNumbers(page, 'x', 2, pageSize) || pageSize[0] < 50 || pageSize[1] < 50 || pageSize[0] > 20000 ||
        pageSize[1] > 20000) {
        std::fprintf(stderr, "velmar preview: --page %s: give WxH millimetres from 50 to 20000\n", page.c_str());
        return 2;
    }
    if (!ParseNumbers(window, 'x', 2, windowSize) || windowSize[0] < 16 || windowSize[1] < 16 ||
        windowSize[0] > 10000 || windowSize[1] > 10000) {
        std::fprintf(stderr, "velmar preview: --window %s: give WxH pixels from 16 to 10000\n", window.c_str());
        return 2;
    }
    for (const std::string& a : actions) {
        std::vector<double> v;
        const bool known = Actions().count(a) || (a.rfind("drag:", 0) == 0 && ParseNumbers(a.substr(5), ',', 4, v)) ||
                           (a.rfind("click:", 0) == 0 && ParseNumbers(a.substr(6), ',', 2, v));
        if (!known) {
            std::fprintf(stderr, "velmar preview: --do %s: no such action (see preview --help)\n", a.c_str());
            return 2;
        }
    }
    // An output that cannot be written is told before the documents are read.
    const std::unique_ptr<SafeOutput> output = PrepareOutput("preview", out);
    if (!output) return exitFailed;
    // Each document read, the window opened, each action and the picture move the bar.
    TerminalProgress progress;
    progress.Start(int(files.size() + actions.size()) + 2, 1, "Preview");
    const auto cancelled = [&progress] {
        if (progress.Step(1)) return false;
        progress.Complete();
        std::fprintf(stderr, "velmar preview: cancelled; nothing is written\n");
        return true;
    };
    // A document the preview would not show is told by its name and the reason.
    for (const std::string& f : files) {
        if (!CheckInput("preview", f)) return exitFailed;
        std::string error;
        if (!ReadDocument(f, error)) {
            progress.Complete();
            std::fprintf(stderr, "velmar preview: %s\n", error.c_str());
            return exitFailed;
        }
        if (cancelled()) return exitFailed;
    }

    // The host's main window and its work area.
    auto* mdi = new TMDIClient();
    ItFrame main(nullptr, "ВЕЛМАР", mdi);
    GetApplicationObject()->SetMainWindow(&main);
    main.Create();
    main.MoveWindow(0, 0, int(windowSize[0]), int(windowSize[1]));
    AnswerSubstitutePage(pageSize[0], pageSize[1]);

    // No work window is open: the preview asks for files, and the user picks the documents.
    velmar::host::QueueFileSelection(files);
    PRINTPREVIEWDOCUMENT();
    velmar::owl::PumpMessages();
    TMDIChild* frame = mdi->GetActiveMDIChild();
    TWindow* preview = frame ? frame->GetClientWindow() : nullptr;
    if (!preview) {
        progress.Complete();
        std::fprintf(stderr, "velmar preview: nothing to preview\n");
        GetApplicationObject()->SetMainWindow(nullptr);
        return 1;
    }
    preview->MoveWindow(0, 0, int(windowSize[0]), int(windowSize[1]));
    velmar::owl::PumpMessages();
    bool stopped = cancelled();
    // A command the host would grey is refused, as a user could not choose it.
    std::string refusedAction;
    const char* refusal = nullptr;
    for (std::size_t i = 0; i < actions.size() && !stopped; ++i) {
        const auto found = Actions().find(actions[i]);
        if (found != Actions().end() && found->second.message == WM_COMMAND)
            refusal = Refusal(UINT(found->second.w));
        if (refusal) {
            refusedAction = actions[i];
            stopped = true;
            break;
        }
        Run(*preview, actions[i]);
        stopped = cancelled();
    }

    bool written = false;
    if (!stopped) {
        HDC dc = velmar::win::CreateRecordingDC(velmar::win::DeviceKind::Display, 96, 96, int(windowSize[0]),
                                                int(windowSize[1]));
        preview->Invalidate(true);
        preview->PaintTo(dc);
        written = velmar::win::WriteRecording(dc, output->Path());
        DeleteDC(dc);
        stopped = cancelled();
    }
    progress.Complete();
    std::printf("%s\n", TerminalText(ItApplication::MessageText()).c_str());
    frame->HandleMessage(WM_CLOSE);
    velmar::owl::PumpMessages();
    GetApplicationObject()->SetMainWindow(nullptr);
    if (refusal) {
        std::fprintf(stderr, "velmar preview: --do %s: not available: %s; nothing is written\n",
                     refusedAction.c_str(), refusal);
        return exitUsage;
    }
    if (stopped) return exitFailed;
    if (!written) {
        std::fprintf(stderr, "velmar preview: %s: not written\n", out.c_str());
        return exitFailed;
    }
    if (!CommitOutput("preview", *output)) return exitFailed;
    std::printf("%s: preview written\n", out.c_str());
    return 0;
}
