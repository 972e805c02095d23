// Reading a parts-list document from its text: lines per second at three sizes. The generated
// document has the given number of objects, a comment after every tenth, blocks of 50 lines
// (each object's number used once per block, as a parts list numbers them) linked to four
// sheets, and a title-block link per 20 lines.
#include "hostapi/docs/VelmarDocument.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

std::string PartsList(int objects, int& lines) {
    std::string text = "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\n";
    for (int s = 0; s < 4; ++s) text += "linked \"sheet" + std::to_string(s) + ".vdoc\"\n";
    lines = 7;
    for (int i = 0; i < objects; ++i) {
        const int block = i / 50 % 255 + 1, number = i % 50 + 1 + i / (50 * 255) * 50;
        text += "object " + std::to_string(number) + " 20 \"AB." + std::to_string(i) + "\" \"Part " +
                std::to_string(i) + "\" 2 position " + std::to_string(i + 1) + " block " +
                std::to_string(block) + (number == 1 ? " head" : "") + " from " + std::to_string(i % 4) +
                " " + std::to_string(i) + "\n";
        ++lines;
        if (i % 10 == 9) {
            text += "comment " + std::to_string(number) + " 20 \"note " + std::to_string(i) + "\" block " +
                    std::to_string(block) + "\n";
            ++lines;
        }
        if (i % 20 == 19) {
            text += "linker " + std::to_string(i) + " \"part" + std::to_string(i) + ".vdoc\" cells 1 2\n";
            ++lines;
        }
    }
    return text;
}

void ReadPartsList(benchmark::State& state) {
    int lines = 0;
    const std::string text = PartsList(int(state.range(0)), lines);
    for (auto _ : state) {
        std::string error;
        auto doc = ParseDocument(text, error);
        if (!doc) std::abort();
        benchmark::DoNotOptimize(doc.get());
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetLabel(std::to_string(lines) + " lines");
}
BENCHMARK(ReadPartsList)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace
