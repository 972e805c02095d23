/*
 * Asks the host's sinks for names, filters and attributes, through whichever of two bindings the
 * provider was handed. The late-bound classes give a member name and packed arguments to
 * AutoProxy::Call, and TextResult or IntegerResult unpacks the VARIANT that comes back.
 * ProviderSinks and DocumentSinks hide the choice of binding: they use the late pointer if it is
 * set, otherwise the early one, and with neither a query gives 0, false or an empty string.
 */
#include "vaultlink/HostSinkProxies.h"

using namespace velmar::com;

namespace {

// ReadText has to run before VariantClear, which releases what the result holds. The text starts
// empty, so a failed call returns an empty string.
std::string TextResult(const AutoProxy& proxy, const char* member, std::initializer_list<VARIANT> args) {
    VARIANT result;
    std::string text;
    if (SUCCEEDED(proxy.Call(member, args, &result))) ReadText(result, text);
    VariantClear(&result);
    return text;
}

std::int32_t IntegerResult(const AutoProxy& proxy, const char* member, std::initializer_list<VARIANT> args) {
    VARIANT result;
    std::int32_t value = 0;
    // Either failure sets 0 again, so nothing ReadInteger may have written before failing gets
    // out.
    if (FAILED(proxy.Call(member, args, &result)) || !ReadInteger(result, value)) value = 0;
    VariantClear(&result);
    return value;
}

} // namespace

std::string OSProviderSink::ZQOSPSink_GetAppName() const {
    return TextResult(*this, "ZQOSPSink_GetAppName", {});
}
std::int32_t OSProviderSink::ZQOSPSink_GetMainHWnd() const {
    return IntegerResult(*this, "ZQOSPSink_GetMainHWnd", {});
}
std::string OSProviderSink::ZQOSPSink_GetFilter() const {
    return TextResult(*this, "ZQOSPSink_GetFilter", {});
}
std::string OSProviderSink::ZQOSPSink_GetDocTypes() const {
    return TextResult(*this, "ZQOSPSink_GetDocTypes", {});
}
// Nonzero counts as true; a failed call has already become 0 in IntegerResult and so reads as
// false.
bool OSProviderSink::ZQOSPSink_GetEnPreview() const {
    return IntegerResult(*this, "ZQOSPSink_GetEnPreview", {}) != 0;
}
std::string OSProviderSink::ZQOSPSink_GetAttrDescription(std::int32_t index) const {
    return TextResult(*this, "ZQOSPSink_GetAttrDescription", {MakeI4(index)});
}
bool OSProviderSink::ZQOSPSink_IsDocEditing(const std::string& fileName) const {
    return IntegerResult(*this, "ZQOSPSink_IsDocEditing", {MakeText(fileName)}) != 0;
}

bool DocumentSink::ZQDocSink_IsSupportAttribute(std::int32_t id) const {
    return IntegerResult(*this, "ZQDocSink_IsSupportAttribute", {MakeI4(id)}) != 0;
}
std::string DocumentSink::ZQDocSink_GetAttribute(std::int32_t id) const {
    return TextResult(*this, "ZQDocSink_GetAttribute", {MakeI4(id)});
}
bool DocumentSink::ZQDocSink_SetAttribute(std::int32_t id, const std::string& value) const {
    return IntegerResult(*this, "ZQDocSink_SetAttribute", {MakeI4(id), MakeText(value)}) != 0;
}
bool DocumentSink::ZQDocSink_SetDirectAccessMode(std::int32_t mode) const {
    return IntegerResult(*this, "ZQDocSink_SetDirectAccessMode", {MakeI4(mode)}) != 0;
}

// Ends the caller's use of text. Null gives an empty string, because SysStringLen of null is 0.
// The copy goes by length, which keeps embedded zero characters, and must be made before
// SysFreeString.
std::string TakeString(BSTR text) {
    std::string value(text ? text : "", SysStringLen(text));
    SysFreeString(text);
    return value;
}

// When late is set its answer is final: the 0 of a failed call does not lead to a try of early.
std::int32_t ProviderSinks::MainWindow() const {
    if (late) return late->ZQOSPSink_GetMainHWnd();
    return early ? early->GetMainHWnd() : 0;
}
std::string ProviderSinks::Filter() const {
    if (late) return late->ZQOSPSink_GetFilter();
    return early ? TakeString(early->GetFilter()) : std::string();
}
std::string ProviderSinks::AppName() const {
    if (late) return late->ZQOSPSink_GetAppName();
    return early ? TakeString(early->GetAppName()) : std::string();
}
bool ProviderSinks::EnPreview() const {
    if (late) return late->ZQOSPSink_GetEnPreview();
    return early && early->GetEnPreview() != 0;
}
std::string ProviderSinks::AttrDescription(std::int32_t index) const {
    if (late) return late->ZQOSPSink_GetAttrDescription(index);
    return early ? TakeString(early->GetAttrDescription(index)) : std::string();
}

bool DocumentSinks::IsSupportAttribute(std::int32_t id) const {
    if (late) return late->ZQDocSink_IsSupportAttribute(id);
    return early && early->IsSupportAttribute(id) != 0;
}
std::string DocumentSinks::GetAttribute(std::int32_t id) const {
    if (late) return late->ZQDocSink_GetAttribute(id);
    return early ? TakeString(early->GetAttribute(id)) : std::string();
}
void DocumentSinks::SetAttribute(std::int32_t id, const std::string& value) const {
    if (late) {
        late->ZQDocSink_SetAttribute(id, value);
    } else if (early) {
        // An automation caller keeps ownership of a string it passes in, so this copy is freed
        // here once SetAttribute has returned.
        BSTR text = SysAllocStringLen(value.data(), static_cast<unsigned>(value.size()));
        early->SetAttribute(id, text);
        SysFreeString(text);
    }
}
void DocumentSinks::SetDirectAccessMode(std::int32_t mode) const {
    if (late)
        late->ZQDocSink_SetDirectAccessMode(mode);
    else if (early)
        early->SetDirectAccessMode(mode);
}
