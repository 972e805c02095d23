#pragma once

// The host's two sink interfaces, in their early-bound form: the provider sink speaks for the host
// application, the document sink for one open document. Texts come back as automation strings
// that the caller frees; windows are 32-bit integers; Booleans 32-bit values, nonzero true.
#include "hostapi/com/Com.h"

extern const IID IID_IOSProviderSink; // {8409195D-6E87-4641-A187-A706055C648D}
extern const IID IID_IDocumentSink;   // {EA16E248-1208-4DCC-A7EA-509396CF59E2}

class IOSProviderSink : public IUnknown {
public:
    virtual BSTR GetAppName() = 0;
    virtual std::int32_t GetMainHWnd() = 0;
    virtual BSTR GetFilter() = 0;
    virtual BSTR GetDocTypes() = 0;
    virtual std::int32_t GetEnPreview() = 0;
    // "description|id"; empty after the last.
    virtual BSTR GetAttrDescription(std::int32_t index) = 0;
    virtual std::int32_t IsDocEditing(BSTR fileName) = 0;

protected:
    ~IOSProviderSink() = default;
};

class IDocumentSink : public IUnknown {
public:
    virtual std::int32_t IsSupportAttribute(std::int32_t id) = 0;
    virtual BSTR GetAttribute(std::int32_t id) = 0;
    virtual std::int32_t SetAttribute(std::int32_t id, BSTR value) = 0;
    virtual std::int32_t SetDirectAccessMode(std::int32_t mode) = 0;

protected:
    ~IDocumentSink() = default;
};
