/*
 * Sets up and parses a command's options, and checks its input file and picture size before the
 * real work starts. Options and help text must be on the app before ParseArguments runs, since it
 * fills in a missing footer and the shown defaults first. The checks print their own reason to
 * standard error and return false, so a caller has only to stop.
 */
#include "host/CommandLine.h"

#include "hostapi/win/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

void DescribeCommand(CLI::App& app, const char* example) {
    app.footer(std::string("Example:\n  ") + example + "\n" + exitStatuses);
}

// CLI11 keeps a reference to log, so the string must outlive the parse. The word "default" in the
// text stops ParseArguments from adding a second default.
void AddLogOption(CLI::App& app, std::string& log) {
    app.add_option("--log", log,
                   "where the reader's conversion log goes: a file, or - for standard error "
                   "(default: IN.log beside IN, never over a file that is not a conversion log)");
}

bool ParseArguments(CLI::App& app, int argc, char** argv, int& status) {
    if (app.get_footer().empty()) app.footer(exitStatuses);
    // Options that take a value show their default, unless their text states it.
    for (CLI::Option* option : app.get_options())
        if (option->get_type_size() != 0 && option->get_description().find("default") == std::string::npos &&
            option->get_name() != "--help")
            option->capture_default_str();
    // Both help requests derive from ParseError in CLI11, so they must be caught before it or help
    // would end as a usage error.
    try {
        // CLI11 takes a vector of arguments last first.
        std::vector<std::string> args(argv, argv + argc);
        std::reverse(args.begin(), args.end());
        app.parse(args);
        return true;
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        status = exitSuccess;
    } catch (const CLI::CallForAllHelp&) {
        std::printf("%s", app.help("", CLI::AppFormatMode::All).c_str());
        status = exitSuccess;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s: %s\nRun '%s --help' for more information.\n", app.get_name().c_str(),
                     e.what(), app.get_name().c_str());
        status = exitUsage;
    }
    return false;
}

bool CheckInput(const char* command, const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        std::fprintf(stderr, "velmar %s: %s: %s\n", command, path.c_str(), std::strerror(errno));
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "velmar %s: %s: %s\n", command, path.c_str(), std::strerror(EISDIR));
        return false;
    }
    // A pipe or a device would be waited on, or read without end.
    if (!S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "velmar %s: %s: not a regular file\n", command, path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A stream need not set errno when opening fails, so a zero is reported as EACCES.
        std::fprintf(stderr, "velmar %s: %s: %s\n", command, path.c_str(),
                     std::strerror(errno ? errno : EACCES));
        return false;
    }
    return true;
}

// Newlines and tabs become '?' as well; bytes from 0x80 up stay, which keeps UTF-8 letters whole.
std::string Shown(std::string text, std::FILE* stream) {
    if (!isatty(fileno(stream))) return text;
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

bool CheckPictureSize(const char* command, const std::string& out, double widthMm, double heightMm, int dpi) {
    const std::size_t dot = out.rfind('.');
    if (dot == std::string::npos || out.substr(dot) != ".png") return true;
    // The longest side decides. Rounding stays within a limit L while the exact size is below L +
    // 0.5, so with L = 10000 and 297 mm the bound is 10000.5 * 25.4 / 297 = 855.3, hence 855 dpi.
    // The loop steps down if that still rounds over. A zero side has returned before the division.
    const double side = std::max(widthMm, heightMm);
    const long width = std::lround(widthMm * dpi / 25.4), height = std::lround(heightMm * dpi / 25.4);
    if (std::max(width, height) <= velmar::win::MaxPictureDots) return true;
    // The largest resolution whose longest side still rounds to the limit or less.
    int largest = int(std::floor((velmar::win::MaxPictureDots + 0.5) * 25.4 / side));
    while (largest > 1 && std::lround(side * largest / 25.4) > velmar::win::MaxPictureDots) --largest;
    std::fprintf(stderr,
                 "velmar %s: --dpi %d: the %g x %g mm page would be a PNG of %ld x %ld pixels, and a PNG is at "
                 "most %d pixels a side: give --dpi %d or less\n",
                 command, dpi, widthMm, heightMm, width, height, velmar::win::MaxPictureDots, largest);
    return false;
}
