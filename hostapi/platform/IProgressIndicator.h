#pragma once

// The host's progress object: stages of work with a range, and the user's cancel.
class IProgressIndicator {
public:
    virtual ~IProgressIndicator() = default;
    // Starts a stage of `range` units, shown every `step` units, with a text (CP1251) or null.
    virtual void Start(int range, int step, const char* text) = 0;
    // Advances by n units; false once the user has cancelled.
    virtual bool Step(int n) = 0;
    virtual void Finish() = 0;
    virtual bool IsCancelled() = 0;
    // Called once at the end of a whole job.
    virtual void Complete() = 0;
};
