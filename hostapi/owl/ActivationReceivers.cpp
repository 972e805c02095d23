#include "hostapi/owl/ActivationReceivers.h"

#include <algorithm>
#include <vector>

namespace {

// Never destroyed: modules detach their receivers from their own exit code, which may run after
// this library's statics are gone.
std::vector<ActivationReceivers::Receiver>& Receivers() {
    static auto* receivers = new std::vector<ActivationReceivers::Receiver>;
    return *receivers;
}

} // namespace

void ActivationReceivers::Link(Receiver receiver) {
    if (receiver && !IsLinked(receiver)) Receivers().push_back(receiver);
}

void ActivationReceivers::Detach(Receiver receiver) {
    auto& r = Receivers();
    r.erase(std::remove(r.begin(), r.end(), receiver), r.end());
}

bool ActivationReceivers::IsLinked(Receiver receiver) {
    const auto& r = Receivers();
    return std::find(r.begin(), r.end(), receiver) != r.end();
}

void ActivationReceivers::Notify(bool active) {
    // A receiver may link or detach others while it runs.
    for (Receiver receiver : std::vector<Receiver>(Receivers()))
        if (IsLinked(receiver)) receiver(active);
}
