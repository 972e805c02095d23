#pragma once

// The host's command enabler: a module's enabling list (an RCDATA resource of 16-bit words: a
// command followed by one condition number, or by -8, condition numbers and -7; -1 ends the list)
// and the module's answer to each condition. The host asks it for the state of the commands of the
// menus and speed bars it is registered for.
#include "hostapi/owl/TEventHandler.h"

#include <utility>
#include <vector>

struct HINSTANCE__;

class ItCommandEnabler : public TEventHandler {
public:
    struct Entry {
        UINT command;
        std::vector<unsigned> conditions;
    };

    // Reads the list; a list that breaks off (no end mark, an open group) keeps the entries read so far.
    ItCommandEnabler(const HINSTANCE__* module, unsigned listId);

    // The module's answer to one condition; may set the item's check mark.
    virtual bool IsEnabled(TCommandEnabler& item, unsigned condition) = 0;
    // Asks every condition of the list in order, stores each answer beside its condition and
    // returns the last answer.
    virtual bool IsListEnabled(TCommandEnabler& item, std::vector<std::pair<unsigned, bool>>& list);

    // A command's conditions; null when the list has no entry for it.
    const std::vector<unsigned>* ConditionsOf(UINT command) const;
    const std::vector<Entry>& Entries() const { return entries_; }

    // Answers the state query of every listed command: enabled when all its conditions hold.
    // Commands without an entry are left to the windows.
    bool Find(TEventInfo& info) override;

private:
    std::vector<Entry> entries_;
};
