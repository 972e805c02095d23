#pragma once

#include "shared/export.h"

#include <string>

// A report of what the file store makes of an IGES file, for a person looking inside it: the
// Global section's values, then per entity type the entities read and refused. False when the
// reading did not reach the Parameter Data; the report then gives the status and failing record.
bool DescribeIGES(const std::string& path, std::string& report);

// The host's entry: each line of the report goes to the callback. Returns 1 when the file was
// read to its end.
extern "C" VELMAR_EXPORT int DescribeIGESFile(const char* path, void (*line)(const char* text, void* context),
                                              void* context);
