/*
 * Shows and hides the windows in a process's environment slots as work passes from one process to
 * another. Windows that the next process also holds are left visible. Hiding never empties a slot,
 * so the same environment can be shown again.
 */
#include "hostapi/owl/PrProcess.h"

void ItEnvironParam::Release(bool show) {
    shown = show && object;
    if (object) object->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

PrMasterProcess::PrMasterProcess(PrMasterProcess*, unsigned id, PrState* state) : id_(id), state_(state) {}

void PrMasterProcess::SetProcessFlag(unsigned flag, bool on) {
    processFlags = on ? processFlags | flag : processFlags & ~flag;
}

void PrMasterProcess::CreateMasterProcessParams(unsigned count) {
    params_.assign(count, ItEnvironParam());
}

// Counts any slot holding the object, whether or not it is shown at the moment.
bool PrMasterProcess::Shows(const TWindow* object) const {
    for (const ItEnvironParam& p : params_)
        if (p.object == object) return true;
    return false;
}

bool PrMasterProcess::Run() {
    for (ItEnvironParam& p : params_) p.Release(true);
    running_ = true;
    return true;
}

void PrMasterProcess::LookCurrentTreeState(bool deactivate, PrMasterProcess* other) {
    if (!deactivate) {
        for (ItEnvironParam& p : params_) p.Release(true);
        return;
    }
    for (ItEnvironParam& p : params_)
        if (!other || !other->Shows(p.object)) p.Release(false);
    // Only the deactivating path changes the running state; showing the environment again doesn't
    // set it.
    running_ = false;
}

void PrMasterProcess::DeactivateProcessEnviron(PrProcess* next) {
    // Null or a process of another type has no slots to compare, so everything is hidden. The
    // running state stays as it was.
    auto* other = dynamic_cast<PrMasterProcess*>(next);
    for (ItEnvironParam& p : params_)
        if (!other || !other->Shows(p.object)) p.Release(false);
}
