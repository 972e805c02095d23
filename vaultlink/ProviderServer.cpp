/*
 * Serves Quodex_OSProvider objects to automation clients as a COM module, and registers that
 * module. A client's path runs from DllGetClassObject to the one factory, then through
 * CreateProvider to a ServedProvider, whose Call finds the member in MemberTable, checks the
 * arguments and runs it on the provider. The served objects and the lock count together decide
 * whether the module may unload. CreateProvider can also park a provider in KeptProvider for a
 * later call, or run a message loop for a stand-alone server.
 */
#include "vaultlink/ProviderServer.h"

#include "hostapi/owl/MessageBus.h"
#include "hostapi/platform/KeyFile.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>

using namespace velmar::com;

namespace vaultlink {
namespace {

std::atomic<int> liveObjects{0};
// Factory references and LockServer calls share this count, so either kind alone keeps
// DllCanUnloadNow at S_FALSE.
std::atomic<int> locks{0};

// Returns the pointer by reference so that callers can replace it. While a provider is parked here
// the module owns it; CreateProvider must set null when it hands the provider on, or it would be
// deleted twice.
Quodex_OSProvider*& KeptProvider() {
    static Quodex_OSProvider* kept = nullptr;
    return kept;
}

// One member of the automation class: its kind, its argument types and how it is carried out.
enum class Arg { Text, Bool, Dispatch, Unknown };

struct Member {
    const char* name;
    std::vector<Arg> args;
    // Called only after Call has matched the argument count and types, which is why the table's
    // lambdas index a[0] to a[2] without a check.
    std::function<void(Quodex_OSProvider&, const std::vector<VARIANT*>&, VARIANT*)> run;
};

std::string TextArg(const VARIANT* v) {
    std::string text;
    ReadText(*v, text);
    return text;
}
// An empty argument passes Fits and arrives here as null, so a client can leave the object out.
IDispatch* DispatchArg(const VARIANT* v) {
    return v->vt == VT_DISPATCH ? v->pdispVal : nullptr;
}
// IDispatch derives from IUnknown, so a dispatch pointer serves as well. No reference is added:
// the pointer stays borrowed from the argument.
IUnknown* UnknownArg(const VARIANT* v) {
    if (v->vt == VT_UNKNOWN) return v->punkVal;
    return v->vt == VT_DISPATCH ? v->pdispVal : nullptr;
}
bool BoolArg(const VARIANT* v) {
    bool value = false;
    ReadBool(*v, value);
    return value;
}
// result is null when the client wants no return value; the member has still run by then, and only
// its answer is dropped.
void SetI2(VARIANT* result, short value) {
    if (!result) return;
    result->vt = VT_I2;
    result->iVal = value;
}
void SetBool(VARIANT* result, bool value) {
    if (result) *result = MakeBool(value);
}
void SetText(VARIANT* result, const std::string& value) {
    if (result) *result = MakeText(value);
}

// Decides by the exact type tag, with no conversion: a number given for a text is refused, while a
// Bool also takes 2-byte and 4-byte integers.
bool Fits(Arg kind, const VARIANT& v) {
    switch (kind) {
    case Arg::Text: return v.vt == VT_BSTR;
    case Arg::Bool: return v.vt == VT_BOOL || v.vt == VT_I2 || v.vt == VT_I4;
    case Arg::Dispatch: return v.vt == VT_DISPATCH || v.vt == VT_EMPTY;
    case Arg::Unknown: return v.vt == VT_UNKNOWN || v.vt == VT_DISPATCH || v.vt == VT_EMPTY;
    }
    return false;
}

using P = Quodex_OSProvider;
using A = const std::vector<VARIANT*>&;

// The class's members in table order. ZQOSP_Name is the property: read without arguments, written
// with one.
const std::vector<Member>& MemberTable() {
    // A member's position fixes its dispatch id, counted from 1: ZQOSP_SetSink, second here, has
    // id 2 and is found at index 1. Inserting or moving an entry shifts the ids after it, and Call
    // relies on ZQOSP_Name staying first.
    static const std::vector<Member> members{
        {"ZQOSP_Name", {}, [](P& p, A, VARIANT* r) { SetText(r, p.ZQOSP_GetName()); }},
        {"ZQOSP_SetSink", {Arg::Dispatch}, [](P& p, A a, VARIANT* r) { SetBool(r, p.ZQOSP_SetSink(DispatchArg(a[0]))); }},
        {"ZQOSP_SaveName", {}, [](P& p, A, VARIANT* r) { SetI2(r, p.ZQOSP_SaveName()); }},
        {"ZQOSP_SaveNameDoc", {Arg::Dispatch}, [](P& p, A a, VARIANT* r) { SetI2(r, p.ZQOSP_SaveNameDoc(DispatchArg(a[0]))); }},
        {"ZQOSP_OpenName", {Arg::Bool}, [](P& p, A a, VARIANT* r) { SetI2(r, p.ZQOSP_OpenName(BoolArg(a[0]))); }},
        {"ZQOSP_OpenNames", {Arg::Bool}, [](P& p, A a, VARIANT* r) { SetI2(r, p.ZQOSP_OpenNames(BoolArg(a[0]))); }},
        {"ZQOSP_JustOpen", {Arg::Text, Arg::Dispatch},
         [](P& p, A a, VARIANT* r) { SetBool(r, p.ZQOSP_JustOpen(TextArg(a[0]), DispatchArg(a[1]))); }},
        {"ZQOSP_JustSave", {Arg::Text, Arg::Dispatch},
         [](P& p, A a, VARIANT* r) { SetBool(r, p.ZQOSP_JustSave(TextArg(a[0]), DispatchArg(a[1]))); }},
        {"ZQOSP_IsProvided", {Arg::Text}, [](P& p, A a, VARIANT* r) { SetBool(r, p.ZQOSP_IsProvided(TextArg(a[0]))); }},
        {"ZQOSP_GetAccessMode", {Arg::Text}, [](P& p, A a, VARIANT* r) { SetI2(r, p.ZQOSP_GetAccessMode(TextArg(a[0]))); }},
        {"ZQOSP_SetSink2", {Arg::Unknown}, [](P& p, A a, VARIANT* r) { SetBool(r, p.ZQOSP_SetSink2(UnknownArg(a[0]))); }},
        {"ZQOSP_SaveNameDoc2", {Arg::Unknown}, [](P& p, A a, VARIANT* r) { SetI2(r, p.ZQOSP_SaveNameDoc2(UnknownArg(a[0]))); }},
        {"ZQOSP_JustOpen2", {Arg::Text, Arg::Unknown},
         [](P& p, A a, VARIANT* r) { SetBool(r, p.ZQOSP_JustOpen2(TextArg(a[0]), UnknownArg(a[1]))); }},
        {"ZQOSP_JustSave2", {Arg::Text, Arg::Unknown},
         [](P& p, A a, VARIANT* r) { SetBool(r, p.ZQOSP_JustSave2(TextArg(a[0]), UnknownArg(a[1]))); }},
        {"ZQOSP_GetDocAttrByName", {Arg::Text, Arg::Text},
         [](P& p, A a, VARIANT* r) { SetText(r, p.ZQOSP_GetDocAttrByName(TextArg(a[0]), TextArg(a[1]))); }},
        {"ZQOSP_SetDocAttrByName", {Arg::Text, Arg::Text, Arg::Text}, [](P& p, A a, VARIANT* r) {
             SetBool(r, p.ZQOSP_SetDocAttrByName(TextArg(a[0]), TextArg(a[1]), TextArg(a[2])));
         }},
    };
    return members;
}

class ClassFactory : public IClassFactory {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factory lives with the module; references only keep the module loaded.
    ULONG AddRef() override { return static_cast<ULONG>(++locks); }
    // Nothing is deleted at zero, because the factory is a static object.
    ULONG Release() override { return static_cast<ULONG>(--locks); }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        IUnknown* unknown = CreateProvider(nullptr, 0);
        if (!unknown) return E_FAIL;
        // The query takes the client's own reference, so the one from CreateProvider is dropped
        // afterwards whether or not it succeeded. After a failed query this keeps the unused
        // object from staying alive.
        const HRESULT hr = unknown->QueryInterface(iid, object);
        unknown->Release();
        return hr;
    }
    HRESULT LockServer(int lock) override {
        lock ? ++locks : --locks;
        return S_OK;
    }
};

ClassFactory& Factory() {
    static ClassFactory factory;
    return factory;
}

// The module's full path: the registered server is found by it from any current folder.
std::string ModulePath() {
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) || !info.dli_fname) return {};
    // With a null buffer realpath allocates the result, which has to be released with free.
    char* full = ::realpath(info.dli_fname, nullptr);
    if (!full) return {};
    std::string path = full;
    std::free(full);
    return path;
}

} // namespace

const CLSID& ProviderClsid() {
    static const CLSID clsid = [] {
        CLSID c;
        GuidFromString(clsidText, c);
        return c;
    }();
    return clsid;
}

// Built from MemberTable in the same order, so the names given to DispatchObject line up with the
// ids that Call turns into indexes.
const std::vector<std::string>& MemberNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Member& m : MemberTable()) n.push_back(m.name);
        return n;
    }();
    return names;
}

ServedProvider::ServedProvider(Quodex_OSProvider* provider, bool standAlone)
    : DispatchObject(MemberNames()), provider_(provider), standAlone_(standAlone) {
    ++liveObjects;
}

// A stand-alone provider is deleted by CreateProvider after its loop, so deleting it here too
// would free it twice. In the other case this object is the owner.
ServedProvider::~ServedProvider() {
    --liveObjects;
    if (standAlone_)
        PostQuitMessage(0);
    else
        delete provider_;
}

// Expects an id from 1 to the size of the table. Arguments are fully checked before the provider
// is touched, so a call refused for its count or types has no effect.
HRESULT ServedProvider::Call(DISPID id, std::uint16_t flags, const std::vector<VARIANT*>& args, VARIANT* result) {
    const Member& member = MemberTable()[static_cast<std::size_t>(id - 1)];
    // Only a property write takes this branch. A read of the name goes on to the table entry,
    // which allows no arguments.
    if (id == 1 && (flags & DISPATCH_PROPERTYPUT)) {
        if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
        if (!Fits(Arg::Text, *args[0])) return DISP_E_TYPEMISMATCH;
        provider_->ZQOSP_SetName(TextArg(args[0]));
        return S_OK;
    }
    // The sizes must agree before the loop, which uses one index for both lists.
    if (args.size() != member.args.size()) return DISP_E_BADPARAMCOUNT;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (!Fits(member.args[i], *args[i])) return DISP_E_TYPEMISMATCH;
    member.run(*provider_, args, result);
    return S_OK;
}

// With automation but not registered, a new provider is parked and null returned; a later call
// with both flags takes that one, or makes a new one if none is parked. Without automation the
// provider is always new. outer is only handed back, in the no-object case, and is never
// aggregated.
IUnknown* CreateProvider(IUnknown* outer, unsigned options) {
    if (options & optionNoObject) return (options & optionRegistered) ? nullptr : outer;
    const bool automation = (options & optionAutomation) != 0;
    const bool registered = (options & optionRegistered) != 0;
    Quodex_OSProvider* provider = automation && registered && KeptProvider() ? KeptProvider() : new Quodex_OSProvider;
    // The parked provider now belongs to the object about to serve it, so the slot must let go of
    // it.
    if (automation && registered) KeptProvider() = nullptr;
    if (automation && !registered) {
        // Parking a second provider replaces the first, which nobody else has taken over.
        if (KeptProvider() && KeptProvider() != provider) delete KeptProvider();
        KeptProvider() = provider;
        return nullptr;
    }
    const bool standAlone = (options & optionStandAlone) != 0;
    auto* served = new ServedProvider(provider, standAlone);
    if (!standAlone) return static_cast<IDispatch*>(served);
    // The stand-alone server runs its loop here; afterwards the provider is gone, and so is every
    // object that served it: nothing is returned.
    MSG msg;
    // GetMessageA gives 0 for the quit message and -1 for an error; both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // The order matters. The served object uses the provider until it is gone, so the provider is
    // deleted last. Its destructor posts a quit message, so the queue is reset after the release,
    // not before.
    served->Release();
    velmar::owl::ResetMessageQueue();
    delete provider;
    return nullptr;
}

// The entries link both ways: the class key names the progId, and the progId's CLSID subkey names
// the class. Everything lies under these two roots, the same two that DllUnregisterServer removes.
std::vector<std::pair<std::string, std::string>> RegistryEntries(const std::string& modulePath) {
    const std::string key = std::string("CLSID\\") + clsidText;
    return {
        {key, description},
        {key + "\\InprocServer32", modulePath},
        {key + "\\ProgID", progId},
        {key + "\\InprocHandler32", inprocHandler},
        {key + "\\" + markerKey, description},
        {progId, description},
        {std::string(progId) + "\\CLSID", clsidText},
    };
}

int LiveObjects() {
    return liveObjects + locks;
}

// Leaves liveObjects and locks alone, since clients may still hold what they count. The slot is
// set to null after the delete so that no later call finds the freed provider.
void ResetModuleState() {
    QuodexLink::ResetCache();
    Quodex_OSProvider::PreviewState() = 1;
    delete KeptProvider();
    KeptProvider() = nullptr;
}

} // namespace vaultlink

using namespace vaultlink;

// On success the query has added a factory reference, which counts as a lock until the client
// releases it.
HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid != ProviderClsid()) return CLASS_E_CLASSNOTAVAILABLE;
    return Factory().QueryInterface(iid, object);
}

HRESULT DllCanUnloadNow() {
    return LiveObjects() == 0 ? S_OK : S_FALSE;
}

// An unknown module path stops registration before anything is written; after that the first
// failed write ends it.
HRESULT DllRegisterServer() {
    const std::string path = ModulePath();
    if (path.empty()) return SELFREG_E_CLASS;
    for (const auto& [key, value] : RegistryEntries(path))
        if (!WriteClassKey(key, value)) return SELFREG_E_CLASS;
    return S_OK;
}

// The progId key is tried only once the class key's removal has succeeded.
HRESULT DllUnregisterServer() {
    const bool ok = RemoveClassKey(std::string("CLSID\\") + clsidText) && RemoveClassKey(progId);
    return ok ? S_OK : SELFREG_E_CLASS;
}

// Each '-' or '/' starts a word that runs to the next space or tab, and the first match wins. In
// "/opt/app /RegServer" the words "opt/app" and "app" match nothing, then the one at index 9
// registers the server. S_FALSE means that no switch was found, as with a null or empty line.
HRESULT DllRegisterCommand(const char* commandLine) {
    const std::string line = commandLine ? commandLine : "";
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] != '-' && line[at] != '/') continue;
        const std::size_t end = line.find_first_of(" \t", at);
        const std::string word = line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        if (velmar::platform::SameName(word, "RegServer")) return DllRegisterServer();
        if (velmar::platform::SameName(word, "UnregServer")) return DllUnregisterServer();
    }
    return S_FALSE;
}
