// PRINTPREVIEWDOCUMENT and LIBPRINTPREVIEWDOCUMENT: the records of one print request, gathered
// from the host's work windows or read from files, checked, and handed to a new preview frame.
#include "printout/PreviewEntryPoints.h"

#include "hostapi/owl/ItApplication.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"
#include "printout/GrPreviewFrame.h"
#include "printout/GrPrinter.h"
#include "printout/GrSelect.h"
#include "printout/PreviewDocuments.h"
#include "printout/PreviewLayout.h"

#include <algorithm>
#include <new>
#include <vector>

using namespace preview;

namespace {

constexpr unsigned HostCommandBeforePreview = 20032;

GrPreviewFrame* openFrame = nullptr;

// Destroys the record's contents and removes it; a document it owned passes to another record of
// the same document, so that the records left never show a deleted document.
void RemoveRecord(SArray<DocInfo>& records, uint32_t index) {
    DocInfo& r = records[index];
    // The first other record of the same document becomes its owner, and this record's flag is
    // cleared before destroy() runs. If the empty first sheet of a three-sheet file is removed,
    // the record of the second sheet owns the document from then on.
    if (r.ownsDoc && r.doc)
        for (uint32_t i = 0; i < records.count; ++i)
            if (i != index && records[i].doc == r.doc) {
                records[i].ownsDoc = 1;
                r.ownsDoc = 0;
                break;
            }
    r.destroy();
    records.RemoveAt(index);
}

void DestroyAll(SArray<DocInfo>& records) {
    for (uint32_t i = 0; i < records.count; ++i) records[i].destroy();
    records.count = 0;
}

// The record is built in the slot AddEmpty provides, which is why records are ended by an explicit
// destroy(). At most one record of a document may be added with owns set.
void AppendRecord(SArray<DocInfo>& records, VelmarDocument* doc, void* view, int sheet, MbRect bounds,
                  const char* name, const MbRect* clip, bool owns) {
    // A window's area comes as the clip rectangle only: the document starts whole, and the user
    // switches to the area in the preview.
    new (records.AddEmpty()) DocInfo(doc, view, sheet, bounds, 1.0, name, clip, owns, doc->DocFirstSheet());
}

// Walks from the last record to the first, so that a removal does not disturb the indexes still to
// be visited.
void CheckRecords(SArray<DocInfo>& records, double pageW, double pageH) {
    std::vector<std::string> empty;
    for (uint32_t i = records.count; i-- > 0;) {
        DocInfo& r = records[i];
        const MbRect& extent = r.activeRect();
        if (extent.IsEmpty()) {
            // The name is copied before the record is destroyed, and put in front because the walk
            // runs backwards; the message then lists the names in record order.
            empty.insert(empty.begin(), r.name ? r.name : "");
            RemoveRecord(records, i);
            continue;
        }
        const double limit = PageCountLimit(extent.GetWidth(), extent.GetHeight(), pageW, pageH);
        if (limit <= 0) continue;
        // The limit is worked out for the extent at scale 1, so it becomes the scale as it is. The
        // question is put per record: a document with two oversized sheets asks twice, and a no
        // drops only the sheet in question.
        if (AskScaleLimit(r.name, pageW, pageH, limit)) r.scale = limit;
        else RemoveRecord(records, i);
    }
    ReportEmptyDocuments(empty);
}

void GatherWindowRecords(PrChildClient& window, SArray<DocInfo>& records, bool isActive) {
    PrPrintInfo info;
    if (!window.GetPrintInfo(info) || !info.doc) return;
    TWindow* frame = window.GetParentO();
    const std::string title = frame ? frame->GetCaption() : std::string();
    const MbRect* clip = info.hasArea ? &info.area : nullptr;
    VelmarDocument* doc = info.doc;
    for (uint32_t i = 0; i < records.count; ++i) {
        if (records[i].doc != doc) continue;
        // A second window on a document adds no records. If it is the active one and the document
        // has a single sheet, its view, title and area replace those of the window gathered
        // earlier; with more sheets the first window's records stand.
        if (isActive && doc->DocSheetCount() == 1) {
            MbRect b = doc->SheetRect(0);
            records[i].Set(doc, info.view, 0, b, 1.0, title.c_str(), clip, false, doc->DocFirstSheet());
        }
        return;
    }
    for (int s = 0; s < doc->DocSheetCount(); ++s) AppendRecord(records, doc, info.view, s, doc->SheetRect(s), title.c_str(), clip, false);
}

std::vector<PrChildClient*> WorkWindows() {
    std::vector<PrChildClient*> out;
    ItFrame* main = GetItMainWindow();
    auto* mdi = main ? dynamic_cast<TMDIClient*>(main->GetClientWindow()) : nullptr;
    if (!mdi) return out;
    for (TMDIChild* child : mdi->MDIChildren())
        if (auto* client = dynamic_cast<PrChildClient*>(child->GetClientWindow())) out.push_back(client);
    return out;
}

// Gathers all work windows first and shows the choice only when they hold more than one document.
// True may come back with no records, and PRINTPREVIEWDOCUMENT then goes on to ask for files.
bool SelectDocuments(PrChildClient& active, SArray<DocInfo>& records) {
    for (PrChildClient* w : WorkWindows()) GatherWindowRecords(*w, records, w == &active);
    std::vector<VelmarDocument*> docs;
    for (uint32_t i = 0; i < records.count; ++i)
        if (std::find(docs.begin(), docs.end(), records[i].doc) == docs.end()) docs.push_back(records[i].doc);
    if (docs.size() <= 1) return true;
    // These records only served to count the documents; the chosen windows are gathered afresh
    // below.
    DestroyAll(records);
    GrSelect dialog(&active);
    const int result = dialog.Execute();
    if (result == IDCANCEL || result < 0) return false;
    if (result == IDOK)
        for (const GrSelect::Entry& e : dialog.entries)
            if (e.selected) GatherWindowRecords(*e.window, records, e.window == &active);
    return true;
}

// Records of one file: one per sheet, the first owning the document. False when unreadable.
bool AddFile(SArray<DocInfo>& records, const std::string& name) {
    std::unique_ptr<VelmarDocument> doc = ReadChosenDocument(name);
    if (!doc) return false;
    // The document leaves the unique_ptr because the record of sheet 0 takes it over.
    VelmarDocument* d = doc.release();
    for (int s = 0; s < d->DocSheetCount(); ++s) AppendRecord(records, d, nullptr, s, d->SheetRect(s), name.c_str(), nullptr, s == 0);
    return true;
}

// Files are asked for only when no record passes the first check, which includes an empty list.
// The picked files then go through the same check.
void AddFileRecords(SArray<DocInfo>& records, bool askFiles, double pageW, double pageH) {
    CheckRecords(records, pageW, pageH);
    if (records.count || !askFiles) return;
    std::vector<std::string> names;
    if (!SelectPreviewFiles(names)) return;
    for (const std::string& name : names) AddFile(records, name);
    CheckRecords(records, pageW, pageH);
}

void OpenFrame(SArray<DocInfo>& records, GrPrinter& printer, bool modal) {
    double w = printer.pageWidth, h = printer.pageHeight;
    openFrame = new GrPreviewFrame(&records, printer.colorType, printer.thinLines, &w, &h, modal);
    // The frame's layout holds copies; the documents the records owned are the preview's now.
    for (uint32_t i = 0; i < records.count; ++i) records[i].ownsDoc = 0;
    // Has to follow the loop above: with the flags still set, destroying the records would take
    // the documents away from the frame.
    DestroyAll(records);
    openFrame->Create();
}

GrPrinter* UsablePrinter() {
    GrPrinter* p = GrPrinter::Get();
    if (!p) GrPrinter::BadPrinterErrorMessage(nullptr);
    return p;
}

} // namespace

GrPreviewFrame* OpenPreviewFrame() {
    ItFrame* main = GetItMainWindow();
    auto* mdi = main ? dynamic_cast<TMDIClient*>(main->GetClientWindow()) : nullptr;
    if (!mdi) return openFrame;
    // Nothing resets openFrame when a frame goes, so it is looked up by address among the live
    // children and not followed.
    for (TMDIChild* child : mdi->MDIChildren())
        if (child == openFrame && child->IsCreated()) return openFrame;
    return nullptr;
}

void PRINTPREVIEWDOCUMENT() {
    GrPrinter* printer = UsablePrinter();
    if (!printer) return;
    SArray<DocInfo> records(0, 1);
    ItFrame* main = GetItMainWindow();
    // Without an active work window the other windows are not gathered, and the user is asked for
    // files at once.
    auto* active = main ? dynamic_cast<PrChildClient*>(main->GetActiveWorkWindow()) : nullptr;
    if (active && !SelectDocuments(*active, records)) {
        DestroyAll(records);
        return;
    }
    AddFileRecords(records, true, printer->pageWidth, printer->pageHeight);
    if (records.count == 0) return;
    // Sent only after the last point at which the preview can still be given up.
    if (active) active->HandleMessage(WM_COMMAND, HostCommandBeforePreview);
    OpenFrame(records, *printer, false);
}

int LIBPRINTPREVIEWDOCUMENT(const RPArray<std::string>* files, bool askFiles) {
    GrPrinter* printer = UsablePrinter();
    if (!printer) return 0;
    SArray<DocInfo> records(0, 1);
    for (uint32_t i = 0; files && i < files->count; ++i) {
        if (!files->items[i]) continue;
        const std::string& name = *files->items[i];
        // Each file gives one record, for sheet 0, which owns its document, whereas AddFile makes
        // one per sheet. A name listed twice is read twice, giving two documents with an owner
        // each. Files that cannot be read are passed over.
        std::unique_ptr<VelmarDocument> doc = ReadPreviewDocument(name);
        if (!doc) continue;
        VelmarDocument* d = doc.release();
        auto* drawing = dynamic_cast<GrDocument*>(d);
        AppendRecord(records, d, nullptr, 0, drawing ? drawing->storedExtent() : d->SheetRect(0), name.c_str(), nullptr,
                     true);
    }
    AddFileRecords(records, askFiles, printer->pageWidth, printer->pageHeight);
    if (records.count == 0) return 0;
    OpenFrame(records, *printer, true);
    ItApplication::StartModal(nullptr, false);
    return 1;
}
