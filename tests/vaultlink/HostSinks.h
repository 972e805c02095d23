#pragma once

// The host's sinks as a test host gives them: late-bound (dispatch) and early-bound objects over a
// table of attributes, noting what the provider asked and set.
#include "hostapi/com/Automation.h"
#include "hostapi/com/HostSinks.h"

#include <map>
#include <string>
#include <vector>

struct HostState {
    std::string appName = "ВЕЛМАР";
    std::int32_t mainWindow = 0x1234;
    std::string filter = "Чертежи (*.cdw)|*.cdw";
    bool enPreview = true;
    std::vector<std::string> descriptions;
    // The document's attributes by id; ids not here are not supported.
    std::map<std::int32_t, std::string> attributes;
    std::vector<std::string> calls;
    int directAccessMode = 0;
};

// Late-bound sinks; members named in `missing` are not answered (the call fails).
velmar::com::DispatchObject* NewLateProviderSink(HostState& state, std::vector<std::string> missing = {});
velmar::com::DispatchObject* NewLateDocumentSink(HostState& state);
IOSProviderSink* NewEarlyProviderSink(HostState& state);
IDocumentSink* NewEarlyDocumentSink(HostState& state);
// The early-bound objects count their references here.
int LiveEarlySinks();
