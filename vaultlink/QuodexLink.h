#pragma once

// The provider's only road to the document-management product: the product's folder from the
// registry, its interface library loaded from there, a wrapper per library function (each taken
// by name at the call), the attributes moved between the product and the host's document, and the
// module-wide cache of element ids and interface data per file.
#include "vaultlink/HostSinkProxies.h"

#include <cstdint>
#include <string>
#include <vector>

// Interface data records: 4-byte attribute id, 255-byte terminated value, 259 bytes without gaps.
constexpr int interfaceRecordSize = 259;
constexpr int interfaceValueSize = 255;

// An array of records with its count, held as bytes.
struct InterfaceData {
    std::vector<unsigned char> bytes;
    int count = 0;

    // Records of ids and values: a value is cut to 254 characters and terminated.
    static InterfaceData Build(const std::vector<std::pair<std::int32_t, std::string>>& records);
    std::int32_t Id(int index) const;
    std::string Value(int index) const;
    const unsigned char* Data() const { return bytes.empty() ? nullptr : bytes.data(); }
};

// One cache record: file name, interface data, element id (negative: the file has no element).
struct DocAndIFData {
    std::string name;
    InterfaceData data;
    std::int32_t id = -1;
};

class QuodexLink {
public:
    // The registry key and value of the product's folder, and its library's file name there.
    static constexpr const char* productKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Quodex.exe";
    static constexpr const char* libraryName = "libqdxintf.so";
    // The most records taken from the product in one answer.
    static constexpr int maxRecords = 4096;

    QuodexLink();
    ~QuodexLink();
    QuodexLink(const QuodexLink&) = delete;
    QuodexLink& operator=(const QuodexLink&) = delete;

    bool IsFound() const { return !folder_.empty(); }
    const std::string& Folder() const { return folder_; }

    int SaveFile(std::int32_t owner, const std::string& filter, char* buffer, int size);
    int SaveFileWithAttributes(std::int32_t owner, const std::string& filter, char* buffer, int size,
                               const DocumentSinks& document, const ProviderSinks& provider);
    int OpenFiles(std::int32_t owner, const std::string& filter, char* buffer, int size, unsigned char* preview,
                  const ProviderSinks& provider);
    int OpenFile(std::int32_t owner, const std::string& filter, char* buffer, int size, unsigned char* preview,
                 const ProviderSinks& provider);
    bool GetElementAttr(const std::string& file, const std::string& attr, char* buffer, int size);
    bool SetElementAttr(std::int32_t owner, const std::string& file, const std::string& attr,
                        const std::string& value);
    bool IsKnownFile(const std::string& file) const;
    short GetAccessMode(const std::string& file);
    void AfterOpen(const std::string& file, const DocumentSinks& document);
    void AfterSave(std::int32_t owner, const std::string& file, const DocumentSinks& document,
                   const ProviderSinks& provider);
    bool LoadInterfaceData(const std::string& file, const DocumentSinks& document);
    static bool BuildRecords(InterfaceData& records, const DocumentSinks& document, const ProviderSinks& provider);
    static bool GetDocumentAttribute(const DocumentSinks& document, std::int32_t id, std::string& value);
    static void PutDocumentAttribute(const DocumentSinks& document, std::int32_t id, const std::string& value);

    // The cache, shared by all links of the process.
    static std::int32_t FindElementId(const std::string& file);
    static const InterfaceData* FindCachedData(const std::string& file);
    static void CacheData(const std::string& file, InterfaceData data, std::int32_t id);
    static const std::vector<DocAndIFData>& Cache();
    // Empties the cache (module unload, test fixtures).
    static void ResetCache();

private:
    void* module_ = nullptr;
    std::string folder_;

    // The library's function of that name, taken afresh at each call; null when it has none.
    template <class Function>
    Function Take(const char* name) const;
    int SaveDialog(std::int32_t owner, const std::string& filter, char* buffer, int size,
                   const InterfaceData& records, const ProviderSinks* provider);
    int OpenDialog(const char* newer, const char* older, std::int32_t owner, const std::string& filter, char* buffer,
                   int size, unsigned char* preview, const ProviderSinks& provider);
    // The element id for the attribute operations, -1 when there is none.
    std::int32_t ElementIdForAttributes(const std::string& file);
};

// Whether the host's add-on toolkit library is loaded in the process.
bool IsHostToolkitLoaded();

// Names compared as the window system does for CP1251 texts: without regard to case, Cyrillic
// letters included.
bool SameFileName(const std::string& a, const std::string& b);
