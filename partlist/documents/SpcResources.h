#pragma once

// partlist's module object "SpcDocsDLL" with its string table, and the message boxes of the
// parts-list code: texts by number, files named in them, questions answered Yes or No.
#include "hostapi/owl/TModule.h"

#include <string>

enum SpcTextId : unsigned {
    IDS_DOC_NOT_FOUND = 8001,
    IDS_SPC_CHANGED = 8015,
    IDS_DOC_CHANGED = 8016,
    IDS_DOCS_CHANGED = 8017,
    IDS_REBUILD_OLD_DESCRIPTION = 8032,
    IDS_LINKED_DOC_NOT_FOUND = 8033,
    IDS_LINK_DOC_NOT_FOUND = 8037,
    IDS_SPC_NOT_FOUND = 8038,
    IDS_SHEET_OR_ASSEMBLY = 8039,
    IDS_NEW_STYLE_OFFERED = 8043,
    IDS_SPC_ON_SHEET = 8044,
    IDS_SAVE_MODIFIED = 8047,
    IDS_OTHER_SPC = 8048,
    IDS_OTHER_SPC_REPAIR = 8049,
    IDS_NO_OWNER_REPAIR = 8050,
    IDS_NO_DESCRIPTION_DROP = 8051,
    IDS_STYLES_DIFFER = 8052,
    IDS_NO_STYLE_REPLACE = 8053,
    IDS_DOC_NOT_WRITTEN = 8054,
    IDS_DOC_NOT_READ = 8055,
    IDS_NONAME = 22031,
};

// The module object; made at load, deleted at unload.
TModule* SpcModule();
// A string of the module.
std::string SpcText(unsigned id);
// A string with a text formatted in.
std::string SpcFormat(unsigned id, const char* arg);
// A string with a file name formatted in, shown with the exclamation icon.
void ErrorSPC(unsigned id, const char* arg = nullptr);
// A string with one or two texts formatted in, shown with the exclamation icon.
void ErrorSPC(unsigned id, const char* first, const char* second);
// A Yes/No question with one or two texts formatted in; true for Yes.
bool YesNoSPC(unsigned id, const char* first, const char* second = nullptr);
// Shows a text made by the caller.
void MessageSPC(const std::string& text);
