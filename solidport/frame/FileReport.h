#pragma once

#include <string>

// The reports of what an exchange file holds, for a person looking inside it (`velmar info
// --records`): lines gathered in a text, then handed to the host line by line.

// Appends one formatted line to the report.
void AddReportLine(std::string& report, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Hands each line of the report to the callback; answers 1 when the file was read whole.
int DeliverReport(const std::string& report, bool complete, void (*line)(const char* text, void* context),
                  void* context);
