#pragma once

#include "shared/export.h"

#include <string>

// A report of what a transmit file holds, for a person looking inside it: the header's lines
// and records, then the number of nodes of each type code. False when the header or the nodes
// cannot be read; the report then says where it stopped. No conversion log is written.
bool DescribeTransmitFile(const std::string& path, std::string& report);

// The host's entry: each line of the report goes to the callback. Returns 1 when the file was
// read to its terminator.
extern "C" VELMAR_EXPORT int DescribeXTFile(const char* path, void (*line)(const char* text, void* context),
                                            void* context);
