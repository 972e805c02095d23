// What velmar info costs beside Open CASCADE doing the same job, and what reading our own STEP and
// IGES files costs beside reading Open CASCADE's of the same part. Each figure is the median
// processor time (user and system) of the process over the runs, the commands of a row taken in turn:
//   info/occt      velmar info FILE over Open CASCADE's read, check and adaptive integration of every
//                  solid to 1e-9 (areas of surface models) (goal: at most 1)
//   info/convert   velmar info FILE over velmar convert FILE to STEP (goal: at most 2)
//   own/occt       reading our own output of the part over reading Open CASCADE's output of it, by
//                  velmar info and by Open CASCADE's reader (goal: at most 1.2 each)
//   apart          the largest relative difference of the volumes and areas velmar info gives for
//                  our own output from those of the original file (goal: at most 1e-9)
// The first table covers a few parts, or with --sweep, alone, every STEP and IGES sample (step,
// iges, more/step, more/iges and the STEP files of sat_twins), those over a goal marked and listed
// at the end.
// Usage: info_bench [RUNS] [--own | --sweep]   (--own: the second table alone)

#include <algorithm>
#include <cctype>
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

// The medians of commands run in turn, a run of each per round.
std::vector<double> InTurn(int runs, const std::vector<std::vector<std::string>>& commands) {
    std::vector<std::vector<double>> times(commands.size());
    for (int i = 0; i < runs; ++i)
        for (std::size_t c = 0; c < commands.size(); ++c) times[c].push_back(Run(commands[c]));
    std::vector<double> medians;
    for (const std::vector<double>& t : times) medians.push_back(Median(t));
    return medians;
}

// The medians of two commands run in turn.
std::pair<double, double> Alternating(int runs, const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::vector<double> medians = InTurn(runs, {a, b});
    return {medians[0], medians[1]};
}

// Every STEP and IGES file of the sample folders (STEP alone of the SAT twins), by name within each.
std::vector<std::string> SweptSamples() {
    const std::vector<std::string> step = {".stp", ".step"}, both = {".stp", ".step", ".igs", ".iges"};
    const std::pair<const char*, const std::vector<std::string>*> folders[] = {
        {"step", &both}, {"iges", &both}, {"more/step", &both}, {"more/iges", &both}, {"sat_twins", &step}};
    std::vector<std::string> names;
    for (const auto& [folder, extensions] : folders) {
        std::vector<std::string> found;
        std::error_code error;
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(VELMAR_SAMPLES_DIR) / folder, error)) {
            std::string extension = entry.path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            if (entry.is_regular_file() &&
                std::find(extensions->begin(), extensions->end(), extension) != extensions->end())
                found.push_back(std::string(folder) + "/" + entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        names.insert(names.end(), found.begin(), found.end());
    }
    return names;
}

// The goals of the first table.
constexpr double kMostInfoOverOcct = 1.0;
constexpr double kMostInfoOverConvert = 2.0;

// A row of the first table: the medians of the three commands on the sample and their ratios,
// marked where over a goal. Whether it is.
bool TimeRow(const std::string& name, int runs, const fs::path& folder) {
    const fs::path file = fs::path(VELMAR_SAMPLES_DIR) / name;
    if (!fs::exists(file)) {
        std::printf("%-40s missing\n", name.c_str());
        return false;
    }
    const std::string f = file.string(), converted = (folder / "converted.stp").string();
    const std::vector<double> medians = InTurn(runs, {{VELMAR_BINARY, "info", f},
                                                      {OCCT_REFERENCE, "info", f, "1e-9"},
                                                      {VELMAR_BINARY, "convert", f, converted}});
    const double info = medians[0], reference = medians[1], convert = medians[2];
    const bool over = info > kMostInfoOverOcct * reference || info > kMostInfoOverConvert * convert;
    std::printf("%-40s %9.3f %9.3f %9.3f %8.2f %8.2f%s\n", name.c_str(), info, reference, convert,
                info / reference, info / convert, over ? "  over" : "");
    return over;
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
    const std::string mode = argc > 2 ? argv[2] : "";
    const bool ownOnly = mode == "--own", sweep = mode == "--sweep";
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const fs::path folder = fs::temp_directory_path() / ("velmar_info_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string velmar = VELMAR_BINARY, occt = OCCT_REFERENCE;
    if (!ownOnly)
        std::printf("%-40s %9s %9s %9s %8s %8s\n", "sample", "info s", "occt s", "convert s", "info/occt",
                    "info/conv");
    if (sweep) {
        std::vector<std::string> over;
        for (const std::string& name : SweptSamples())
            if (TimeRow(name, runs, folder)) over.push_back(name);
        std::printf("\n%zu over a goal%s", over.size(), over.empty() ? "\n" : ":\n");
        for (const std::string& name : over) std::printf("  %s\n", name.c_str());
        fs::remove_all(folder);
        return 0;
    }
    if (!ownOnly)
        for (const char* name : samples) TimeRow(name, runs, folder);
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
