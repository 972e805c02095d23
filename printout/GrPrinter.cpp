/*
 * Keeps the one shared printer object and its metrics in step with the system's printers. Get()
 * makes the object on first use and tries again while it is bad; Setup() runs the dialogs and then
 * recalculates, keeps or drops it. Calc() turns the settings record into dots, resolution and
 * millimetres. ActivateApp() looks whether the device still exists and, if it does not, goes
 * through Setup() for another. Setup() and ActivateApp() share processActivate, which stops
 * activations during their own dialogs from starting a second check.
 */
#include "printout/GrPrinter.h"

#include "hostapi/owl/ActivationReceivers.h"
#include "hostapi/owl/ItApplication.h"
#include "hostapi/owl/MessageBus.h"
#include "hostapi/owl/TFrameWindow.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/Profile.h"
#include "hostapi/platform/TextFormat.h"
#include "printout/ChangeDlg.h"
#include "printout/PreviewResources.h"
#include "printout/PrintGDC.h"
#include "printout/PrintResources.h"

#include <cmath>
#include <cstring>

GrPrinter* GrPrinter::printer = nullptr;
const char GrPrinter::fileStr[] = "FILE:";
bool GrPrinter::processActivate = false;
HDC GrPrinter::abortedHDC = nullptr;
const HDC GrPrinter::AllJobs = reinterpret_cast<HDC>(std::intptr_t(-1));

namespace {

constexpr int PreviewWindowId = 7000;

// Message 7271 is shown before the first setup dialog of the module's life only.
bool warnOnce = true;

// Rounds to the nearest tenth: 209.973 becomes 210.0.
double ToTenth(double mm) {
    return std::floor(mm * 10 + 0.5) * 0.1;
}

TMDIClient* MainMdiClient() {
    auto* frame = dynamic_cast<TFrameWindow*>(GetMainWindow());
    return frame ? dynamic_cast<TMDIClient*>(frame->GetClientWindow()) : nullptr;
}

// The active MDI child when it is a preview frame.
TMDIChild* ActivePreviewFrame() {
    TMDIClient* mdi = MainMdiClient();
    TMDIChild* child = mdi ? mdi->GetActiveMDIChild() : nullptr;
    TWindow* client = child ? child->GetClientWindow() : nullptr;
    return client && client->GetId() == PreviewWindowId ? child : nullptr;
}

// Needs a frame found by ActivePreviewFrame, which proves that the MDI client exists. The message
// is posted, so the window goes only after the running handler has returned.
void DestroyPreviewFrame(TMDIChild& frame) {
    PostMessageA(MainMdiClient()->GetHandle(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(frame.GetHandle()), 0);
}

} // namespace

TWindow* ActivePreviewWindow() {
    TMDIChild* frame = ActivePreviewFrame();
    return frame ? frame->GetClientWindow() : nullptr;
}

GrPrinter::GrPrinter(GrPrintData* record)
    : data(record ? record : new GrPrintData), isVector(false), horzRes(0), vertRes(0), logPixelsX(0),
      logPixelsY(0), pageWidth(0), pageHeight(0), toFile(false), colorType(OutObjectColor), thinLines(false),
      collate(true), reserved(0), copies(1), outputKind(0), bad(0) {
    if (ViewOpt* options = ViewOpt::GetOpt(GlobalViewOptions)) {
        colorType = OutColorType(std::clamp(int(options->GetColorTypOut().Value()), 0, 3));
        thinLines = options->OnlyThinLine().Value();
    }
    // A default printer that cannot be had is a failure, whatever the dialog answered.
    bad = data->Device().empty() && data->DefaultPrinter() <= 0;
    if (!bad) Calc();
    // Calc() sets bad anew, so it is tested a second time: only a printer with working metrics
    // listens for activation.
    if (!bad) ActivationReceivers::Link(ActivateApp);
}

GrPrinter::~GrPrinter() {
    ActivationReceivers::Detach(ActivateApp);
    data->clear();
    delete data;
}

void GrPrinter::Calc() {
    bad = 0;
    if (data->IsRealPrinter()) {
        if (PrintGDC* dc = PrintGDC::CreateDC(*data)) {
            isVector = dc->GetDeviceCaps(TECHNOLOGY) == DT_PLOTTER;
            horzRes = dc->GetDeviceCaps(HORZRES);
            vertRes = dc->GetDeviceCaps(VERTRES);
            logPixelsX = dc->GetDeviceCaps(LOGPIXELSX);
            logPixelsY = dc->GetDeviceCaps(LOGPIXELSY);
            // Dots to millimetres: 4960 dots at 600 dpi give 209.973, which is stored as 210.0
            // below.
            pageWidth = horzRes * 25.4 / logPixelsX;
            pageHeight = vertRes * 25.4 / logPixelsY;
            delete dc;
        } else {
            bad = 1;
            isVector = false;
            horzRes = 210, vertRes = 297;
            logPixelsX = logPixelsY = 254;
            pageWidth = 2100.0, pageHeight = 2970.0;
        }
    } else {
        // Without a real device the way is reversed: the sheet sides come from the record,
        // exchanged for landscape, and the dots follow from them. A side of 210 mm at 300 dpi
        // gives 2480 dots.
        isVector = data->vector != 0;
        logPixelsX = data->xDpi;
        logPixelsY = data->yDpi;
        pageWidth = data->portrait ? data->shortSide : data->longSide;
        pageHeight = data->portrait ? data->longSide : data->shortSide;
        horzRes = int(std::lround(data->xDpi * pageWidth / 25.4));
        vertRes = int(std::lround(data->yDpi * pageHeight / 25.4));
    }
    pageWidth = ToTenth(pageWidth);
    pageHeight = ToTenth(pageHeight);
}

GrPrinter* GrPrinter::Get() {
    if (!printer) {
        printer = new GrPrinter(nullptr);
    } else if (printer->bad) {
        // A bad printer is tried again on each call, so it recovers without a restart once a
        // device can be had.
        GrPrintData& d = *printer->data;
        printer->bad = d.Device().empty() && d.DefaultPrinter() <= 0;
        if (!printer->bad) printer->Calc();
        if (!printer->bad) ActivationReceivers::Link(ActivateApp);
    }
    return printer->bad ? nullptr : printer;
}

GrPrintData* GrPrinter::GetData() {
    // Get() may answer null although the object exists, so the record is read from printer and not
    // through its result.
    if (!printer) Get();
    return printer->data;
}

void GrPrinter::Release() {
    delete printer;
    printer = nullptr;
}

int GrPrinter::Setup() {
    // A record made here belongs to this function until a GrPrinter takes it; the branches below
    // that make no printer must delete it.
    GrPrintData* record = printer ? printer->data : new GrPrintData;
    processActivate = true;
    int result = 0;
    if (HasDefaultPrinter()) {
        bool go = true;
        if (warnOnce) {
            go = SysMessageBoxIdRes(7271, PrintModule(), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
            // The warning counts as shown only after OK; after Cancel it comes again next time,
            // and result stays 0.
            if (go) warnOnce = false;
        }
        if (go) result = record->GetSettings(nullptr);
    } else {
        result = record->DefaultPrinter();
    }
    processActivate = false;
    if (result == 1) {
        if (printer) printer->Calc();
        else printer = new GrPrinter(record);
        if (printer->bad) {
            BadPrinterErrorMessage(record);
            return -1;
        }
        ActivationReceivers::Link(ActivateApp);
    } else if (result == 0) {
        if (!printer) delete record;
    } else {
        // The preview cannot go on without a printer, so its frame is closed. Release() also frees
        // the printer's record, so the record is deleted directly only when there is no printer.
        if (TMDIChild* frame = ActivePreviewFrame()) DestroyPreviewFrame(*frame);
        if (printer) Release();
        else delete record;
    }
    return result;
}

void GrPrinter::ActivateApp(bool active) {
    if (!active || processActivate) return;
    processActivate = true;
    if (printer && printer->data->IsRealPrinter()) {
        const std::string device = printer->data->Device();
        char found[200];
        // An empty answer means that the system no longer lists the device.
        if (GetProfileStringA("DEVICES", device.c_str(), "", found, sizeof found) == 0) {
            printer->data->clear();
            ChangeDlg dialog(GetMainWindow(), device);
            bool keep = dialog.Execute() == IDOK;
            if (keep) {
                const int result = Setup();
                // Setup() clears the flag on its way out; it is set again because this function is
                // not finished.
                processActivate = true;
                keep = result == 1;
            }
            // From here a null printer means that no replacement was set up, and the preview frame
            // is closed for that reason.
            if (!keep) Release();
            if (TMDIChild* frame = ActivePreviewFrame()) {
                if (!printer) DestroyPreviewFrame(*frame);
                else if (auto* client = dynamic_cast<GrPrinterPageClient*>(frame->GetClientWindow()))
                    client->ApplyPrinterPage(printer->pageWidth, printer->pageHeight);
            }
        }
    }
    ItApplication::SetDirtyMenu(preview::CondPrinter);
    processActivate = false;
}

bool GrPrinter::HasDefaultPrinter() {
    char line[256];
    return GetProfileStringA("windows", "device", "", line, sizeof line) != 0;
}

int GrPrinter::ErrorMessage(unsigned id) {
    return SysMessageBoxIdRes(id, PrintModule(), MB_OK | MB_ICONEXCLAMATION);
}

int GrPrinter::BadPrinterErrorMessage(GrPrintData* record) {
    if (!record && printer) record = printer->data;
    const std::string device = record ? record->Device() : std::string();
    return SysMessageBoxStr(device.c_str(), 7325, PrintModule(), MB_OK | MB_ICONEXCLAMATION);
}

char* GrPrinter::CompleteName(char* buffer, unsigned size) const {
    std::string text;
    if (data->IsRealPrinter()) {
        // The picture kinds come before the printer file, and that before the device's own port.
        const std::string port = outputKind == 1 ? "WMF:" : outputKind == 2 ? "EMF:" : toFile ? fileStr : data->Port();
        text = velmar::platform::FormatText(FindResourceText(PrintModule(), 7175), {data->Device(), port});
    } else {
        text = velmar::platform::FormatText(FindResourceText(PrintModule(), 7176), {data->Device()});
    }
    if (size > 0) {
        // One byte is kept for the terminator: a size of 10 takes at most 9 bytes of text. With
        // size 0 the buffer is not touched.
        const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return buffer;
}
