#pragma once

#include "shared/export.h"

#include <string>

// A report of what an exchange file holds, for a person looking inside it: its header (file
// name, time stamp, originating system, preprocessor, schemas), then the number of instances of
// each keyword of the DATA section. False when the header or the section does not read whole;
// the report then says where it stopped. No conversion log is written.
bool DescribeSTEP(const std::string& path, std::string& report);

// The host's entry: each line of the report goes to the callback. Returns 1 when the file was
// read to the end of its DATA section.
extern "C" VELMAR_EXPORT int DescribeSTEPFile(const char* path, void (*line)(const char* text, void* context),
                                              void* context);
