#pragma once

// The COM and automation subset of the document-management provider: interface identifiers,
// reference-counted interfaces, class factories, automation strings and variants, dispatch by
// member id, and registration of in-process servers under the classes root of the registry.
#include <cstdint>
#include <string>

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using LCID = std::uint32_t;
using DISPID = std::int32_t;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
constexpr HRESULT SELFREG_E_CLASS = HRESULT(0x80040201u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = HRESULT(0x80020003u);
constexpr HRESULT DISP_E_TYPEMISMATCH = HRESULT(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = HRESULT(0x80020006u);
constexpr HRESULT DISP_E_EXCEPTION = HRESULT(0x80020009u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT(0x8002000Eu);

inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    bool operator==(const GUID& o) const;
    bool operator!=(const GUID& o) const { return !(*this == o); }
};
using IID = GUID;
using CLSID = GUID;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case; false for anything else.
bool GuidFromString(const std::string& text, GUID& guid);
std::string GuidToString(const GUID& guid);

extern const IID IID_IUnknown;
extern const IID IID_IClassFactory;
extern const IID IID_IDispatch;

class IUnknown {
public:
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    virtual HRESULT LockServer(int lock) = 0;

protected:
    ~IClassFactory() = default;
};

// Automation strings: 8-bit texts (CP1251) with their length kept before the first byte, owned by
// whoever receives them and freed with SysFreeString. Null is the empty string.
using BSTR = char*;
BSTR SysAllocString(const char* text);
BSTR SysAllocStringLen(const char* text, unsigned length);
void SysFreeString(BSTR text);
unsigned SysStringLen(BSTR text);
// The number of strings allocated and not yet freed, so tests can see who owns what.
int LiveStringCount();

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_UNKNOWN = 13;

class IDispatch;

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    union {
        std::int16_t iVal;
        std::int32_t lVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IDispatch* pdispVal;
        IUnknown* punkVal;
    };
    VARIANT() : lVal(0) {}
};

void VariantInit(VARIANT* v);
// Frees what the variant owns (its string, its interface reference) and empties it.
HRESULT VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);

// Arguments of an invocation, last argument first, as automation passes them.
struct DISPPARAMS {
    VARIANT* rgvarg = nullptr;
    unsigned cArgs = 0;
};

constexpr std::uint16_t DISPATCH_METHOD = 1;
constexpr std::uint16_t DISPATCH_PROPERTYGET = 2;
constexpr std::uint16_t DISPATCH_PROPERTYPUT = 4;

class IDispatch : public IUnknown {
public:
    virtual HRESULT GetIDsOfNames(const char* name, LCID locale, DISPID* id) = 0;
    virtual HRESULT Invoke(DISPID id, LCID locale, std::uint16_t flags, DISPPARAMS* params, VARIANT* result) = 0;

protected:
    ~IDispatch() = default;
};

namespace velmar::com {

// Registration of an in-process server under HKEY_CLASSES_ROOT: one key with a default value.
bool WriteClassKey(const std::string& path, const std::string& value);
// Removes a key with everything below it; true when it is gone.
bool RemoveClassKey(const std::string& path);

// Creates an object of a registered class: the library of its InprocServer32 key is loaded (its
// path must be absolute and a regular file), DllGetClassObject gives the factory, the factory the
// object. The library stays loaded for the life of the process.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** object);
// The class of a program identifier, from "<progid>\CLSID".
HRESULT CLSIDFromProgID(const char* progId, CLSID* clsid);

} // namespace velmar::com
