#pragma once

// The window library's module: the named resource object through which a deliverable's dialogs,
// strings, menus and bitmaps are loaded ("viewDLL", "printDLL", "SpcDocsDLL", ...).
#include "hostapi/platform/ResourceModule.h"

#include <string>

class TModule : public HINSTANCE__ {
public:
    explicit TModule(const char* name) : HINSTANCE__(name) {}
    TModule(const char* name, const StringTableEntry* table, std::size_t count) : HINSTANCE__(name, table, count) {}

    const char* GetName() const { return Name().c_str(); }
    HINSTANCE__* GetHandle() { return this; }
    const HINSTANCE__* GetHandle() const { return this; }
    operator HINSTANCE__*() { return this; }
    // The string's length, 0 when there is none; the buffer always terminated.
    int LoadString(unsigned id, char* buf, int size) const { return LoadStringA(this, id, buf, size); }
    std::string LoadString(unsigned id) const { return ItResId(id, this).c_str(); }
};
