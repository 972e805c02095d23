#pragma once

// The host's command processes: a work window's main process owns the environment slots (bars,
// boxes and place holders) shown while the window is the active one, and a word of flags the
// host reads. Running the process shows its environment; deactivating it hides what the next
// process does not show too.
#include "hostapi/owl/ItEnvironment.h"

#include <vector>

// The state record a main process starts from.
struct PrState {
    int kind = 0;
    int values[6] = {};
    int* modes = nullptr;
    unsigned short words[3] = {};
};

// One environment slot: the object it shows, the alias list the object stands in (null when it
// stands in none) and its kind (1 a place holder, 32 a bar alias).
struct ItEnvironParam {
    TWindow* object = nullptr;
    ItAliasList* aliases = nullptr;
    unsigned kind = 0;
    bool shown = false;

    bool Empty() const { return object == nullptr; }
    // Shows the object, or hides it (false); the slot keeps it.
    void Release(bool show);
};

// What the host tells the process of the active work window. A process that does not answer an
// event itself is interrupted by it (Interrupt): the host's command processes end when the user
// cancels, undoes, or changes the selection, the document, its view or the current settings.
class PrProcess {
public:
    virtual ~PrProcess() = default;

    virtual void CancelProcess() { Interrupt(); }
    virtual void UndoProcess() { Interrupt(); }
    virtual void RedoProcess() { Interrupt(); }
    virtual void SelectionChanged() { Interrupt(); }
    virtual void DocumentChanged() { Interrupt(); }
    virtual void ViewChanged() { Interrupt(); }
    virtual void LayerChanged() { Interrupt(); }
    virtual void CurveStyleChanged() { Interrupt(); }
    virtual void SnapChanged() { Interrupt(); }
    virtual void OptionsChanged() { Interrupt(); }

protected:
    virtual void Interrupt() {}
};

class PrMasterProcess : public PrProcess {
public:
    // Flags the host reads: 0x0040 the process may not run, 0x0200 other work windows are open
    // beside this one, 0x0800 the process keeps its environment of its own.
    enum : unsigned { NoRun = 0x0040, SharedFrame = 0x0200, OwnEnviron = 0x0800 };

    PrMasterProcess(PrMasterProcess* parent, unsigned id, PrState* state);

    unsigned Id() const { return id_; }
    const PrState* State() const { return state_; }
    unsigned processFlags = 0;
    void SetProcessFlag(unsigned flag, bool on);
    bool HasProcessFlag(unsigned flag) const { return (processFlags & flag) != 0; }

    // count empty slots in place of the present ones.
    void CreateMasterProcessParams(unsigned count);
    std::vector<ItEnvironParam>& EnvironParams() { return params_; }
    // Empties the list; the environment keeps the objects.
    void ClearEnvironParams() { params_.clear(); }

    // Runs the process: its environment is shown. True when it runs.
    bool Run();
    bool Start() const { return running_; }
    // Shows the environment (deactivate false) or hides what the other process does not show
    // too, and stops.
    void LookCurrentTreeState(bool deactivate, PrMasterProcess* other);
    // Hides what the next process does not show too.
    virtual void DeactivateProcessEnviron(PrProcess* next);

protected:
    // The process stops and its environment goes.
    void Interrupt() override { LookCurrentTreeState(true, nullptr); }

private:
    unsigned id_;
    PrState* state_;
    bool running_ = false;
    std::vector<ItEnvironParam> params_;
    bool Shows(const TWindow* object) const;
};

class PrMainProcess : public PrMasterProcess {
public:
    using PrMasterProcess::PrMasterProcess;
};
