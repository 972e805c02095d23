/*
 * Reads a module's enabling list into entries and answers command-state queries from them. The
 * constructor parses the list once. Find then claims a WM_COMMAND_ENABLE query for a listed
 * command and installs a handler, which puts the conditions to IsListEnabled and enables the item
 * when all of them hold.
 */
#include "hostapi/owl/ItCommandEnabler.h"

#include "hostapi/platform/ResourceModule.h"

namespace {

// The list's words are unsigned, so -8 is stored as 65528; without the casts the marks would never
// compare equal.
constexpr std::uint16_t GroupOpen = std::uint16_t(-8), GroupClose = std::uint16_t(-7),
                        ListEnd = std::uint16_t(-1);

} // namespace

ItCommandEnabler::ItCommandEnabler(const HINSTANCE__* module, unsigned listId) {
    const std::vector<std::uint16_t>* words = module ? module->FindRcData(listId) : nullptr;
    if (!words) return;
    const std::size_t n = words->size();
    std::size_t i = 0;
    // The words 100, 5, 200, -8, 1, 2, -7, -1 give command 100 with condition 5, and command 200
    // with conditions 1 and 2.
    while (i < n && (*words)[i] != ListEnd) {
        Entry entry{(*words)[i++], {}};
        if (i >= n) break;
        if ((*words)[i] != GroupOpen) {
            entry.conditions.push_back((*words)[i++]);
        } else {
            ++i;
            while (i < n && (*words)[i] != GroupClose) entry.conditions.push_back((*words)[i++]);
            // A group without its closing mark is dropped whole, since the entry is stored only
            // after this point.
            if (i >= n) break;
            ++i;
        }
        entries_.push_back(std::move(entry));
    }
}

bool ItCommandEnabler::IsListEnabled(TCommandEnabler& item, std::vector<std::pair<unsigned, bool>>& list) {
    bool answer = true;
    // Each answer overwrites the last: true, false, true returns true, so a caller that needs all
    // of them must read the stored results.
    for (auto& [condition, result] : list) answer = result = IsEnabled(item, condition);
    return answer;
}

const std::vector<unsigned>* ItCommandEnabler::ConditionsOf(UINT command) const {
    for (const Entry& entry : entries_)
        if (entry.command == command) return &entry.conditions;
    return nullptr;
}

bool ItCommandEnabler::Find(TEventInfo& info) {
    if (info.Msg != WM_COMMAND_ENABLE) return false;
    const std::vector<unsigned>* conditions = ConditionsOf(info.Id);
    if (!conditions) return false;
    info.Object = this;
    // The captured pointer leads into entries_, which is filled in the constructor alone, so it
    // holds as long as the enabler lives.
    info.Handler = [this, conditions](WPARAM, LPARAM l) {
        TCommandEnabler& item = *reinterpret_cast<TCommandEnabler*>(l);
        std::vector<std::pair<unsigned, bool>> list;
        for (unsigned condition : *conditions) list.emplace_back(condition, false);
        IsListEnabled(item, list);
        // An empty group leaves this true and the command enabled.
        bool all = true;
        for (const auto& answer : list) all = all && answer.second;
        item.Enable(all);
        return LRESULT(0);
    };
    return true;
}
