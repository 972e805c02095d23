/*
 * Keeps a module's resources in one map per kind, keyed by number, and looks them up again.
 * Constructing a module enters its address in a shared list and destroying it takes it out;
 * FindResourceModule searches that list by name. The Add calls fill the maps, and dialog, menu and
 * image lookups return pointers into them, valid no longer than the module. ItResId and
 * LoadStringA both read strings through FindResourceText, which accepts a null module.
 */
#include "hostapi/platform/ResourceModule.h"

#include <algorithm>
#include <cstring>

namespace {

// Live modules by name. Modules are made and destroyed on the loading thread only.
std::vector<const HINSTANCE__*>& Modules() {
    // Being local, the list is built at first use, so a module that is a global object can
    // register whatever the initialization order, and the list outlives it at exit.
    static std::vector<const HINSTANCE__*> modules;
    return modules;
}

template <class Map>
const typename Map::mapped_type* FindIn(const Map& map, unsigned id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

// A later resource of the same number replaces the earlier one.
template <class Map, class Resource>
void Put(Map& map, Resource resource) {
    const unsigned id = resource.id;
    map.insert_or_assign(id, std::move(resource));
}

} // namespace

const DialogItemTemplate* DialogTemplate::FindItem(unsigned itemId) const {
    for (const DialogItemTemplate& item : items)
        if (item.id == itemId) return &item;
    return nullptr;
}

// Flags must match exactly: an entry with FVIRTKEY and FCONTROL (0x09) is not found when FSHIFT is
// also set (0x0D). The first of equal entries wins.
unsigned AcceleratorTable::Find(std::uint8_t flags, std::uint16_t key) const {
    for (const AcceleratorEntry& e : entries)
        if (e.flags == flags && e.key == key) return e.command;
    return 0;
}

HINSTANCE__::HINSTANCE__(const char* name) : name_(name ? name : "") {
    Modules().push_back(this);
}

// Once the delegated constructor returns, the object counts as built, so if AddStrings throws, the
// destructor still takes it off the list.
HINSTANCE__::HINSTANCE__(const char* name, const StringTableEntry* table, std::size_t count)
    : HINSTANCE__(name) {
    AddStrings(table, count);
}

HINSTANCE__::~HINSTANCE__() {
    auto& modules = Modules();
    modules.erase(std::remove(modules.begin(), modules.end(), this), modules.end());
}

void HINSTANCE__::AddStrings(const StringTableEntry* table, std::size_t count) {
    // Only the pointer is stored, so the texts must outlive the module. A repeated id takes the
    // later text, and a null table adds nothing.
    for (std::size_t i = 0; table && i < count; ++i) strings_[table[i].id] = table[i].text;
}
void HINSTANCE__::AddDialog(DialogTemplate dialog) { Put(dialogs_, std::move(dialog)); }
void HINSTANCE__::AddMenu(MenuTemplate menu) { Put(menus_, std::move(menu)); }
void HINSTANCE__::AddAccelerators(AcceleratorTable table) { Put(accelerators_, std::move(table)); }
void HINSTANCE__::AddRcData(unsigned id, std::vector<std::uint16_t> words) {
    rcData_.insert_or_assign(id, std::move(words));
}
void HINSTANCE__::AddRcTexts(unsigned id, const std::vector<const char*>& texts) {
    std::string bytes;
    // "AB" and "C" become the bytes 41 42 00 43 00 00, stored low byte first as 0x4241, 0x4300,
    // 0x0000.
    for (const char* t : texts) bytes.append(t).push_back('\0');
    bytes.push_back('\0');
    // An even length keeps bytes[i + 1] in range for the last word.
    if (bytes.size() % 2) bytes.push_back('\0');
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        words.push_back(std::uint16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8));
    AddRcData(id, std::move(words));
}
void HINSTANCE__::AddBitmap(BitmapResource bitmap) { Put(bitmaps_, std::move(bitmap)); }
void HINSTANCE__::AddIcon(BitmapResource icon) { Put(icons_, std::move(icon)); }
void HINSTANCE__::AddCursor(CursorResource cursor) { Put(cursors_, std::move(cursor)); }

const char* HINSTANCE__::FindString(unsigned id) const {
    const char* const* text = FindIn(strings_, id);
    return text ? *text : nullptr;
}
const DialogTemplate* HINSTANCE__::FindDialog(unsigned id) const { return FindIn(dialogs_, id); }
const MenuTemplate* HINSTANCE__::FindMenu(unsigned id) const { return FindIn(menus_, id); }
const AcceleratorTable* HINSTANCE__::FindAccelerators(unsigned id) const { return FindIn(accelerators_, id); }
const std::vector<std::uint16_t>* HINSTANCE__::FindRcData(unsigned id) const { return FindIn(rcData_, id); }
std::vector<std::string> HINSTANCE__::FindRcTexts(unsigned id) const {
    std::vector<std::string> texts;
    const std::vector<std::uint16_t>* words = FindRcData(id);
    if (!words) return texts;
    std::string text;
    for (std::uint16_t w : *words)
        for (char c : {char(w & 0xFF), char(w >> 8)}) {
            if (c != '\0') {
                text.push_back(c);
                continue;
            }
            // A zero with nothing gathered before it is the closing empty text.
            if (text.empty()) return texts;
            texts.push_back(std::move(text));
            // A moved-from string has unspecified contents, so it is emptied before the next text.
            text.clear();
        }
    return texts;
}
const BitmapResource* HINSTANCE__::FindBitmap(unsigned id) const { return FindIn(bitmaps_, id); }
const BitmapResource* HINSTANCE__::FindIcon(unsigned id) const { return FindIn(icons_, id); }
const CursorResource* HINSTANCE__::FindCursor(unsigned id) const { return FindIn(cursors_, id); }

const HINSTANCE__* FindResourceModule(const std::string& name) {
    // Where names repeat, the module registered first is returned.
    for (const HINSTANCE__* module : Modules())
        if (module->Name() == name) return module;
    return nullptr;
}

const char* FindResourceText(const HINSTANCE__* module, unsigned id) {
    return module ? module->FindString(id) : nullptr;
}

ItResId::ItResId(unsigned id, unsigned, const HINSTANCE__* module) : id_(id) {
    // The text is copied, so it stays usable after the module is gone.
    if (const char* text = FindResourceText(module, id)) text_ = text;
}

int LoadStringA(const HINSTANCE__* module, unsigned id, char* buf, int size) {
    const char* text = FindResourceText(module, id);
    if (!buf || size <= 0) return 0;
    // Terminated before the lookup result is tested, so a missing string leaves an empty buffer.
    buf[0] = '\0';
    if (!text) return 0;
    // With size 5, "Hello" is cut to "Hell" and 4 is returned.
    const std::size_t n = std::min(std::strlen(text), static_cast<std::size_t>(size - 1));
    std::memcpy(buf, text, n);
    buf[n] = '\0';
    return static_cast<int>(n);
}
