/*
 * Turns calls by member name into numbered calls on an automation object and carries their values
 * in variants. CallByName reverses the arguments into DISPPARAMS order, asks the object for the
 * member's id and invokes it; DispatchObject::Invoke restores the declared order before handing
 * over to Call. AutoProxy::Call and Ask both go through CallByName, which clears the argument
 * variants, so its callers must not.
 */
#include "hostapi/com/Automation.h"

#include "hostapi/platform/KeyFile.h"

#include <algorithm>

namespace velmar::com {

HRESULT DispatchObject::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT DispatchObject::GetIDsOfNames(const char* name, LCID, DISPID* id) {
    if (!name || !id) return E_POINTER;
    // With members {"Open", "Close"} the name "close" gets id 2; of duplicate names the first
    // wins.
    for (std::size_t i = 0; i < members_.size(); ++i)
        if (velmar::platform::SameName(members_[i], name)) {
            *id = static_cast<DISPID>(i + 1);
            return S_OK;
        }
    *id = -1;
    return DISP_E_UNKNOWNNAME;
}

HRESULT DispatchObject::Invoke(DISPID id, LCID, std::uint16_t flags, DISPPARAMS* params, VARIANT* result) {
    // Also turns away the -1 that a failed name look-up leaves behind.
    if (id < 1 || static_cast<std::size_t>(id) > members_.size()) return DISP_E_MEMBERNOTFOUND;
    std::vector<VARIANT*> args;
    if (params && params->cArgs) {
        if (!params->rgvarg) return E_POINTER;
        // Walking down from the end undoes the reversal: rgvarg {c, b, a} becomes args {a, b, c}.
        // The pointers refer to the caller's own variants.
        for (unsigned i = params->cArgs; i-- > 0;) args.push_back(&params->rgvarg[i]);
    }
    if (result) VariantInit(result);
    return Call(id, flags, args, result);
}

VARIANT MakeI4(std::int32_t value) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT MakeBool(bool value) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

VARIANT MakeText(const std::string& text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(text.data(), static_cast<unsigned>(text.size()));
    return v;
}

bool ReadText(const VARIANT& v, std::string& text) {
    if (v.vt != VT_BSTR) return false;
    text.assign(v.bstrVal ? v.bstrVal : "", SysStringLen(v.bstrVal));
    return true;
}

bool ReadInteger(const VARIANT& v, std::int32_t& value) {
    switch (v.vt) {
    case VT_I4: value = v.lVal; return true;
    case VT_I2: value = v.iVal; return true;
    // VARIANT_TRUE is -1, so a Boolean is brought to 1 or 0.
    case VT_BOOL: value = v.boolVal ? 1 : 0; return true;
    default: return false;
    }
}

bool ReadBool(const VARIANT& v, bool& value) {
    std::int32_t i = 0;
    if (!ReadInteger(v, i)) return false;
    value = i != 0;
    return true;
}

void AutoProxy::Bind(IDispatch* dispatch) {
    // Taken before the old reference is released, so rebinding to the same object cannot destroy
    // it in between.
    if (dispatch) dispatch->AddRef();
    if (dispatch_) dispatch_->Release();
    dispatch_ = dispatch;
}

HRESULT CallByName(IDispatch* object, const char* member, std::initializer_list<VARIANT> args,
                   std::uint16_t flags, VARIANT* result) {
    // Automation passes the last argument first.
    std::vector<VARIANT> last(args.begin(), args.end());
    std::reverse(last.begin(), last.end());
    if (result) VariantInit(result);
    // A null object becomes a status instead of an early return, so the arguments are still
    // cleared below.
    HRESULT hr = object ? S_OK : E_POINTER;
    DISPID id = -1;
    if (SUCCEEDED(hr)) hr = object->GetIDsOfNames(member, LocaleUsEnglish, &id);
    if (SUCCEEDED(hr)) {
        DISPPARAMS params{last.empty() ? nullptr : last.data(), static_cast<unsigned>(last.size())};
        hr = object->Invoke(id, LocaleUsEnglish, flags, &params, result);
    }
    for (VARIANT& v : last) VariantClear(&v);
    return hr;
}

CallAnswer Ask(IDispatch* object, const char* member, std::initializer_list<VARIANT> args, std::uint16_t flags) {
    CallAnswer answer;
    VARIANT value;
    answer.hr = CallByName(object, member, args, flags, &value);
    answer.vt = value.vt;
    // At most one of the two reads matches the type; the other leaves its default. A true Boolean
    // gives number 1 and empty text.
    ReadText(value, answer.text);
    ReadInteger(value, answer.number);
    VariantClear(&value);
    return answer;
}

VARIANT MakeDispatch(IDispatch* object) {
    VARIANT v;
    if (!object) return v;
    v.vt = VT_DISPATCH;
    v.pdispVal = object;
    // This reference belongs to the variant; VariantClear gives it back.
    object->AddRef();
    return v;
}

VARIANT MakeUnknown(IUnknown* object) {
    VARIANT v;
    if (!object) return v;
    v.vt = VT_UNKNOWN;
    v.punkVal = object;
    object->AddRef();
    return v;
}

HRESULT AutoProxy::Call(const char* member, std::initializer_list<VARIANT> args, VARIANT* result) const {
    return CallByName(dispatch_, member, args, DISPATCH_METHOD, result);
}

} // namespace velmar::com
