#pragma once

// The provider's late-bound proxies of the host's sinks: every member calls the host's dispatch
// interface by name with the locale 1033 and gives its default when the call fails.
#include "hostapi/com/Automation.h"
#include "hostapi/com/HostSinks.h"

#include <string>

class OSProviderSink : public velmar::com::AutoProxy {
public:
    explicit OSProviderSink(IDispatch* dispatch) : AutoProxy(dispatch) {}

    std::string ZQOSPSink_GetAppName() const;
    std::int32_t ZQOSPSink_GetMainHWnd() const;
    std::string ZQOSPSink_GetFilter() const;
    std::string ZQOSPSink_GetDocTypes() const;
    bool ZQOSPSink_GetEnPreview() const;
    std::string ZQOSPSink_GetAttrDescription(std::int32_t index) const;
    bool ZQOSPSink_IsDocEditing(const std::string& fileName) const;
};

class DocumentSink : public velmar::com::AutoProxy {
public:
    explicit DocumentSink(IDispatch* dispatch) : AutoProxy(dispatch) {}

    bool ZQDocSink_IsSupportAttribute(std::int32_t id) const;
    std::string ZQDocSink_GetAttribute(std::int32_t id) const;
    bool ZQDocSink_SetAttribute(std::int32_t id, const std::string& value) const;
    bool ZQDocSink_SetDirectAccessMode(std::int32_t mode) const;
};

// Both forms of a sink as the provider passes them on; the late-bound one is used when present.
struct ProviderSinks {
    const OSProviderSink* late = nullptr;
    IOSProviderSink* early = nullptr;

    bool Any() const { return late || early; }
    std::int32_t MainWindow() const;
    std::string Filter() const;
    std::string AppName() const;
    bool EnPreview() const;
    std::string AttrDescription(std::int32_t index) const;
};

struct DocumentSinks {
    const DocumentSink* late = nullptr;
    IDocumentSink* early = nullptr;

    bool Any() const { return late || early; }
    bool IsSupportAttribute(std::int32_t id) const;
    std::string GetAttribute(std::int32_t id) const;
    void SetAttribute(std::int32_t id, const std::string& value) const;
    void SetDirectAccessMode(std::int32_t mode) const;
};

// The text of an automation string an early-bound sink returned; the string is freed.
std::string TakeString(BSTR text);
