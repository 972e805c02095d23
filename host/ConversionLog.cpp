#include "host/ConversionLog.h"

#include "host/CommandLine.h"
#include "host/LogMessages.h"
#include "host/TerminalProgress.h"
#include "hostapi/platform/ResourceModule.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

// Lines the terminal shows of a log kept in a file; the file holds them all.
constexpr std::size_t shownLines = 10;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The module's log title up to the data file's name: what every conversion log starts with.
std::string TitleStart() {
    const char* title = FindResourceText(FindResourceModule("solidport"), 1304);
    if (!title) return {};
    const std::string text = title;
    return text.substr(0, text.find('%'));
}

bool IsConversionLog(const std::string& path) {
    const std::string start = TitleStart();
    if (start.empty()) return false;
    // The module writes its line feeds as carriage return and line feed.
    std::ifstream in(path, std::ios::binary);
    std::string head(2 * start.size(), '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    head.erase(std::remove(head.begin(), head.end(), '\r'), head.end());
    return head.compare(0, start.size(), start) == 0;
}

} // namespace

std::string ConversionLogName(const std::string& dataPath) {
    return dataPath + ".log";
}

ConversionLog::ConversionLog(const char* command, const std::string& input, const std::string& where)
    : command_(command), input_(input), where_(where), readerPath_(input) {
    const char* temp = std::getenv("TMPDIR");
    std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/velmar-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(input, error);
    const StopsHeld held;
    if (error || !mkdtemp(name.data())) {
        std::fprintf(stderr,
                     "velmar %s: no private folder for the conversion log (%s); the reader writes it "
                     "beside %s\n",
                     command, std::strerror(errno), input.c_str());
        return;
    }
    // The folder goes on a stop with the link and the log in it; where no link can be made the
    // reader gets the input itself, which is the user's.
    folder_ = name.data();
    AddTemporary(folder_);
    const std::string link = folder_ + "/" + absolute.filename().string();
    if (symlink(absolute.c_str(), link.c_str()) == 0) readerPath_ = link;
}

ConversionLog::~ConversionLog() {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    RemoveTemporary(folder_);
}

std::string ConversionLog::WrittenName() const {
    // The module's rule: the data file's name from its last "." on replaced by ".log".
    return readerPath_.substr(0, readerPath_.rfind('.')) + ".log";
}

bool ConversionLog::Deliver() {
    const std::string written = WrittenName();
    if (!std::filesystem::exists(written)) return false;
    if (readerPath_ == input_) {
        std::fprintf(stderr, "velmar %s: conversion log: %s\n", command_.c_str(), written.c_str());
        return true;
    }
    std::string text = ReadFile(written);
    // The title names the file the reader was given: name the user's.
    std::error_code error;
    const std::string input = std::filesystem::absolute(input_, error).string();
    for (std::size_t at = 0; (at = text.find(readerPath_, at)) != std::string::npos; at += input.size())
        text.replace(at, readerPath_.size(), input);

    std::string kept, why;
    const bool toTerminal = where_ == "-";
    if (!toTerminal && !Keep(text, kept)) why = kept;

    std::vector<std::string> lines;
    std::istringstream stream(text);
    // The module ends its lines as its platform does; the title is the line that starts with a tab.
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '\t') lines.push_back(line);
    }
    const bool all = toTerminal || !why.empty();
    const std::size_t shown = all ? lines.size() : std::min(lines.size(), shownLines);
    // The terminal gets each line in English; the log keeps the module's own texts.
    for (std::size_t i = 0; i < shown; ++i)
        std::fprintf(stderr, "velmar %s: %s: log: %s\n", command_.c_str(), input_.c_str(),
                     Shown(TerminalText(lines[i]), stderr).c_str());
    if (shown < lines.size())
        std::fprintf(stderr, "velmar %s: %s: log: %zu more lines\n", command_.c_str(), input_.c_str(),
                     lines.size() - shown);
    if (!why.empty())
        std::fprintf(stderr, "velmar %s: the conversion log could not be kept: %s\n", command_.c_str(),
                     why.c_str());
    else if (!toTerminal)
        std::fprintf(stderr, "velmar %s: conversion log: %s\n", command_.c_str(), kept.c_str());
    return true;
}

// Writes the log where it goes; kept is its file name, or why it could not be written.
bool ConversionLog::Keep(const std::string& text, std::string& kept) {
    std::string target = where_;
    if (target.empty()) {
        // Beside the input, never over a file that is not a conversion log.
        const std::string base = ConversionLogName(input_);
        target = base;
        for (int n = 1; std::filesystem::exists(target) && !IsConversionLog(target); ++n)
            target = base.substr(0, base.size() - 4) + "." + std::to_string(n) + ".log";
    }
    std::string error;
    if (!SaveFileWhole(target, text, error)) {
        kept = error;
        return false;
    }
    kept = target;
    return true;
}
