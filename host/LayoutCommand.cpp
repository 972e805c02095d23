// velmar layout DOC... OUT: every sheet of every document becomes one record of a page layout,
// placed cell by cell on a grid of paper sheets (top row first), scaled and turned; each sheet of
// the grid is then drawn as the printer would get it, or the whole layout as the preview shows it.
#include "host/LayoutCommand.h"

#include "host/CommandLine.h"
#include "host/SafeOutput.h"
#include "host/TerminalProgress.h"
#include "hostapi/win/Gdi.h"
#include "hostapi/win/SyVars.h"
#include "pagescope/PrView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Turns a command line into one page layout and writes it either sheet by sheet or as a single
// preview picture. RunLayout checks the options, reads the documents, makes a DocInfo record per
// document sheet, places the records on the grid and hands them to a PrView; WriteSheets or
// WritePreview then draws from that PrView. Lengths are in millimetres and y grows upwards, so row
// 0 of the sheet map is the bottom row, while users count rows from the top. Output goes to the
// paths a SafeOutput gives and is committed after all drawing has succeeded.
struct LayoutOptions {
    // Holds the documents and OUT together after parsing; RunLayout takes the last entry off as
    // OUT.
    std::vector<std::string> files;
    // An empty grid or page means not given: the value is then derived from the documents once
    // they are read.
    std::string grid;
    std::string page;
    std::vector<std::string> off;
    std::string preview;
    double scale = 1.0;
    int rotate = 0;
    int dpi = 150;
};

// "AxB" with two positive numbers.
bool ParsePair(const std::string& text, char sep, double& a, double& b) {
    // The first separator splits the text, and each half must be consumed whole by stod: "3x2"
    // gives 3 and 2, while "3 x2" fails because stod stops before the blank.
    const std::size_t at = text.find(sep);
    if (at == std::string::npos) return false;
    try {
        std::size_t used = 0;
        a = std::stod(text.substr(0, at), &used);
        if (used != at) return false;
        const std::string rest = text.substr(at + 1);
        b = std::stod(rest, &used);
        // The comparisons with 0 also turn away NaN, and isfinite turns away "inf", which stod
        // accepts. On a false result a and b may already have been overwritten, so callers must
        // not go on with them.
        return used == rest.size() && a > 0 && b > 0 && std::isfinite(a) && std::isfinite(b);
    } catch (const std::exception&) {
        // stod throws when a half holds no number, as in "x2", or when the number does not fit a
        // double; both count as a malformed pair.
        return false;
    }
}

// Puts the number between stem and extension: sheets.png with n 2 of 3 becomes sheets-2.png. A
// single file keeps the name the user gave.
std::string Numbered(const std::string& out, int n, int count) {
    if (count == 1) return out;
    const std::filesystem::path p(out);
    return (p.parent_path() / (p.stem().string() + "-" + std::to_string(n) + p.extension().string())).string();
}

// Whether a placed record shows on sheet (col, row).
bool Meets(const DocInfo& rec, double pw, double ph, unsigned col, unsigned row) {
    const MbRect p = rec.placedRect();
    if (p.IsEmpty()) return false;
    // The strict comparison leaves out records that merely touch the sheet: with pw 210, a record
    // from x 210 to 420 gives 210 < 210 for column 0 and is not drawn there.
    return std::max(p.x1, col * pw) < std::min(p.x2, (col + 1) * pw) &&
           std::max(p.y1, row * ph) < std::min(p.y2, (row + 1) * ph);
}

// A device for one sheet: a printer page, or a metafile of the sheet's size.
HDC SheetDevice(const std::string& path, const std::string& ext, double pw, double ph, int dpi) {
    if (ext == ".emf") {
        // The metafile frame is given in hundredths of a millimetre, so a 210 mm sheet is 21000
        // wide; dpi plays no part in it.
        const RECT frame{0, 0, LONG(std::lround(pw * 100)), LONG(std::lround(ph * 100))};
        return CreateEnhMetaFileA(nullptr, path.c_str(), &frame, nullptr);
    }
    // Millimetres become pixels through 25.4 mm to the inch: 210 mm at 150 dpi is 1240 pixels. The
    // lower bound of 1 keeps a tiny sheet from rounding to an empty device.
    return velmar::win::CreateRecordingDC(velmar::win::DeviceKind::Printer, dpi, dpi,
                                          std::max(1, int(std::lround(pw * dpi / 25.4))),
                                          std::max(1, int(std::lround(ph * dpi / 25.4))));
}

// Every sheet not switched off, top row first: one PDF page or one PNG/EMF file each. first: the
// output made for OUT before the work started.
int WriteSheets(const PrView& layout, const LayoutOptions& o, const std::string& out, const std::string& ext,
                std::unique_ptr<SafeOutput> first) {
    const unsigned cols = layout.sheetMap.cols, rows = layout.sheetMap.rows;
    const double pw = layout.pageWidth, ph = layout.pageHeight;
    if (!CheckPictureSize("layout", out, pw, ph, o.dpi)) return exitUsage;
    std::vector<std::pair<unsigned, unsigned>> sheets;
    // Rows are walked from the highest index down because row 0 is at the bottom. The test
    // decrements after comparing, so the unsigned counter ends the loop at 0 without wrapping into
    // the body.
    for (unsigned r = rows; r-- > 0;)
        for (unsigned c = 0; c < cols; ++c)
            if (!layout.sheetMap.isOff(c, r)) sheets.emplace_back(c, r);
    if (sheets.empty()) {
        std::fprintf(stderr, "velmar layout: every sheet is switched off, nothing to write\n");
        return exitFailed;
    }
    // One file, or one per sheet, each of which can be written before the first sheet is drawn.
    const int files = ext == ".pdf" ? 1 : int(sheets.size());
    // With one file the output prepared for OUT is used as it is. With several, the numbered names
    // replace it, and the one for OUT is dropped without being committed.
    std::unique_ptr<SafeOutput> output = std::move(first);
    if (files > 1) {
        std::vector<std::string> names;
        for (int n = 0; n < files; ++n) names.push_back(Numbered(out, n + 1, files));
        output = PrepareOutput("layout", names);
        if (!output) return exitFailed;
    }
    // SyVars is shared state outside the PrView, so mode and resolution are set before the first
    // sheet is drawn; WritePreview sets a different mode.
    SyVars::mode = 2;
    SyVars::SetResolution(o.dpi, o.dpi);
    TerminalProgress progress;
    progress.Start(int(sheets.size()), 1, "Sheets");
    std::vector<HDC> pages;
    std::vector<std::string> done;
    bool ok = true;
    for (std::size_t n = 0; n < sheets.size() && ok; ++n) {
        const auto [c, r] = sheets[n];
        // All pages of a PDF share path 0; otherwise sheet n has its own path.
        const std::string& path = output->Path(files == 1 ? 0 : n);
        HDC dc = SheetDevice(path, ext, pw, ph, o.dpi);
        // A copy prints while the layout stays as it is, as the print job does it.
        PrView job(layout);
        // NoAutoDelete keeps the device context alive when the draw tool is shut down, since the
        // recording is still to be written from it.
        job.SetDrawDC(new GDC(dc, GDC::NoAutoDelete), true);
        for (uint32_t i = 0; i < job.docs.count; ++i)
            if (Meets(job.docs[i], pw, ph, c, r)) job.Out(i, nullptr, c * pw, (r + 1) * ph, false, nullptr, nullptr, nullptr);
        job.ShutDownDrawTool();
        if (ext == ".pdf") {
            // PDF pages stay open until all are drawn, because they are written together into one
            // file after the loop.
            pages.push_back(dc);
        } else {
            // Closing a metafile ends its device context and yields a metafile handle; deleting
            // that handle frees it and leaves the file on disk. That is why DeleteDC below is
            // called for the other formats alone.
            const bool written = ext == ".emf" ? DeleteEnhMetaFile(CloseEnhMetaFile(dc))
                                               : velmar::win::WriteRecording(dc, path);
            if (ext != ".emf") DeleteDC(dc);
            const std::string name = Numbered(out, int(n + 1), files);
            if (!written) {
                progress.Complete();
                std::fprintf(stderr, "velmar layout: %s: not written\n", name.c_str());
                ok = false;
            } else {
                char line[64];
                // The report counts rows from the top, as --off does: with 2 rows, r = 1 is told
                // as row 1. Lines are collected here and printed after the commit, so a failed run
                // announces no files.
                std::snprintf(line, sizeof line, ": sheet %u, %u", c + 1, rows - r);
                done.push_back(name + line);
            }
        }
        // A cancel clears ok, which ends the loop and makes the function return before
        // CommitOutput, even when it comes on the last sheet.
        if (ok && !progress.Step(1)) {
            progress.Complete();
            std::fprintf(stderr, "velmar layout: cancelled; nothing is written\n");
            ok = false;
        }
    }
    progress.Complete();
    if (ok && ext == ".pdf") {
        if (velmar::win::WriteRecordingPages(pages, output->Path())) {
            done.push_back(out + ": " + std::to_string(pages.size()) +
                           (pages.size() == 1 ? " page" : " pages"));
        } else {
            std::fprintf(stderr, "velmar layout: %s: not written\n", out.c_str());
            ok = false;
        }
    }
    // Page contexts are released here on every outcome of the loop, including a cancel halfway
    // through a PDF.
    for (HDC dc : pages) DeleteDC(dc);
    if (!ok) return exitFailed;
    if (!CommitOutput("layout", *output)) return exitFailed;
    for (const std::string& line : done) std::printf("%s\n", line.c_str());
    return exitSuccess;
}

// The whole layout as the view window shows it: sheets fitted into a window of that size.
int WritePreview(PrView& layout, int width, int height, const std::string& out, SafeOutput& output) {
    // The preview is drawn at a fixed 96 dpi with the size in pixels given by --preview; --dpi has
    // no effect on it.
    HDC dc = velmar::win::CreateRecordingDC(velmar::win::DeviceKind::Display, 96, 96, width, height);
    layout.SetDrawDC(new GDC(dc, GDC::NoAutoDelete), true);
    SyVars::mode = 0;
    SetScreenVars(nullptr);
    // The view area must match the device's size, and it is set before the background and then the
    // sheets are drawn over it.
    layout.SetViewArea(TRect(0, 0, width, height), nullptr, nullptr);
    layout.EraseBkgnd();
    layout.Paint(static_cast<GDC*>(nullptr), nullptr, nullptr, nullptr, nullptr);
    layout.ShutDownDrawTool();
    const bool written = velmar::win::WriteRecording(dc, output.Path());
    DeleteDC(dc);
    if (!written) {
        std::fprintf(stderr, "velmar layout: %s: not written\n", out.c_str());
        return exitFailed;
    }
    if (!CommitOutput("layout", output)) return exitFailed;
    std::printf("%s: preview of %u x %u sheets\n", out.c_str(), layout.sheetMap.cols, layout.sheetMap.rows);
    return exitSuccess;
}

} // namespace

int RunLayout(int argc, char** argv) {
    CLI::App app("Lay documents out on a grid of paper sheets and write what will be printed: every sheet of every "
                 "document is placed in a cell of the grid (top row first, left to right), scaled and turned; each "
                 "sheet of the grid that is not switched off becomes a PDF page or a PNG/EMF file (OUT-1, OUT-2, ... "
                 "when there are several), or --preview writes the whole layout as the preview window shows it.",
                 "velmar layout");
    LayoutOptions o;
    app.add_option("FILES", o.files, "documents in the velmar text format, then OUT (.pdf, .png or .emf)")
        ->required()
        ->expected(2, -1);
    app.add_option("--grid", o.grid, "cells across and down, e.g. 3x2 (default: one row)");
    app.add_option("--page", o.page, "paper sheet in mm, e.g. 210x297 (default: the largest placed document)");
    app.add_option("--scale", o.scale, "scale of every document")->check(CLI::Range(1e-3, 1e3));
    app.add_option("--rotate", o.rotate, "quarter turns counter-clockwise, 0-3")->check(CLI::Range(0, 3));
    app.add_option("--off", o.off, "switch a sheet off (not printed), column,row counted from 1 at the top left")
        ->allow_extra_args(false);
    app.add_option("--dpi", o.dpi, "resolution of PNG and PDF pages")->check(CLI::Range(minDpi, maxDpi));
    app.add_option("--preview", o.preview, "write the whole layout into a window of WxH pixels instead (.png, .pdf)");
    DescribeCommand(app, "velmar layout --grid 2x1 a.vdoc b.vdoc sheets.pdf");
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;

    const std::string out = o.files.back();
    o.files.pop_back();
    // The comparison is case sensitive, so ".PDF" is refused.
    const std::string ext = std::filesystem::path(out).extension().string();
    if (ext != ".pdf" && ext != ".png" && ext != ".emf") {
        std::fprintf(stderr, "velmar layout: %s: the output must end in .pdf, .png or .emf\n", out.c_str());
        return 2;
    }
    double previewW = 0, previewH = 0;
    if (!o.preview.empty() && (!ParsePair(o.preview, 'x', previewW, previewH) || previewW > 20000 || previewH > 20000)) {
        std::fprintf(stderr, "velmar layout: --preview %s: give the window as WxH pixels, e.g. 800x600\n",
                     o.preview.c_str());
        return 2;
    }
    if (!o.preview.empty() && ext == ".emf") {
        std::fprintf(stderr, "velmar layout: a preview is written as .png or .pdf\n");
        return 2;
    }

    // Every usage error is told before a document is read; whether the sheets fit the grid, and
    // which sheets there are to switch off, the documents tell.
    double cols = 0, rows = 1;
    // ParsePair guarantees values above 0, so once they are whole they are at least 1. cols stays
    // 0 when no grid is given, until the number of records is known.
    if (!o.grid.empty() && (!ParsePair(o.grid, 'x', cols, rows) || cols != std::floor(cols) ||
                            rows != std::floor(rows) || cols > GetMaxPageNum() || rows > GetMaxPageNum())) {
        std::fprintf(stderr,
                     "velmar layout: --grid %s: give whole cells across and down, e.g. 3x2 (at most %d)\n",
                     o.grid.c_str(), GetMaxPageNum());
        return 2;
    }
    double pw = 0, ph = 0;
    if (!o.page.empty() && !ParsePair(o.page, 'x', pw, ph)) {
        std::fprintf(stderr, "velmar layout: --page %s: give the sheet as WxH millimetres, e.g. 210x297\n",
                     o.page.c_str());
        return 2;
    }
    std::vector<std::pair<unsigned, unsigned>> off;
    for (const std::string& sheet : o.off) {
        double c = 0, r = 0;
        // Checking the range here keeps the later casts to unsigned exact. Whether the sheet
        // exists in the grid can be checked only after the layout is calculated.
        if (!ParsePair(sheet, ',', c, r) || c != std::floor(c) || r != std::floor(r) || c > GetMaxPageNum() ||
            r > GetMaxPageNum()) {
            std::fprintf(stderr, "velmar layout: --off %s: give a sheet as column,row counted from 1,1\n",
                         sheet.c_str());
            return 2;
        }
        off.emplace_back(unsigned(c), unsigned(r));
    }

    // An output that cannot be written is told before the documents are read.
    std::unique_ptr<SafeOutput> output = PrepareOutput("layout", out);
    if (!output) return exitFailed;
    // Records refer to these documents by plain pointer, so docs must outlive the layout; being
    // declared before it, it is destroyed after it.
    std::vector<std::unique_ptr<VelmarDocument>> docs;
    for (const std::string& file : o.files) {
        if (!CheckInput("layout", file)) return exitFailed;
        std::string error;
        std::unique_ptr<VelmarDocument> doc = ReadDocument(file, error);
        if (!doc) {
            std::fprintf(stderr, "velmar layout: %s\n", error.c_str());
            return 1;
        }
        if (doc->DocSheetCount() < 1) {
            std::fprintf(stderr, "velmar layout: %s has no sheets\n", file.c_str());
            return 1;
        }
        docs.push_back(std::move(doc));
    }

    // One record per sheet; the cell is the largest placed sheet.
    SArray<DocInfo> records(0, 8);
    double cellW = 0, cellH = 0;
    for (auto& doc : docs)
        for (int s = 0; s < doc->DocSheetCount(); ++s) {
            MbRect r = doc->SheetRect(s);
            // AddEmpty gives the slot and the record is constructed in place, which is why every
            // way out from here on must call destroy() on the records.
            DocInfo* rec = new (records.AddEmpty()) DocInfo(doc.get(), nullptr, s, r, o.scale, nullptr, nullptr, false,
                                                            doc->DocFirstSheet());
            rec->quarterTurns = o.rotate & 3;
            // Scale and turns are set before the placed rectangle is asked for. Width and height
            // are maximised separately: sheets of 297x210 and 210x297 give a cell of 297x297.
            const MbRect p = rec->placedRect();
            cellW = std::max(cellW, p.x2 - p.x1), cellH = std::max(cellH, p.y2 - p.y1);
        }
    const unsigned count = records.count;
    if (o.grid.empty()) cols = count;
    if (count > cols * rows) {
        // The grids that hold them: as many columns with more rows, or one row.
        const unsigned across = unsigned(cols), down = (count + across - 1) / across, most = unsigned(GetMaxPageNum());
        std::string grids;
        if (down <= most) grids = "--grid " + std::to_string(across) + "x" + std::to_string(down);
        if (count <= most && count != across)
            grids += (grids.empty() ? "--grid " : " or --grid ") + std::to_string(count) + "x1";
        if (grids.empty()) grids = "a grid of more than " + std::to_string(most) + " sheets each way";
        std::fprintf(stderr, "velmar layout: %u document sheets do not fit a %gx%g grid: give %s\n", count, cols,
                     rows, grids.c_str());
        for (uint32_t i = 0; i < records.count; ++i) records[i].destroy();
        return 2;
    }
    // Without --page the paper is exactly one cell, so the rounding below leaves one sheet per
    // cell.
    if (o.page.empty()) pw = cellW, ph = cellH;
    // A cell holds whole sheets, so a document larger than the paper spans several.
    cellW = std::ceil(cellW / pw - 1e-9) * pw, cellH = std::ceil(cellH / ph - 1e-9) * ph;
    for (unsigned i = 0; i < count; ++i) {
        // Cells fill left to right from the top. In a 3x2 grid record 4 gets column 4 % 3 = 1 and
        // y (2 - 1 - 1) * cellH = 0, the bottom row.
        records[i].x = (i % unsigned(cols)) * cellW;
        records[i].y = (rows - 1 - i / unsigned(cols)) * cellH;
    }

    PrView layout(records, OutObjectColor, false, nullptr, &pw, &ph, true);
    // The layout draws from its own docs from here on, so the local records are released before it
    // is used.
    for (uint32_t i = 0; i < records.count; ++i) records[i].destroy();
    layout.CalcLayout();
    for (std::size_t i = 0; i < off.size(); ++i) {
        const auto [c, r] = off[i];
        // The bounds are those of the calculated sheet map, which counts paper sheets, not cells:
        // a cell spanning two sheets takes up two columns here.
        if (c > layout.sheetMap.cols || r > layout.sheetMap.rows) {
            std::fprintf(stderr,
                         "velmar layout: --off %s: no such sheet in the %u x %u grid (column,row from 1,1)\n",
                         o.off[i].c_str(), layout.sheetMap.cols, layout.sheetMap.rows);
            return 2;
        }
        // Turns the user's count from 1 at the top left into the map's count from 0 at the bottom
        // left: with 2 rows, "1,1" becomes column 0, row 1.
        layout.sheetMap.set(c - 1, layout.sheetMap.rows - r, 1);
    }
    if (!o.preview.empty()) return WritePreview(layout, int(previewW), int(previewH), out, *output);
    return WriteSheets(layout, o, out, ext, std::move(output));
}
