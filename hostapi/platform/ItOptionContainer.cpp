/*
 * Loads and saves options as text in one key file. A container registers itself as the one being
 * built, items constructed after it join it, and its end marker closes the list, so the container
 * must be constructed before its items and the marker after them. Reading gives an item its
 * default text first and then the stored one; writing turns the values of modified items back to
 * text. The container holds plain pointers and does not delete its items.
 */
#include "hostapi/platform/ItOptionContainer.h"

#include "hostapi/platform/KeyFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace velmar::platform {

namespace {

// The container whose items are being made, between its constructor and its end marker.
ItOptionContainer*& Building() {
    static ItOptionContainer* container = nullptr;
    return container;
}

std::string OptionsPath() {
    return StoreFolder() + "/options.ini";
}

// Module "draw" and section 12 give "draw\12"; the key file escapes the backslash when it writes
// the name.
std::string SectionName(const std::string& module, unsigned section) {
    return module + "\\" + std::to_string(section);
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

bool ReadOption(const std::string& module, unsigned section, unsigned key, std::string& text) {
    KeyFile file;
    file.Load(OptionsPath());
    const std::string* stored = file.Find(SectionName(module, section), std::to_string(key));
    if (!stored) return false;
    text = *stored;
    return true;
}

bool WriteOption(const std::string& module, unsigned section, unsigned key, const std::string& text) {
    KeyFile file;
    // Save writes the whole file, so the other options have to be loaded first to be kept.
    file.Load(OptionsPath());
    file.Set(SectionName(module, section), std::to_string(key), text);
    return file.Save(OptionsPath());
}

bool ParseOptionValue(const std::string& text, int& value) {
    const std::string t = Trimmed(text);
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(t.c_str(), &end, 10);
    // The empty text is tested by itself because strtol stops at its end too; "12x" fails on *end,
    // and 2147483648 on the range or errno.
    if (t.empty() || *end || errno || v < -2147483647L - 1 || v > 2147483647L) return false;
    value = static_cast<int>(v);
    return true;
}

bool ParseOptionValue(const std::string& text, unsigned long& value) {
    const std::string t = Trimmed(text);
    char* end = nullptr;
    errno = 0;
    // A negative text is taken modulo 2^32, as the host's unsigned items store it.
    const long long v = std::strtoll(t.c_str(), &end, 0);
    if (t.empty() || *end || errno) return false;
    // With base 0 above, "0x10" gives 16 and "010" gives 8; "-1" becomes 4294967295.
    value = static_cast<unsigned long>(static_cast<std::uint32_t>(v));
    return true;
}

bool ParseOptionValue(const std::string& text, bool& value) {
    const std::string t = Trimmed(text);
    static const char* const yes[] = {"YES", "1", "TRUE", "ON"};
    static const char* const no[] = {"NO", "0", "FALSE", "OFF"};
    for (const char* word : yes)
        if (SameName(t, word)) return value = true, true;
    for (const char* word : no)
        if (SameName(t, word)) return value = false, true;
    return false;
}

bool ParseOptionValue(const std::string& text, double& value) {
    std::istringstream in(Trimmed(text));
    // The classic locale keeps the point as the decimal mark whatever the global locale is.
    in.imbue(std::locale::classic());
    double v = 0.0;
    // The eof test refuses text left after the number, as in "1.5mm".
    if (!(in >> v) || !in.eof()) return false;
    value = v;
    return true;
}

bool ParseOptionValue(const std::string& text, std::string& value) {
    value = text;
    return true;
}

std::string OptionText(int value) {
    return std::to_string(value);
}
std::string OptionText(unsigned long value) {
    return std::to_string(value);
}
std::string OptionText(bool value) {
    return value ? "YES" : "NO";
}
std::string OptionText(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // Seventeen significant digits bring a finite double back unchanged when the text is read.
    out.precision(17);
    out << value;
    return out.str();
}
std::string OptionText(const std::string& value) {
    return value;
}

} // namespace velmar::platform

using namespace velmar::platform;

ItOptionItem::ItOptionItem(unsigned section, unsigned key, unsigned defaultTextId, bool, const HINSTANCE__* module)
    : instance_(module), defaultTextId_(defaultTextId), section_(section), key_(key),
      module_(module ? module->Name() : "") {
    if (ItOptionContainer* container = Building()) container->items_.push_back(this);
}

ItOptionItem::~ItOptionItem() = default;

void ItOptionItem::GetDefaultValue() {
    if (const char* text = FindResourceText(instance_, defaultTextId_)) {
        text_ = text;
        Parse();
    }
    // A modified item with state 0x02 ends at 0x08, so Save does not write the default.
    state = static_cast<unsigned char>((state | atDefault) & ~modified);
}

bool ItOptionItem::Load() {
    // The default first, so that a stored text that does not parse leaves the default.
    GetDefaultValue();
    if (!ReadOption(module_, section_, key_, text_)) return false;
    Parse();
    state = static_cast<unsigned char>(state & ~(modified | atDefault));
    return true;
}

bool ItOptionItem::Save() {
    // An unmodified item counts as saved, so WriteOptions reports only failed writes.
    if (!(state & modified)) return true;
    text_ = MakeStr();
    if (!WriteOption(module_, section_, key_, text_)) return false;
    state = static_cast<unsigned char>(state & ~modified);
    return true;
}

ItOptionContainer::EndContainer::EndContainer() {
    Building() = nullptr;
}

ItOptionContainer::ItOptionContainer(int itemCount) {
    items_.reserve(itemCount > 0 ? static_cast<std::size_t>(itemCount) : 0);
    Building() = this;
}

ItOptionContainer::~ItOptionContainer() {
    // Clears the pointer if no end marker has run, so that later items do not join a dead
    // container.
    if (Building() == this) Building() = nullptr;
}

bool ItOptionContainer::ReadOptions(Catalog*) {
    for (ItOptionItem* item : items_) item->Load();
    return true;
}

bool ItOptionContainer::WriteOptions(Catalog*) {
    bool ok = true;
    // Save stands before ok so that one failure does not keep the later items from being tried.
    for (ItOptionItem* item : items_) ok = item->Save() && ok;
    return ok;
}
