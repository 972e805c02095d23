#pragma once

// Message 1806 to the host's main window: operations on 3D model documents, which the
// parts-list module does not open itself. wParam is the operation, lParam the record's address;
// records are packed as the host reads them.
#include "hostapi/docs/SpcDescription.h"

#include <string>

enum ModelOperation : unsigned {
    moOpen = 3,    // ModelOpenRecord
    moClose = 4,   // a PArray<SpcDocumentItem> of the models
    moSave = 6,    // the 3D document
    moIsValid = 12, // ModelValidRecord
};

#pragma pack(push, 1)
struct ModelOpenRecord {
    std::string* fileName = nullptr;
    unsigned char report = 0;
    void* d3Document = nullptr;                       // out
    unsigned char unused[8] = {};
    CmSpcDescriptionsContainer* container = nullptr;  // out
    unsigned char openMode = 0;                       // in; out: non-zero when the model has a window
};

struct ModelValidRecord {
    unsigned char flag = 0; // 1: pointer is the 3D document of a window; 0: the SpcDocumentItem
    void* pointer = nullptr;
};
#pragma pack(pop)
