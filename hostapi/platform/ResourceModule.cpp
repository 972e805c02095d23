#include "hostapi/platform/ResourceModule.h"

const char* FindResourceText(const HINSTANCE__* module, unsigned id) {
    if (!module || !module->table) return nullptr;
    for (std::size_t i = 0; i < module->count; ++i)
        if (module->table[i].id == id) return module->table[i].text;
    return nullptr;
}

ItResId::ItResId(unsigned id, unsigned, const HINSTANCE__* module) : id_(id) {
    if (const char* text = FindResourceText(module, id)) text_ = text;
}
