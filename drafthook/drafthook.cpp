#include "drafthook/drafthook.h"

#include "drafthook/Draft3DServer.h"
#include "drafthook/ViewPlacement.h"
#include "hostapi/owl/TModule.h"

#include <cstring>

namespace {

// The module's objects: the resource module and the server holder, undone at unload in that
// order. The path-hash cache frees its own storage when the module goes.
struct ModuleState {
    TModule* module = new TModule("AssDraftDLL");
    IfDraft3DServer* server = nullptr;
    ~ModuleState() {
        delete module;
        if (server) server->Release();
    }
} state;

} // namespace

IfSomething* _ClassFactoryImp(int id) {
    if (id != kIfDraft3DServer) return nullptr;
    if (!state.server) {
        auto* server = new Draft3DServerImp;
        state.server = static_cast<IfDraft3DServer*>(server->QueryInterface(kIfDraft3DServer));
    }
    state.server->AddRef();
    return state.server;
}

void _XFormModificationImp(double matrix[16], int kind, const MbVector* direction) {
    MbMatrix3D in;
    std::memcpy(static_cast<void*>(&in), matrix, sizeof(MbMatrix3D));
    MbPlacement3D placement;
    MakeViewPlacement(in, placement, kind, direction);
    MbMatrix3D out;
    placement.GetMatrixFrom(out);
    std::memcpy(matrix, static_cast<const void*>(&out), sizeof(MbMatrix3D));
}
