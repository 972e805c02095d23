#pragma once

#include "shared/export.h"

#include <string>

// A report of what a SAT file holds, for a person looking inside it: its header (version,
// record and body counts, product, kernel version, date and scale), then the number of records
// of each keyword of its first part. False when the header or the records do not read whole; the
// report then says where it stopped. No conversion log is written.
bool DescribeSAT(const std::string& path, std::string& report);

// The host's entry: each line of the report goes to the callback. Returns 1 when the file was
// read to the end of its first part.
extern "C" VELMAR_EXPORT int DescribeSATFile(const char* path, void (*line)(const char* text, void* context),
                                             void* context);
