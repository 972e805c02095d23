/*
 * Gathers report lines in one string, each ended by a line feed, and later splits the string there
 * to hand the lines to a callback.
 */
#include "solidport/frame/FileReport.h"

#include <cstdarg>
#include <cstdio>

void AddReportLine(std::string& report, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    // A longer result is cut to 511 characters.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    report += text;
    report += '\n';
}

int DeliverReport(const std::string& report, bool complete, void (*line)(const char* text, void* context),
                  void* context) {
    std::size_t start = 0;
    for (std::size_t end; line && (end = report.find('\n', start)) != std::string::npos; start = end + 1)
        line(report.substr(start, end - start).c_str(), context);
    return complete ? 1 : 0;
}
