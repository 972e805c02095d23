// Runs every file of a fuzz target's corpus and seed folders (given on the command line, or the
// target's own) once through the target's entry point and prints the slowest ones: a reader must
// take any input of up to 1 MB in well under the fuzzer's 10 s.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size);

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kLargest = 1 << 20; // the fuzzer's -max_len for whole files
constexpr std::size_t kShown = 5;

struct Timed {
    double seconds;
    std::uintmax_t bytes;
    fs::path path;
};

std::vector<fs::path> Inputs(const std::vector<std::string>& folders) {
    std::vector<fs::path> files;
    for (const std::string& folder : folders) {
        std::error_code error;
        if (!fs::is_directory(folder, error)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(folder, error))
            if (entry.is_regular_file() && entry.file_size() <= kLargest) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> folders(argv + 1, argv + argc);
    if (folders.empty()) {
        std::stringstream list(VELMAR_CORPUS_FOLDERS);
        for (std::string folder; std::getline(list, folder, '|');) folders.push_back(folder);
    }
    std::vector<Timed> runs;
    double total = 0;
    for (const fs::path& path : Inputs(folders)) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto start = std::chrono::steady_clock::now();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        runs.push_back({seconds, bytes.size(), path});
        total += seconds;
    }
    std::sort(runs.begin(), runs.end(), [](const Timed& a, const Timed& b) { return a.seconds > b.seconds; });
    std::printf("%s: %zu inputs, %.3f s in all\n", VELMAR_CORPUS_TARGET, runs.size(), total);
    for (std::size_t i = 0; i < std::min(kShown, runs.size()); ++i)
        std::printf("  %9.4f s %9ju bytes  %s\n", runs[i].seconds, runs[i].bytes,
                    runs[i].path.string().c_str());
    return 0;
}
