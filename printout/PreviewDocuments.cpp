/*
 * Reads files into documents the preview can show, and supplies the sums and messages for the
 * checks on empty and oversized ones. Names picked in SelectPreviewFiles go through
 * ReadChosenDocument, which can withdraw them from the dialog's names; names from elsewhere go
 * straight to ReadPreviewDocument. PageCountLimit works out the scale that AskScaleLimit then puts
 * to the user.
 */
#include "printout/PreviewDocuments.h"

#include "hostapi/docs/FileSelection.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/TextFormat.h"
#include "hostapi/textkit/DocumentChoice.h"
#include "pagescope/PrView.h"
#include "printout/PreviewContainerInfo.h"
#include "printout/PrintResources.h"

namespace preview {

std::unique_ptr<VelmarDocument> ReadPreviewDocument(const std::string& name) {
    std::string error;
    std::unique_ptr<VelmarDocument> doc = ReadDocument(name, error);
    if (!doc || doc->DocType() < sdt_Drawing || doc->DocType() > sdt_Assembly) return nullptr;
    return doc;
}

namespace {

bool FilePicture(OpPreviewInfo& request) {
    return PREVIEWFILEONOSDIALOG(&request) != 0;
}

} // namespace

bool SelectPreviewFiles(std::vector<std::string>& names) {
    names.clear();
    return SelectFileNames(names, 0, GetFileExtension(4), GetFileFilter(0), true, PrintModule(), nullptr, 0,
                           FilePicture);
}

std::unique_ptr<VelmarDocument> ReadChosenDocument(const std::string& name) {
    std::unique_ptr<VelmarDocument> doc;
    const SysDocumentType type = GetDocType(name.c_str(), false);
    // The type is judged by name first, so a file of another type is not read at all;
    // ReadPreviewDocument then checks the type of what was read.
    if (type >= sdt_Drawing && type <= sdt_Assembly) doc = ReadPreviewDocument(name);
    if (!doc) OpenSaveProvider_UndoSelectFileName(name.c_str(), true);
    return doc;
}

// Only a GrDocument uses the filter; for other documents the result is the union of all sheet
// rectangles.
MbRect DocumentBounds(const VelmarDocument& doc, const GrFilter* filter) {
    MbRect r;
    if (auto* g = dynamic_cast<const GrDocument*>(&doc)) {
        g->FilteredBounds(r, filter);
        return r;
    }
    for (int i = 0; i < doc.DocSheetCount(); ++i) r.Include(doc.SheetRect(i));
    return r;
}

bool AskScaleLimit(const char* name, double pageW, double pageH, double limit) {
    const std::string text =
        velmar::platform::FormatText(ItResId(7318, PrintModule()), {name ? name : "", pageW, pageH, limit});
    return SysMessageBox(text.c_str(), nullptr, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

double PageCountLimit(double w, double h, double pageW, double pageH) {
    const double pages = GetMaxPageNum();
    if (pageW <= 0 || pageH <= 0 || (w / pageW <= pages && h / pageH <= pages)) return 0;
    // The tighter direction decides. With a limit of 10 and pages of 210 x 297, an extent of 4200
    // x 1000 needs 20 pages across; the two ratios are 2.97 and 0.5, so the result is 0.5.
    return std::min(pages * pageH / h, pages * pageW / w);
}

void ReportEmptyDocuments(const std::vector<std::string>& names) {
    if (names.empty()) return;
    std::string list;
    for (const std::string& n : names) list += "\n\r\t" + n;
    // The names go in as an argument, never as part of the format.
    const std::string text = velmar::platform::FormatText(ItResId(7305, PrintModule()), {list});
    SysMessageBox(text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace preview
