#include "pagescope/PageScopeResources.h"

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

const HINSTANCE__* ViewModule() {
    static const HINSTANCE__ module("viewDLL", strings, std::size(strings));
    return &module;
}
