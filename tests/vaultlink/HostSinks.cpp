/*
 * Serves the host's side of the sink calls for the vault tests, in a late-bound and an early-bound
 * form. Both forms keep a reference to one HostState owned by the test: they answer from it and
 * write attribute values and the access mode back, so it must outlive the sinks. Late-bound calls
 * arrive as a dispatch id with VARIANT arguments, early-bound ones as plain virtual calls. The New
 * functions hand over an object whose first reference belongs to the caller, who ends it with
 * Release.
 */
#include "HostSinks.h"

#include <algorithm>

using namespace velmar::com;

namespace {

// Raised and lowered by the constructor and destructor of Early. It is shared by all tests in the
// process, so a sink that is never released also shows in later counts.
int liveEarly = 0;

// The position in the list gives the dispatch id, counted from 1: ZQOSPSink_GetAppName is 1.
const std::vector<std::string> providerMembers{"ZQOSPSink_GetAppName", "ZQOSPSink_GetMainHWnd",
                                               "ZQOSPSink_GetFilter", "ZQOSPSink_GetDocTypes",
                                               "ZQOSPSink_GetEnPreview", "ZQOSPSink_GetAttrDescription",
                                               "ZQOSPSink_IsDocEditing"};
const std::vector<std::string> documentMembers{"ZQDocSink_IsSupportAttribute", "ZQDocSink_GetAttribute",
                                               "ZQDocSink_SetAttribute", "ZQDocSink_SetDirectAccessMode"};

// Works on its own copy, so the shared lists stay complete. Ids move up when a name is taken out:
// without ZQOSPSink_GetFilter, ZQOSPSink_GetDocTypes becomes 3 instead of 4. That is why Call
// compares names and not numbers.
std::vector<std::string> Without(std::vector<std::string> names, const std::vector<std::string>& missing) {
    for (const std::string& m : missing) names.erase(std::remove(names.begin(), names.end(), m), names.end());
    return names;
}

// The sign is tested before the cast, since a negative index would turn into a huge unsigned one.
// An index outside the list gives empty text.
std::string Description(const HostState& s, std::int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < s.descriptions.size() ? s.descriptions[static_cast<std::size_t>(i)]
                                                                         : std::string();
}

class LateProvider : public DispatchObject {
public:
    LateProvider(HostState& s, const std::vector<std::string>& missing)
        : DispatchObject(Without(providerMembers, missing)), s_(s) {}

protected:
    HRESULT Call(DISPID id, std::uint16_t, const std::vector<VARIANT*>& args, VARIANT* r) override {
        const std::string& name = Members()[static_cast<std::size_t>(id - 1)];
        // Noted before the arguments are checked, so a call refused for a wrong type is in the
        // list too.
        s_.calls.push_back(name);
        std::int32_t index = 0;
        if (name == "ZQOSPSink_GetAppName") *r = MakeText(s_.appName);
        if (name == "ZQOSPSink_GetMainHWnd") *r = MakeI4(s_.mainWindow);
        if (name == "ZQOSPSink_GetFilter") *r = MakeText(s_.filter);
        if (name == "ZQOSPSink_GetDocTypes") *r = MakeText("");
        if (name == "ZQOSPSink_GetEnPreview") *r = MakeBool(s_.enPreview);
        if (name == "ZQOSPSink_GetAttrDescription") {
            // Attribute ids arrive as 32-bit integers.
            if (args.size() != 1 || args[0]->vt != VT_I4) return DISP_E_TYPEMISMATCH;
            ReadInteger(*args[0], index);
            *r = MakeText(Description(s_, index));
        }
        if (name == "ZQOSPSink_IsDocEditing") *r = MakeBool(false);
        return S_OK;
    }

private:
    HostState& s_;
};

class LateDocument : public DispatchObject {
public:
    explicit LateDocument(HostState& s) : DispatchObject(documentMembers), s_(s) {}

protected:
    HRESULT Call(DISPID id, std::uint16_t, const std::vector<VARIANT*>& args, VARIANT* r) override {
        const std::string& name = Members()[static_cast<std::size_t>(id - 1)];
        std::int32_t attr = 0;
        // The four members share this first argument, an attribute id or the access mode, so it is
        // checked and read once for them. A call refused here is not noted in calls.
        if (args.empty() || args[0]->vt != VT_I4) return DISP_E_TYPEMISMATCH;
        ReadInteger(*args[0], attr);
        s_.calls.push_back(name + " " + std::to_string(attr));
        // Looked up with count because operator[] would add the id to the map and so make it
        // supported from then on.
        const bool supported = s_.attributes.count(attr) != 0;
        if (name == "ZQDocSink_IsSupportAttribute") *r = MakeBool(supported);
        if (name == "ZQDocSink_GetAttribute") *r = MakeText(supported ? s_.attributes[attr] : "");
        if (name == "ZQDocSink_SetAttribute") {
            std::string value;
            // A value that cannot be read as text is refused before the map is touched.
            if (args.size() != 2 || !ReadText(*args[1], value)) return DISP_E_TYPEMISMATCH;
            s_.attributes[attr] = value;
            *r = MakeBool(true);
        }
        if (name == "ZQDocSink_SetDirectAccessMode") {
            // For this member the first argument is the mode and not an attribute id.
            s_.directAccessMode = attr;
            *r = MakeBool(true);
        }
        return S_OK;
    }

private:
    HostState& s_;
};

template <class Interface>
class Early : public RefCounted<Interface> {
public:
    Early(HostState& s, const IID& iid) : s_(s), iid_(iid) { ++liveEarly; }
    ~Early() override { --liveEarly; }
    // Answers for IUnknown and for the one interface given to the constructor. A provider sink
    // asked for the document interface thus fails, which the tests use to offer the provider a
    // sink of the wrong kind.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (iid == IID_IUnknown || iid == iid_) {
            *object = static_cast<Interface*>(this);
            // The caller receives a counted reference of its own. The "this->" is needed because
            // the base class depends on the template parameter.
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

protected:
    HostState& s_;

private:
    IID iid_;
};

class EarlyProvider : public Early<IOSProviderSink> {
public:
    explicit EarlyProvider(HostState& s) : Early(s, IID_IOSProviderSink) {}
    // The returned string belongs to the caller, who must free it; the Vault fixture compares the
    // number of live strings at the end of each test.
    BSTR GetAppName() override { return SysAllocString(s_.appName.c_str()); }
    std::int32_t GetMainHWnd() override { return s_.mainWindow; }
    BSTR GetFilter() override { return SysAllocString(s_.filter.c_str()); }
    BSTR GetDocTypes() override { return SysAllocString(""); }
    std::int32_t GetEnPreview() override { return s_.enPreview; }
    BSTR GetAttrDescription(std::int32_t index) override { return SysAllocString(Description(s_, index).c_str()); }
    std::int32_t IsDocEditing(BSTR) override { return 0; }
};

class EarlyDocument : public Early<IDocumentSink> {
public:
    explicit EarlyDocument(HostState& s) : Early(s, IID_IDocumentSink) {}
    std::int32_t IsSupportAttribute(std::int32_t id) override { return s_.attributes.count(id) != 0; }
    BSTR GetAttribute(std::int32_t id) override {
        return SysAllocString(s_.attributes.count(id) ? s_.attributes[id].c_str() : "");
    }
    std::int32_t SetAttribute(std::int32_t id, BSTR value) override {
        s_.calls.push_back("SetAttribute " + std::to_string(id));
        // A null BSTR is a valid empty string with length 0, but std::string may not be built from
        // a null pointer, hence the literal in its place. Taking the length from the BSTR keeps
        // embedded zeros.
        s_.attributes[id] = std::string(value ? value : "", SysStringLen(value));
        return 1;
    }
    // The comma operator stores the mode and then returns 1 as success.
    std::int32_t SetDirectAccessMode(std::int32_t mode) override { return s_.directAccessMode = mode, 1; }
};

} // namespace

DispatchObject* NewLateProviderSink(HostState& state, std::vector<std::string> missing) {
    return new LateProvider(state, missing);
}
DispatchObject* NewLateDocumentSink(HostState& state) {
    return new LateDocument(state);
}
IOSProviderSink* NewEarlyProviderSink(HostState& state) {
    return new EarlyProvider(state);
}
IDocumentSink* NewEarlyDocumentSink(HostState& state) {
    return new EarlyDocument(state);
}
int LiveEarlySinks() {
    return liveEarly;
}
