#pragma once

// A 3D model document as drawings reach it: its top component, its named views and its
// parts-list descriptions. Drawings open models through the registry, which counts how many
// drawings hold each document and reads model files through the reader the host installs.

#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/kernel/MbMatrix3D.h"
#include "hostapi/modelitem/D3Component.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A description of the model for its parts list: refreshed on request.
class SpcVisualDescription {
public:
    uint8_t state = 1;  // the refresh runs with this cleared
    int refreshes = 0;  // how often the common array was filled
    void FillCommonArray(double, int, bool) { ++refreshes; }
};

class D3Document : public ModelDocument {
public:
    // A document of a top component (one reference taken).
    explicit D3Document(D3Component& top);
    ~D3Document() override;

    // The top component with one reference, or null for an empty model.
    IfComponent* GetTopComponent();
    D3Component* Top() const { return top_; }

    std::vector<std::pair<std::string, MbPlacement3D>> namedViews;
    std::vector<SpcVisualDescription*> descriptions; // owned

private:
    D3Component* top_;
};

// Reads a model file into a new document (the caller owns it), or null.
using D3Reader = std::function<std::unique_ptr<D3Document>(const std::string& path)>;
void SetD3Reader(D3Reader reader);

// Reads and checks a model file through the installed reader; null when it cannot be read. The
// flags are the host's (document kind, messages); a document is not registered by reading.
D3Document* ReadAndCheckFile(const std::string& fullName, D3Document* into, bool a, bool b, int docType, bool c,
                             bool d);
// The registered document of that file name; found tells whether there was one.
D3Document* FindRegisterDoc(const std::string& fullName, bool& found);
// Registration counts the drawings that hold a document; the last release deletes it.
void RegisterDoc(D3Document* doc);
void UnRegisterDoc(D3Document* doc);
// How many holds a document has (0 when it is not registered).
int RegisterCount(const D3Document* doc);

// Mass of a component and everything below it, in grams.
double CalckMass3DComponent(IfComponent* component);

// A name no other object of the session has (never 0).
uint32_t GenerateGlobalUniqueName();
