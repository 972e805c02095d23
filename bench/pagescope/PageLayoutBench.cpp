// Page layouts of many documents: laying them out and drawing every sheet as a print job does, to
// a recording printer device and played into PNG pages, and the whole layout as the preview paints
// it into one PNG. Arguments: the number of documents (one 100 x 50 mm sheet each, 40 lines and
// 10 circles), placed on a square grid of sheets, one document per sheet.
#include "hostapi/win/Gdi.h"
#include "hostapi/win/SyVars.h"
#include "pagescope/PrView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::unique_ptr<GrDocument> Drawing(int seed) {
    auto doc = std::make_unique<GrDocument>();
    doc->AddSheet(100, 50);
    for (int i = 0; i < 40; ++i) {
        GrObject line;
        line.p1 = MbCartPoint(25 + i, 8 + (i + seed) % 30);
        line.p2 = MbCartPoint(95 - i % 20, 45 - i % 30);
        doc->objects.push_back(line);
    }
    for (int i = 0; i < 10; ++i) {
        GrObject circle;
        circle.kind = GrObject::Circle;
        circle.p1 = MbCartPoint(30 + 6 * i, 25);
        circle.radius = 2 + (i + seed) % 5;
        doc->objects.push_back(circle);
    }
    return doc;
}

// n documents on a square grid of 100 x 50 mm sheets.
struct Layout {
    explicit Layout(int n) {
        const int cols = int(std::ceil(std::sqrt(double(n))));
        SArray<DocInfo> records(0, 16);
        for (int i = 0; i < n; ++i) {
            docs.push_back(Drawing(i));
            MbRect r = docs.back()->SheetRect(0);
            DocInfo* rec = new (records.AddEmpty()) DocInfo(docs.back().get(), nullptr, 0, r, 1.0, "d", nullptr, false, 1);
            rec->x = (i % cols) * 100.0, rec->y = (i / cols) * 50.0;
        }
        double w = 100, h = 50;
        view = std::make_unique<PrView>(records, OutObjectColor, false, nullptr, &w, &h, true);
        for (uint32_t i = 0; i < records.count; ++i) records[i].destroy();
        view->CalcLayout();
    }
    std::vector<std::unique_ptr<GrDocument>> docs;
    std::unique_ptr<PrView> view;
};

// Every sheet drawn on its own printer page at 150 dpi; each page played into a PNG when asked.
void PrintSheets(const PrView& view, bool png, benchmark::State& state) {
    const std::string path = "/tmp/velmar-bench-" + std::to_string(getpid()) + ".png";
    SyVars::mode = 2;
    SyVars::SetResolution(150, 150);
    for (unsigned r = 0; r < view.sheetMap.rows; ++r)
        for (unsigned c = 0; c < view.sheetMap.cols; ++c) {
            HDC dc = velmar::win::CreateRecordingDC(velmar::win::DeviceKind::Printer, 150, 150, 591, 295);
            PrView job(view);
            job.SetDrawDC(new GDC(dc, GDC::NoAutoDelete), true);
            for (uint32_t i = 0; i < job.docs.count; ++i) {
                const MbRect p = job.docs[i].placedRect();
                if (std::max(p.x1, c * 100.0) < std::min(p.x2, (c + 1) * 100.0) &&
                    std::max(p.y1, r * 50.0) < std::min(p.y2, (r + 1) * 50.0))
                    job.Out(i, nullptr, c * 100.0, (r + 1) * 50.0, false, nullptr, nullptr, nullptr);
            }
            job.ShutDownDrawTool();
            if (png && !velmar::win::WriteRecording(dc, path)) state.SkipWithError("PNG not written");
            DeleteDC(dc);
        }
    unlink(path.c_str());
}

void BM_LayOutDocuments(benchmark::State& state) {
    for (auto _ : state) {
        Layout layout(int(state.range(0)));
        benchmark::DoNotOptimize(layout.view->sheetMap.cols);
    }
    state.SetComplexityN(state.range(0));
}

void BM_PrintSheetsToRecordingDevice(benchmark::State& state) {
    Layout layout(int(state.range(0)));
    for (auto _ : state) PrintSheets(*layout.view, false, state);
    state.counters["sheets"] = double(layout.view->sheetMap.cols * layout.view->sheetMap.rows);
    state.SetComplexityN(state.range(0));
}

void BM_PrintSheetsToPng(benchmark::State& state) {
    Layout layout(int(state.range(0)));
    for (auto _ : state) PrintSheets(*layout.view, true, state);
    state.counters["sheets"] = double(layout.view->sheetMap.cols * layout.view->sheetMap.rows);
    state.SetComplexityN(state.range(0));
}

// The preview: the whole layout fitted into an 800 x 600 window, background and documents.
void BM_PreviewToPng(benchmark::State& state) {
    Layout layout(int(state.range(0)));
    const std::string path = "/tmp/velmar-bench-preview-" + std::to_string(getpid()) + ".png";
    for (auto _ : state) {
        HDC dc = velmar::win::CreateRecordingDC(velmar::win::DeviceKind::Display, 96, 96, 800, 600);
        PrView& view = *layout.view;
        view.SetDrawDC(new GDC(dc, GDC::NoAutoDelete), true);
        SyVars::mode = 0;
        view.SetViewArea(TRect(0, 0, 800, 600), nullptr, nullptr);
        view.EraseBkgnd();
        view.Paint(static_cast<GDC*>(nullptr), nullptr, nullptr, nullptr, nullptr);
        view.ShutDownDrawTool();
        if (!velmar::win::WriteRecording(dc, path)) state.SkipWithError("PNG not written");
        DeleteDC(dc);
    }
    unlink(path.c_str());
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_LayOutDocuments)->RangeMultiplier(4)->Range(1, 1024)->Complexity();
BENCHMARK(BM_PrintSheetsToRecordingDevice)->RangeMultiplier(4)->Range(1, 256)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintSheetsToPng)->RangeMultiplier(4)->Range(1, 64)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewToPng)->RangeMultiplier(4)->Range(1, 256)->Complexity()->Unit(benchmark::kMillisecond);
