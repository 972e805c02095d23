/*
 * Turns the host's calls into operations of the link, supplying the owner window, filter and sinks
 * they need. The host sets a sink and a name first; the save and open dialogs start from that name
 * and leave the chosen one in its place for ZQOSP_GetName. Once the host has opened or saved the
 * file, the JustOpen and JustSave members move attributes between product and document. Members
 * ending in 2 take early-bound interfaces and the others late-bound ones, but both kinds meet in
 * the same private helpers.
 */
#include "vaultlink/Quodex_OSProvider.h"

#include <algorithm>
#include <cstring>

// Creating the link loads the product's library, so a load failure shows its message box during
// construction. The link exists even then, which is why the members use it without a null test.
Quodex_OSProvider::Quodex_OSProvider() : link_(std::make_unique<QuodexLink>()) {}

Quodex_OSProvider::~Quodex_OSProvider() {
    if (sink2_) sink2_->Release();
}

unsigned char& Quodex_OSProvider::PreviewState() {
    static unsigned char state = 1;
    return state;
}

std::vector<char> Quodex_OSProvider::NameBuffer() const {
    std::vector<char> buffer(nameBufferSize, '\0');
    // At most 32767 bytes are copied into 32768 zeroed ones, so the last byte stays zero and the
    // name is terminated even when cut.
    std::memcpy(buffer.data(), name_.data(), std::min<std::size_t>(name_.size(), nameBufferSize - 1));
    return buffer;
}

bool Quodex_OSProvider::ZQOSP_SetSink(IDispatch* sink) {
    sink_ = std::make_unique<OSProviderSink>(sink);
    return true;
}

// The previous early-bound sink is released when another one (or none) takes its place.
bool Quodex_OSProvider::ZQOSP_SetSink2(IUnknown* sink) {
    // The new interface is queried before the old one is released. If the host passes the same
    // object again, the new reference keeps it alive through the release.
    IOSProviderSink* next = QueryEarly<IOSProviderSink>(sink, IID_IOSProviderSink);
    if (sink2_) sink2_->Release();
    sink2_ = next;
    return next != nullptr;
}

short Quodex_OSProvider::Save(const DocumentSinks* document) {
    const ProviderSinks sinks = Sinks();
    std::vector<char> buffer = NameBuffer();
    const int result = document ? link_->SaveFileWithAttributes(sinks.MainWindow(), sinks.Filter(), buffer.data(),
                                                                nameBufferSize - 1, *document, sinks)
                                : link_->SaveFile(sinks.MainWindow(), sinks.Filter(), buffer.data(), nameBufferSize - 1);
    // Taken over whatever the result. If no dialog function could be called, the buffer still
    // holds the name it started with.
    name_ = buffer.data();
    return static_cast<short>(result);
}

short Quodex_OSProvider::ZQOSP_SaveName() {
    return Save(nullptr);
}

short Quodex_OSProvider::ZQOSP_SaveNameDoc(IDispatch* sink) {
    if (!sink) return Save(nullptr);
    DocumentSink proxy(sink);
    // The proxy lives on the stack, so the pair of sinks is good only for this one call and must
    // not be kept.
    const DocumentSinks document{&proxy, nullptr};
    return Save(&document);
}

short Quodex_OSProvider::ZQOSP_SaveNameDoc2(IUnknown* sink) {
    IDocumentSink* early = QueryEarly<IDocumentSink>(sink, IID_IDocumentSink);
    if (!early) return Save(nullptr);
    const DocumentSinks document{nullptr, early};
    const short result = Save(&document);
    // QueryEarly hands over a reference, held through the whole dialog because the link reads and
    // sets attributes on the document meanwhile.
    early->Release();
    return result;
}

short Quodex_OSProvider::Open(bool several) {
    const ProviderSinks sinks = Sinks();
    std::vector<char> buffer = NameBuffer();
    const bool toolkit = IsHostToolkitLoaded();
    // The library gets a null pointer without the host toolkit, and otherwise a switch that starts
    // from the shared state only if the provider sink enables preview, else from 0.
    unsigned char previewSwitch = sinks.Any() && toolkit && sinks.EnPreview() ? PreviewState() : 0;
    unsigned char* preview = toolkit ? &previewSwitch : nullptr;
    const int result =
        several ? link_->OpenFiles(sinks.MainWindow(), sinks.Filter(), buffer.data(), nameBufferSize - 1, preview, sinks)
                : link_->OpenFile(sinks.MainWindow(), sinks.Filter(), buffer.data(), nameBufferSize - 1, preview, sinks);
    if (sinks.Any() && sinks.EnPreview()) PreviewState() = previewSwitch ? 1 : 0;
    name_ = buffer.data();
    return static_cast<short>(result);
}

short Quodex_OSProvider::ZQOSP_OpenName(bool) {
    return Open(false);
}

short Quodex_OSProvider::ZQOSP_OpenNames(bool) {
    return Open(true);
}

// The answer is true even without a sink or when nothing was transferred, so it tells the host
// nothing about attributes.
bool Quodex_OSProvider::ZQOSP_JustOpen(const std::string& fileName, IDispatch* sink) {
    if (!sink) return true;
    DocumentSink proxy(sink);
    link_->AfterOpen(fileName, DocumentSinks{&proxy, nullptr});
    return true;
}

bool Quodex_OSProvider::ZQOSP_JustOpen2(const std::string& fileName, IUnknown* sink) {
    if (IDocumentSink* early = QueryEarly<IDocumentSink>(sink, IID_IDocumentSink)) {
        link_->AfterOpen(fileName, DocumentSinks{nullptr, early});
        early->Release();
    }
    return true;
}

void Quodex_OSProvider::AfterSave(const std::string& fileName, const DocumentSinks& document) {
    const ProviderSinks sinks = Sinks();
    link_->AfterSave(sinks.MainWindow(), fileName, document, sinks);
}

bool Quodex_OSProvider::ZQOSP_JustSave(const std::string& fileName, IDispatch* sink) {
    // Known means present in the link's cache, not asked of the product: a file no earlier call
    // has cached is left alone.
    if (!link_->IsKnownFile(fileName) || !sink) return true;
    DocumentSink proxy(sink);
    AfterSave(fileName, DocumentSinks{&proxy, nullptr});
    return true;
}

bool Quodex_OSProvider::ZQOSP_JustSave2(const std::string& fileName, IUnknown* sink) {
    if (!link_->IsKnownFile(fileName)) return true;
    if (IDocumentSink* early = QueryEarly<IDocumentSink>(sink, IID_IDocumentSink)) {
        AfterSave(fileName, DocumentSinks{nullptr, early});
        early->Release();
    }
    return true;
}

bool Quodex_OSProvider::ZQOSP_IsProvided(const std::string& fileName) {
    return link_->IsKnownFile(fileName);
}

short Quodex_OSProvider::ZQOSP_GetAccessMode(const std::string& fileName) {
    return link_->GetAccessMode(fileName);
}

std::string Quodex_OSProvider::ZQOSP_GetDocAttrByName(const std::string& fileName, const std::string& attrName) {
    char buffer[attrBufferSize];
    // The buffer is read only on success, when the link has terminated it, so a value has at most
    // 1023 characters. A failure and an empty value both come back as an empty string.
    return link_->GetElementAttr(fileName, attrName, buffer, attrBufferSize) ? std::string(buffer) : std::string();
}

bool Quodex_OSProvider::ZQOSP_SetDocAttrByName(const std::string& fileName, const std::string& attrName,
                                               const std::string& value) {
    return link_->SetElementAttr(Sinks().MainWindow(), fileName, attrName, value);
}
