/*
 * Shows, draws, saves and reads a parts list. Sheet count, bounds and drawing each ask for the
 * style and make the same choice between the styled layout and the plain A4 table, so the three
 * must be changed together. The save commands end in WriteToFile unless saveHandler is set, in
 * which case the handler does the work. Reading takes a file or a catalog's entry, checks the
 * document's type and hands the result to the caller.
 */
#include "hostapi/docs/SpcDocument.h"

#include "hostapi/docs/Catalog.h"
#include "hostapi/docs/LineWords.h"
#include "hostapi/docs/SpcTableLayout.h"
#include "hostapi/win/GrDraw.h"

#include <iostream>

bool (*SpcDocument::saveHandler)(SpcDocument&, const char*) = nullptr;
void (*SpcDocument::closeHandler)(SpcDocument&) = nullptr;

namespace {

// The table on A4 pages: 8 mm rows below a 20 mm top margin.
constexpr double PageWidth = 210, PageHeight = 297, RowHeight = 8, TopMargin = 20;
// 257 mm of usable height over 8 mm rows is 32.125, cut to 32 whole rows.
constexpr int RowsPerPage = int((PageHeight - 2 * TopMargin) / RowHeight);

} // namespace

std::unique_ptr<SpcStyle> SpcDocument::GetSpcStyleWithTuning() const {
    return LoadDescriptionStyle(description);
}

// A parts list whose style can be read is printed as its style lays it out; one without, as the
// bare lines of its table.
int SpcDocument::DocSheetCount() const {
    if (const auto style = GetSpcStyleWithTuning())
        return SpcTableLayout(*style, description, &stamp).SheetCount();
    const int rows = int(TableRows().size());
    // Rounds up, so 32 rows take one sheet and 33 take (33 + 31) / 32 = 2. An empty table still
    // has one sheet.
    return rows == 0 ? 1 : (rows + RowsPerPage - 1) / RowsPerPage;
}

void SpcDocument::DocSheetBounds(int, double& x1, double& y2, double& x2, double& y1, void*) const {
    x1 = 0, y1 = 0, x2 = PageWidth, y2 = PageHeight;
    if (const auto style = GetSpcStyleWithTuning()) {
        const SpcTableLayout layout(*style, description);
        x2 = layout.SheetWidth(), y2 = layout.SheetHeight();
    }
}

void SpcDocument::DocDrawOnDevice(int sheet, GDC* dc, double s, int quarterTurns, const TPoint* origin,
                                  void*) {
    if (!dc || s <= 0 || sheet < 0 || sheet >= DocSheetCount()) return;
    if (const auto style = GetSpcStyleWithTuning()) {
        SpcTableLayout(*style, description, &stamp).Draw(sheet, dc, s, quarterTurns, origin);
        return;
    }
    const std::vector<std::string> rows = TableRows();
    DrawPlaced(dc, SheetRect(sheet), s, quarterTurns, origin, [&](GrDraw2D& tool) {
        // y grows upwards, so rows step down from the top margin; the first line lies at 297 - 20
        // - 8 = 269.
        double y = PageHeight - TopMargin;
        // Sheets count from 0: sheet 1 shows rows 32 to 63, or fewer when the list ends sooner.
        for (size_t i = size_t(sheet) * RowsPerPage; i < rows.size() && i < size_t(sheet + 1) * RowsPerPage;
             ++i) {
            y -= RowHeight;
            tool.DrawLine({20, y}, {PageWidth - 5, y}, 1);
            tool.DrawText({22, y + 2}, 3.5, 0, rows[i], 1);
        }
    });
}

bool SpcDocument::Init(bool* cancelled) {
    if (cancelled) *cancelled = false;
    description = DocSpcDescription();
    // The assignment above replaces the whole description, so its link back is set again;
    // LoadDescriptionStyle finds the document's tuning through it.
    description.document = this;
    return true;
}

bool SpcDocument::WriteToFile(const char* path, bool) const {
    return path && *path && WriteDocument(*this, path);
}

bool SpcDocument::Save(const char* path, bool asCopy) {
    const std::string target = path ? path : fileName;
    if (target.empty() || !WriteToFile(target.c_str(), asCopy)) return false;
    // The new name is taken only after a successful write, so a failed save leaves the old one.
    if (!asCopy) fileName = target;
    return true;
}

bool SpcDocument::EditSave_SaveAs(bool readOnlyNow, TWindow*) {
    if (readOnlyNow) return false;
    return saveHandler ? saveHandler(*this, fileName.c_str()) : Save(nullptr, false);
}

bool SpcDocument::SaveAs(const char* newName, bool asCopy) {
    if (!newName || !*newName) return false;
    const unsigned char mode = description.saveMode;
    const std::string name = fileName;
    // The mode holds for this call only: it replaces the former bits, and the old value returns
    // after the save, whether it succeeded or not.
    description.saveMode = DocSpcDescription::SaveAsNew | (asCopy ? DocSpcDescription::SaveCopy : 0);
    // Under its new name the parts list owns its drawings' descriptions; a copy takes none.
    if (!asCopy) description.objectsChanged = true;
    const bool saved = saveHandler ? saveHandler(*this, newName) : Save(newName, false);
    description.saveMode = mode;
    if (asCopy) fileName = name;
    return saved;
}

std::vector<std::string> SpcDocument::TableRows() const {
    return description.TableRows();
}

std::vector<std::string> SpcDescription::TableRows() const {
    std::vector<std::string> rows;
    for (const SpcObject& o : objects) {
        if (o.comment) {
            rows.push_back(o.name);
            continue;
        }
        std::string row = (o.position ? std::to_string(o.position) : std::string()) + " | " + o.designation +
                          " | " + o.name + " | " + DocNumber(o.quantity);
        if (!o.note.empty()) row += " | " + o.note;
        rows.push_back(row);
    }
    return rows;
}

SpcDocument* SpcDocumentReader::Read() {
    std::unique_ptr<VelmarDocument> doc;
    if (catalog_) {
        for (const Catalog::Item& item : catalog_->items)
            if (item.type == sdt_Specification) {
                // Only the first parts list in the catalog is parsed; if that fails, later entries
                // are not tried.
                doc = ParseDocument(item.text, error_);
                break;
            }
        if (!doc && error_.empty()) error_ = "the catalog holds no parts list";
    } else {
        doc = ReadDocument(fileName_, error_);
    }
    if (doc && doc->DocType() != sdt_Specification) {
        error_ = (catalog_ ? std::string("catalog") : fileName_) + ": not a parts list", doc.reset();
    }
    if (doc && catalog_) static_cast<SpcDocument*>(doc.get())->catalog = catalog_;
    if (!doc) {
        if (report_) std::cerr << error_ << "\n";
        return nullptr;
    }
    // The cast relies on the type test above. The caller owns the returned object.
    return static_cast<SpcDocument*>(doc.release());
}
