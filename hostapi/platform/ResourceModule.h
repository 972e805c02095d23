#pragma once

#include <cstddef>
#include <string>

// A module's string table: numbers to texts, kept beside the module's code. Texts are CP1251 bytes.
struct StringTableEntry {
    unsigned id;
    const char* text;
};

// The handle through which a module's resources are reached; a module defines one for its table.
struct HINSTANCE__ {
    const char* name;
    const StringTableEntry* table;
    std::size_t count;
};

// Resource text by number, as the host's resource-text class gives it.
class ItResId {
public:
    // An unknown number, or a null module, gives an empty text.
    ItResId(unsigned id, unsigned language, const HINSTANCE__* module);

    unsigned Id() const { return id_; }
    const char* c_str() const { return text_.c_str(); }
    operator char*() { return text_.data(); }
    operator const char*() const { return text_.c_str(); }

private:
    unsigned id_;
    std::string text_;
};

// The text of one number, or null when the module's table lacks it.
const char* FindResourceText(const HINSTANCE__* module, unsigned id);
