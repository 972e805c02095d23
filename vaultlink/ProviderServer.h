#pragma once

// The automation class "Quodex_OSProvider" served through the standard in-process entry points:
// its member table, the served object, the factory callback with the stand-alone loop, and its
// registration under the classes root.
#include "vaultlink/Quodex_OSProvider.h"

#include "hostapi/com/Automation.h"
#include "shared/export.h"

#include <string>
#include <vector>

namespace vaultlink {

// Registration values.
constexpr const char* appName = "Velmar";
constexpr const char* clsidText = "{479737A0-58E3-11D4-A30E-00C026EE094F}";
constexpr const char* progId = "Velmar.OpenSave Provider for Quodex";
constexpr const char* description = "Velmar OpenSave Provider for Quodex";
constexpr const char* markerKey = "VelmarOpenSaveProvider";
constexpr const char* inprocHandler = "ole32.dll";

const CLSID& ProviderClsid();

// Options of the factory callback.
constexpr unsigned optionAutomation = 0x0004;
constexpr unsigned optionRegistered = 0x0400;
constexpr unsigned optionStandAlone = 0x2000;
constexpr unsigned optionNoObject = 0x4000;

// The member names of the automation class, in table order; a member's dispatch id is its
// position plus one.
const std::vector<std::string>& MemberNames();

// A provider served as an automation object. Its last release destroys the provider, or, in a
// stand-alone server, ends the message loop, whose owner then destroys it.
class ServedProvider : public velmar::com::DispatchObject {
public:
    ServedProvider(Quodex_OSProvider* provider, bool standAlone);
    ~ServedProvider() override;
    Quodex_OSProvider& Provider() { return *provider_; }

protected:
    HRESULT Call(DISPID id, std::uint16_t flags, const std::vector<VARIANT*>& args, VARIANT* result) override;

private:
    Quodex_OSProvider* provider_;
    bool standAlone_;
};

// The factory callback: the served object's IUnknown with one reference, or null.
IUnknown* CreateProvider(IUnknown* outer, unsigned options);

// The seven registry entries, in order, as (key below the classes root, value).
std::vector<std::pair<std::string, std::string>> RegistryEntries(const std::string& modulePath);

// Live served objects and factory locks, for DllCanUnloadNow.
int LiveObjects();

// Forgets the module-wide state: the data cache, the preview switch, the kept provider.
void ResetModuleState();

} // namespace vaultlink

extern "C" {
VELMAR_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object);
VELMAR_EXPORT HRESULT DllCanUnloadNow();
VELMAR_EXPORT HRESULT DllRegisterServer();
VELMAR_EXPORT HRESULT DllUnregisterServer();
// "-RegServer" or "-UnregServer" (any case, '/' or '-') on a command line.
VELMAR_EXPORT HRESULT DllRegisterCommand(const char* commandLine);
}
