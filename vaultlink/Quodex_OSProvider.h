#pragma once

// The open and save provider object: the host's file dialogs and document attributes through the
// document-management product. Every member returns a result and never raises an error.
#include "vaultlink/QuodexLink.h"

#include <memory>
#include <string>

class Quodex_OSProvider {
public:
    // The size of the name buffer of the dialogs (the product is told one less) and of the
    // attribute value buffer.
    static constexpr int nameBufferSize = 32768;
    static constexpr int attrBufferSize = 1024;

    Quodex_OSProvider();
    ~Quodex_OSProvider();
    Quodex_OSProvider(const Quodex_OSProvider&) = delete;
    Quodex_OSProvider& operator=(const Quodex_OSProvider&) = delete;

    const std::string& ZQOSP_GetName() const { return name_; }
    void ZQOSP_SetName(const std::string& name) { name_ = name; }
    bool ZQOSP_SetSink(IDispatch* sink);
    short ZQOSP_SaveName();
    short ZQOSP_SaveNameDoc(IDispatch* sink);
    short ZQOSP_OpenName(bool directReadOnly);
    short ZQOSP_OpenNames(bool directReadOnly);
    bool ZQOSP_JustOpen(const std::string& fileName, IDispatch* sink);
    bool ZQOSP_JustSave(const std::string& fileName, IDispatch* sink);
    bool ZQOSP_IsProvided(const std::string& fileName);
    short ZQOSP_GetAccessMode(const std::string& fileName);
    bool ZQOSP_SetSink2(IUnknown* sink);
    short ZQOSP_SaveNameDoc2(IUnknown* sink);
    bool ZQOSP_JustOpen2(const std::string& fileName, IUnknown* sink);
    bool ZQOSP_JustSave2(const std::string& fileName, IUnknown* sink);
    std::string ZQOSP_GetDocAttrByName(const std::string& fileName, const std::string& attrName);
    bool ZQOSP_SetDocAttrByName(const std::string& fileName, const std::string& attrName, const std::string& value);

    QuodexLink& Link() { return *link_; }
    // The module-wide preview switch of the open dialogs, shared by all providers (1 at load).
    static unsigned char& PreviewState();

private:
    std::unique_ptr<OSProviderSink> sink_;
    IOSProviderSink* sink2_ = nullptr;
    std::unique_ptr<QuodexLink> link_;
    std::string name_;

    ProviderSinks Sinks() const { return ProviderSinks{sink_.get(), sink2_}; }
    // The name in the dialogs' buffer, cut to fit.
    std::vector<char> NameBuffer() const;
    short Save(const DocumentSinks* document);
    short Open(bool several);
    void AfterSave(const std::string& fileName, const DocumentSinks& document);
};

// The early-bound interface of an IUnknown, or null; the caller releases it.
template <class Interface>
Interface* QueryEarly(IUnknown* unknown, const IID& iid) {
    void* object = nullptr;
    if (!unknown || FAILED(unknown->QueryInterface(iid, &object))) return nullptr;
    return static_cast<Interface*>(object);
}
