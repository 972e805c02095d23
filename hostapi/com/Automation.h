#pragma once

// Automation helpers: a reference-counted object answering IDispatch from a table of member names,
// and a late-bound proxy that calls a dispatch interface's members by name.
#include "hostapi/com/Com.h"

#include <atomic>
#include <initializer_list>
#include <string>
#include <vector>

namespace velmar::com {

// The locale of name look-up and invocation in late-bound calls (US English).
constexpr LCID LocaleUsEnglish = 0x409;

// An object with one reference at construction that deletes itself at zero.
template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override {
        const ULONG left = --count_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~RefCounted() = default;

private:
    std::atomic<ULONG> count_{1};
};

// IDispatch over a table of member names: a member's id is its position plus one, names are found
// without regard to case. Call gets the arguments in declared order.
class DispatchObject : public RefCounted<IDispatch> {
public:
    explicit DispatchObject(std::vector<std::string> members) : members_(std::move(members)) {}

    HRESULT QueryInterface(const IID& iid, void** object) override;
    HRESULT GetIDsOfNames(const char* name, LCID locale, DISPID* id) override;
    HRESULT Invoke(DISPID id, LCID locale, std::uint16_t flags, DISPPARAMS* params, VARIANT* result) override;

    const std::vector<std::string>& Members() const { return members_; }

protected:
    virtual HRESULT Call(DISPID id, std::uint16_t flags, const std::vector<VARIANT*>& args, VARIANT* result) = 0;

private:
    std::vector<std::string> members_;
};

// Argument and result conversions of automation calls.
VARIANT MakeI4(std::int32_t value);
VARIANT MakeBool(bool value);
// A variant owning a new copy of the text.
VARIANT MakeText(const std::string& text);
// The variant's text (empty for anything but a string), integer or Boolean; false for another type.
bool ReadText(const VARIANT& v, std::string& text);
bool ReadInteger(const VARIANT& v, std::int32_t& value);
bool ReadBool(const VARIANT& v, bool& value);

// Resolves a member by name and invokes it with the arguments (given in declared order, consumed:
// cleared afterwards); its value goes to result, which the caller clears.
HRESULT CallByName(IDispatch* object, const char* member, std::initializer_list<VARIANT> args,
                   std::uint16_t flags, VARIANT* result);

// A member's answer as plain values: the call's status, the value's type, its text (for a string)
// and its number (for an integer or a Boolean).
struct CallAnswer {
    HRESULT hr = E_FAIL;
    VARTYPE vt = VT_EMPTY;
    std::string text;
    std::int32_t number = 0;
};
CallAnswer Ask(IDispatch* object, const char* member, std::initializer_list<VARIANT> args,
               std::uint16_t flags = DISPATCH_METHOD);
// A variant holding a new reference to the interface (null: empty).
VARIANT MakeDispatch(IDispatch* object);
VARIANT MakeUnknown(IUnknown* object);

// A late-bound proxy: holds one reference to the dispatch interface it is bound to, released when
// it is rebound or destroyed.
class AutoProxy {
public:
    AutoProxy() = default;
    explicit AutoProxy(IDispatch* dispatch) { Bind(dispatch); }
    ~AutoProxy() { Bind(nullptr); }
    AutoProxy(const AutoProxy&) = delete;
    AutoProxy& operator=(const AutoProxy&) = delete;

    void Bind(IDispatch* dispatch);
    bool IsBound() const { return dispatch_ != nullptr; }

    // Resolves the member by name, invokes it as a method with the arguments (owned by the call,
    // cleared afterwards) and leaves its value in result (the caller clears it). Any failure is
    // reported, never thrown.
    HRESULT Call(const char* member, std::initializer_list<VARIANT> args, VARIANT* result) const;

private:
    IDispatch* dispatch_ = nullptr;
};

} // namespace velmar::com
