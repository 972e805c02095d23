#pragma once

// Parts-list styles kept in a style-library file (see StyleServices.h). Each style is an entry line
// "number|name" followed by its body: lines that start with a blank, one record each, fields
// separated by tabs (tab, line break and backslash escaped). Readers of the entries alone skip the
// body lines.
#include "hostapi/styles/SpcStyle.h"

#include <memory>
#include <string>
#include <vector>

// The styles of a library; false when the file is missing or of another kind, or does not read
// whole: a record of a known tag that does not parse, or a last line cut off before its end (error,
// when given, then says at which line). Records of tags it does not know are left out.
bool ReadSpcStyles(const std::string& file, std::vector<std::unique_ptr<SpcStyle>>& styles,
                   std::string* error = nullptr);
// The style of that number in a library; null when the library cannot be read or has none.
std::unique_ptr<SpcStyle> FindSpcStyle(const std::string& library, double number);
// Writes the library with these styles (the kind line first); false, error saying why when given,
// when it cannot be written.
bool WriteSpcStyles(const std::string& file, const std::vector<std::unique_ptr<SpcStyle>>& styles,
                    std::string* error = nullptr);
