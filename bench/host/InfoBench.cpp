// What velmar info costs beside Open CASCADE doing the same job, and what reading our own STEP and
// IGES files costs beside reading Open CASCADE's of the same part. Each figure is the median
// processor time (user and system) of the process over the runs, the sides taken in turn:
//   info/occt      velmar info FILE over Open CASCADE's read, check and adaptive integration of every
//                  solid to 1e-9 (areas of surface models) (goal: at most 1)
//   info/convert   velmar info FILE over velmar convert FILE to STEP (goal: at most 2)
//   own/occt       reading our own output of the part over reading Open CASCADE's output of it, by
//                  velmar info and by Open CASCADE's reader (goal: at most 1.2 each)
//   apart          the largest relative difference of the volumes and areas velmar info gives for
//                  our own output from those of the original file (goal: at most 1e-9)
// Usage: info_bench [RUNS] [--own]   (--own: the second table alone)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const samples[] = {"more/step/trj4_s1-tu-214.stp", "more/step/linkrods.step",
                               "more/step/bug33398.step", "more/iges/surf114.igs",
                               "step/trj6_c1-ct-203.stp"};

// Runs the program to its end, its output to the file given (or thrown away); its processor time.
double Run(std::vector<std::string> args, const std::string& out = "/dev/null") {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    double seconds = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    }
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The medians of two commands run in turn.
std::pair<double, double> Alternating(int runs, const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<double> first, second;
    for (int i = 0; i < runs; ++i) {
        first.push_back(Run(a));
        second.push_back(Run(b));
    }
    return {Median(first), Median(second)};
}

// The volumes and areas of the bodies table velmar info prints: the last column of its rows.
std::vector<double> Measures(const std::string& path) {
    std::ifstream in(path);
    std::vector<double> values;
    bool table = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("body ", 0) == 0) {
            table = true;
            continue;
        }
        if (!table || line.empty() || line[0] == ' ') continue;
        std::istringstream words(line);
        std::string word, last;
        while (words >> word) last = word;
        values.push_back(std::atof(last.c_str()));
    }
    std::sort(values.begin(), values.end());
    return values;
}

double Apart(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size() || a.empty()) return INFINITY;
    double most = 0;
    for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]) / std::max(std::abs(b[i]), 1e-300));
    return most;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const bool ownOnly = argc > 2 && std::string(argv[2]) == "--own";
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const fs::path folder = fs::temp_directory_path() / ("velmar_info_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string velmar = VELMAR_BINARY, occt = OCCT_REFERENCE;
    if (!ownOnly) std::printf("%-30s %9s %9s %9s %8s %8s\n", "sample", "info s", "occt s", "convert s", "info/occt", "info/conv");
    for (const char* name : samples) {
        const fs::path file = fs::path(VELMAR_SAMPLES_DIR) / name;
        if (ownOnly) break;
        if (!fs::exists(file)) {
            std::printf("%-30s missing\n", name);
            continue;
        }
        const std::string f = file.string(), converted = (folder / "converted.stp").string();
        const auto [info, reference] = Alternating(runs, {velmar, "info", f}, {occt, "info", f, "1e-9"});
        std::vector<double> converts;
        for (int i = 0; i < runs; ++i) converts.push_back(Run({velmar, "convert", f, converted}));
        const double convert = Median(converts);
        std::printf("%-30s %9.3f %9.3f %9.3f %8.2f %8.2f\n", name, info, reference, convert, info / reference,
                    info / convert);
    }
    std::printf("\n%-30s %-4s %9s %9s %8s %9s %9s %8s %9s\n", "own output", "fmt", "info own", "info occt",
                "ratio", "occt own", "occt occt", "ratio", "apart");
    for (const char* name : samples) {
        const fs::path file = fs::path(VELMAR_SAMPLES_DIR) / name;
        if (!fs::exists(file)) continue;
        const std::string original = (folder / "original.txt").string();
        Run({velmar, "info", file.string()}, original);
        for (const char* format : {"stp", "igs"}) {
            const std::string ours = (folder / (std::string("ours.") + format)).string(),
                              theirs = (folder / (std::string("theirs.") + format)).string(),
                              report = (folder / "ours.txt").string();
            Run({velmar, "convert", file.string(), ours});
            Run({occt, "convert", file.string(), theirs});
            if (!fs::exists(ours) || !fs::exists(theirs)) {
                std::printf("%-30s %-4s not written\n", name, format);
                continue;
            }
            const auto [infoOwn, infoTheirs] = Alternating(runs, {velmar, "info", ours}, {velmar, "info", theirs});
            const auto [occtOwn, occtTheirs] =
                Alternating(runs, {occt, "info", ours, "1e-9"}, {occt, "info", theirs, "1e-9"});
            Run({velmar, "info", ours}, report);
            std::printf("%-30s %-4s %9.3f %9.3f %8.2f %9.3f %9.3f %8.2f %9.2g\n", name, format, infoOwn, infoTheirs,
                        infoOwn / infoTheirs, occtOwn, occtTheirs, occtOwn / occtTheirs,
                        Apart(Measures(report), Measures(original)));
            // The 2D curves of the edges as written, ours and Open CASCADE's.
            if (std::string(format) == "stp")
                for (const auto& [who, path] : {std::pair("ours", ours), std::pair("occt", theirs)}) {
                    const std::string curves = (folder / "pcurves.txt").string();
                    Run({occt, "pcurves", path}, curves);
                    std::ifstream in(curves);
                    std::string line;
                    std::getline(in, line);
                    std::printf("%-30s %-4s %s\n", "", who, line.c_str());
                }
        }
    }
    fs::remove_all(folder);
    return 0;
}
