/*
 * Implements the COM subset in process: identifiers as text, length-prefixed strings, variants
 * that own what they hold, and creation of registered classes. CLSIDFromProgID reads a class
 * identifier from the registry, and CoCreateInstance turns such an identifier back into a key
 * path, loads the library named there and asks its factory for the object. VariantClear and
 * VariantCopy rely on the string functions, which share one count of live strings.
 */
#include "hostapi/com/Com.h"

#include "hostapi/com/HostSinks.h"

#include "hostapi/platform/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

// SysAllocStringLen adds one per block and SysFreeString takes one away; null strings are not
// counted.
int& LiveStrings() {
    static int count = 0;
    return count;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads 2n hex digits at text[at].
bool ReadHex(const std::string& text, std::size_t at, int digits, std::uint32_t& value) {
    // Does no bounds check, so the caller must have checked the text's size. Each digit shifts the
    // value by four bits: "1F" gives 1, then 1 * 16 + 15 = 31. Eight digits just fill the 32 bits.
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int h = Hex(text[at + static_cast<std::size_t>(i)]);
        if (h < 0) return false;
        value = value * 16 + static_cast<std::uint32_t>(h);
    }
    return true;
}

std::string ClassesRoot(const std::string& path) {
    return "HKEY_CLASSES_ROOT\\" + path;
}

} // namespace

bool GUID::operator==(const GUID& o) const {
    return Data1 == o.Data1 && Data2 == o.Data2 && Data3 == o.Data3 && std::memcmp(Data4, o.Data4, 8) == 0;
}

bool GuidFromString(const std::string& text, GUID& guid) {
    // 32 digits, 4 dashes and 2 braces make 38. The size is tested first, which keeps the fixed
    // positions here and in the reads below within the text.
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
        text[19] != '-' || text[24] != '-')
        return false;
    std::uint32_t v = 0;
    // Parsed into a local, so the caller's identifier stays unchanged when a later digit is bad.
    GUID g;
    if (!ReadHex(text, 1, 8, g.Data1)) return false;
    if (!ReadHex(text, 10, 4, v)) return false;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!ReadHex(text, 15, 4, v)) return false;
    g.Data3 = static_cast<std::uint16_t>(v);
    // Where each byte's two digits start; the step from 22 to 25 skips the dash at 24.
    const std::size_t at[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, at[i], 2, v)) return false;
        g.Data4[i] = static_cast<std::uint8_t>(v);
    }
    guid = g;
    return true;
}

std::string GuidToString(const GUID& g) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

const IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

BSTR SysAllocStringLen(const char* text, unsigned length) {
    // The block holds the length, the characters and a terminator: with a 4-byte unsigned, "abc"
    // takes 4 + 3 + 1 = 8 bytes. Callers get the address just past the length, so the result must
    // not go to free directly.
    auto* block = static_cast<char*>(std::malloc(sizeof(unsigned) + length + 1));
    if (!block) return nullptr;
    std::memcpy(block, &length, sizeof length);
    char* s = block + sizeof(unsigned);
    // Without a source text the string is zero-filled at the requested length.
    if (text) std::memcpy(s, text, length);
    else std::memset(s, 0, length);
    s[length] = '\0';
    ++LiveStrings();
    return s;
}

BSTR SysAllocString(const char* text) {
    return text ? SysAllocStringLen(text, static_cast<unsigned>(std::strlen(text))) : nullptr;
}

void SysFreeString(BSTR text) {
    if (!text) return;
    --LiveStrings();
    // Steps back over the length to the address malloc returned.
    std::free(text - sizeof(unsigned));
}

unsigned SysStringLen(BSTR text) {
    if (!text) return 0;
    unsigned length = 0;
    // The stored length is used instead of a scan for the terminator, so zero bytes inside the
    // text count.
    std::memcpy(&length, text - sizeof(unsigned), sizeof length);
    return length;
}

int LiveStringCount() {
    return LiveStrings();
}

void VariantInit(VARIANT* v) {
    if (!v) return;
    // Releases nothing; a variant that already owns a string or a reference needs VariantClear
    // instead.
    v->vt = VT_EMPTY;
    v->lVal = 0;
}

HRESULT VariantClear(VARIANT* v) {
    if (!v) return E_POINTER;
    if (v->vt == VT_BSTR)
        SysFreeString(v->bstrVal);
    else if (v->vt == VT_DISPATCH && v->pdispVal)
        v->pdispVal->Release();
    else if (v->vt == VT_UNKNOWN && v->punkVal)
        v->punkVal->Release();
    // Emptying the variant makes a second clear harmless: nothing is freed or released twice.
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
    if (!target || !source) return E_POINTER;
    // Without this test, copying a variant onto itself would clear the source before it is read.
    if (target == source) return S_OK;
    VariantClear(target);
    *target = *source;
    // The assignment above copied just the pointer. A string now gets its own block and an
    // interface one more reference, so both variants can be cleared independently.
    if (source->vt == VT_BSTR)
        target->bstrVal = source->bstrVal ? SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal)) : nullptr;
    else if (source->vt == VT_DISPATCH && source->pdispVal)
        source->pdispVal->AddRef();
    else if (source->vt == VT_UNKNOWN && source->punkVal)
        source->punkVal->AddRef();
    return S_OK;
}

namespace velmar::com {

bool WriteClassKey(const std::string& path, const std::string& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The size includes the terminating zero.
    const long result = RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const std::uint8_t*>(value.c_str()),
                                       static_cast<std::uint32_t>(value.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

bool RemoveClassKey(const std::string& path) {
    const long result = RegDeleteTreeA(HKEY_CLASSES_ROOT, path.c_str());
    // A key that was not there counts as removed, so removal can be repeated.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

HRESULT CLSIDFromProgID(const char* progId, CLSID* clsid) {
    std::string text;
    if (!progId || !clsid) return E_INVALIDARG;
    if (!velmar::platform::ReadRegistryText(ClassesRoot(std::string(progId) + "\\CLSID"), "", text))
        return REGDB_E_CLASSNOTREG;
    // Registered text that does not parse is reported like a missing class, and clsid keeps its
    // old value.
    return GuidFromString(text, *clsid) ? S_OK : REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    std::string path;
    if (!velmar::platform::ReadRegistryText(ClassesRoot("CLSID\\" + GuidToString(clsid) + "\\InprocServer32"), "",
                                            path))
        return REGDB_E_CLASSNOTREG;
    struct stat info {};
    // Emptiness is tested before the first character is read. An absolute path also keeps dlopen
    // from searching the library directories for a bare name.
    if (path.empty() || path[0] != '/' || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return REGDB_E_CLASSNOTREG;
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the library's symbols out of the look-up of libraries loaded later.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return REGDB_E_CLASSNOTREG;
    using GetClassObject = HRESULT (*)(const CLSID&, const IID&, void**);
    auto get = reinterpret_cast<GetClassObject>(::dlsym(library, "DllGetClassObject"));
    if (!get) return CLASS_E_CLASSNOTAVAILABLE;
    IClassFactory* factory = nullptr;
    HRESULT hr = get(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    // A success status without a factory is turned into an error, so the pointer below is never
    // null.
    if (FAILED(hr) || !factory) return FAILED(hr) ? hr : CLASS_E_CLASSNOTAVAILABLE;
    hr = factory->CreateInstance(outer, iid, object);
    // The factory has done its work whether or not it made the object, so its reference is given
    // up on both outcomes.
    factory->Release();
    return hr;
}

} // namespace velmar::com

const IID IID_IOSProviderSink{0x8409195D, 0x6E87, 0x4641, {0xA1, 0x87, 0xA7, 0x06, 0x05, 0x5C, 0x64, 0x8D}};
const IID IID_IDocumentSink{0xEA16E248, 0x1208, 0x4DCC, {0xA7, 0xEA, 0x50, 0x93, 0x96, 0xCF, 0x59, 0xE2}};
