#pragma once

// The module's string table ("LibODBCDLL") and the message boxes it shows.

#include "hostapi/platform/ResourceModule.h"

#include <string>

namespace tabquery {

enum MessageId : unsigned {
    kStatementStands = 113,
    kRelationMismatch = 114,
    kBadRelation = 115,
    kNoData = 116,
    kStillExecuting = 117,
    kNoMemory = 118,
    kErrorRecord = 119,
    kDatabaseMissing = 120,
    kNoResultColumns = 121,
    kNotConnected = 122,
    kNoSelection = 123,
    kBadCondition = 125,
    kBadField = 126,
    kAlreadyConnected = 127,
    kNoOdbcLibrary = 128,
    kBadChange = 130,
    kTextFileMissing = 131,
    kCodeColumn = 132,
    kTableType = 133,
};

const HINSTANCE__* Module();

// Text n of the string table (empty when the table lacks it).
std::string MessageText(unsigned id);

// Text n with the warning icon.
void Warning(unsigned id);
// Text n without an icon.
void Notice(unsigned id);
// Text n with name in place of its "%s", with the warning icon.
void FileWarning(const char* name, unsigned id);
// A ready text with the warning icon.
void WarningText(const std::string& text);

} // namespace tabquery
