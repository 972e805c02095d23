#pragma once

// Message 1806 to the host's main window: operations on 3D model documents, which the
// parts-list module does not open itself. wParam is the operation, lParam the record's address;
// records are packed as the host reads them.
#include "hostapi/docs/DocumentLinker.h"
#include "hostapi/docs/VelmarDocument.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum ModelOperation : unsigned {
    moNewObject = 1, // ModelObjectRecord
    moOpen = 3,    // ModelOpenRecord
    moClose = 4,   // a PArray<SpcDocumentItem> of the models
    moDeleteGeometry = 5, // ModelDeleteRecord
    moSave = 6,    // the 3D document
    moLinker = 7,  // SpcLinkerStruct: link the model with an object, copy its title block
    moRefreshValue = 8, // ModelRefreshValueRecord: the object in the model takes title-block texts
    moRefreshStamp = 9, // ModelRefreshStampRecord: link the model, write its title block
    moRemoveLinker = 10, // ModelRemoveLinkerRecord
    moUnselectAll = 11, // the 3D document
    moIsValid = 12, // ModelValidRecord
    moCopiedObject = 13,        // ModelObjectRecord
    moSelectGroup = 14,         // ModelGroupRecord
    moCompareGroup = 15,        // ModelGroupRecord (object null); non-zero: the same
    moNothingSelected = 16,     // the 3D document; non-zero: nothing selected
    moHasSelection = 18,        // the model's file name (std::string*); 0: nothing selected
    moTakeSelection = 19,       // ModelSelectionRecord
    moComponentHasObjects = 20, // ModelComponentRecord
    moRegisterObserved = 17, // the CmSpcDescription whose files the host observes
};

class SpcDescription;
struct SpcObject;

#pragma pack(push, 1)
struct ModelOpenRecord {
    std::string* fileName = nullptr;
    unsigned char report = 0;
    void* d3Document = nullptr;                       // out
    unsigned char unused[8] = {};
    CmSpcDescriptionsContainer* container = nullptr;  // out
    unsigned char openMode = 0;                       // in; out: non-zero when the model has a window
};

struct ModelRefreshValueRecord {
    BaseDocumentLinker* link = nullptr;
    PArray<TeBaseElmText>* texts = nullptr;
};

struct ModelRefreshStampRecord {
    PArray<TeBaseElmText>* texts = nullptr;
    SpcLinkerStruct* request = nullptr;
};

struct ModelRemoveLinkerRecord {
    std::string* fileName = nullptr;
    double key = 0;
};

struct ModelValidRecord {
    unsigned char flag = 0; // 1: pointer is the 3D document of a window; 0: the SpcDocumentItem
    void* pointer = nullptr;
};

// A parts-list object made (in: null, out: the object) or copied (the copy) for a model's
// description; kind 1 an object, 5 a text line.
struct ModelObjectRecord {
    SpcObject* object = nullptr;
    SpcDescription* description = nullptr;
    unsigned short section = 0, subsection = 0;
    double parent = 0;
    std::uint32_t kind = 1;
};

// The model's selection goes into an object.
struct ModelSelectionRecord {
    SpcDescription* description = nullptr;
    std::string* fileName = nullptr;
    SpcObject* object = nullptr;
};

// A geometry group selected in, or compared with, a model's selection.
struct ModelGroupRecord {
    const void* group = nullptr;
    void* d3Document = nullptr;
    SpcObject* object = nullptr;
};

// An object's geometry deleted from a model: the object and its component.
struct ModelDeleteRecord {
    SpcObject* object = nullptr;
    const std::string* component = nullptr;
};

// Does the selected component carry parts-list objects already.
struct ModelComponentRecord {
    SpcDescription* description = nullptr;
    std::string* fileName = nullptr;
    std::uint32_t zero = 0;
};
#pragma pack(pop)

// The host's side of these operations for 3D model documents in the text format: models are
// read on request, kept open without windows, written back when their parts-list descriptions
// changed, and closed on request. The link operations work on a model that is open, or read it
// for the one operation, write it when they changed it and close it again. A model that the 3D
// application shows in a window of its own is the application's: opening hands out its
// descriptions and marks it shown, but gives no handle, so that the parts lists neither write
// nor close it.
class ModelDocumentService {
public:
    // The answer to one operation; 0 for an operation it does not serve.
    std::intptr_t Serve(unsigned operation, const void* record);
    const std::vector<std::unique_ptr<ModelDocument>>& Open() const { return open_; }
    int closeRequests = 0;
    // The 3D application opens the model in a window of its own; null when the file is no model.
    ModelDocument* ShowInWindow(const std::string& fileName);

private:
    std::vector<std::unique_ptr<ModelDocument>> open_, shown_;
    ModelDocument* Find(const void* d3Document) const;
    // The open model of the file, else the model read and kept open (readNow set); null when the
    // file is no model.
    ModelDocument* Load(const std::string& fileName, bool report, bool& readNow);
    // Writes a changed model; closes one read for a single operation.
    void Release(ModelDocument& model, bool readNow);
    std::intptr_t Link(SpcLinkerStruct& request);
};
