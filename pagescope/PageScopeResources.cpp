/*
 * Gives one string table to both the instance handle and the view module, so an entry added here
 * reaches the two alike.
 */
#include "pagescope/PageScopeResources.h"

#include <iterator>

namespace {

const StringTableEntry strings[] = {
    {210, "%s (лист %d)"},
    {7004, "YES"},
    {7005, "YES"},
    {7006, "0"},
    {7007, "NO"},
    {7008, "4"},
};

} // namespace

const HINSTANCE__* PageScopeInstance() {
    static const HINSTANCE__ instance("pagescope", strings, std::size(strings));
    return &instance;
}

TModule* MakeViewModule() {
    return new TModule("viewDLL", strings, std::size(strings));
}
