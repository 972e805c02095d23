#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A module's resources as plain data kept beside the module's code: string tables, dialog
// templates, menus, accelerators, RCDATA word lists, bitmaps, cursors and icons. Texts are CP1251.

struct StringTableEntry {
    unsigned id;
    const char* text;
};

// One control of a dialog template. The class names are those of the window library ("BUTTON",
// "EDIT", "COMBOBOX", "LISTBOX", "STATIC", "SysTreeView32", "SysListView32", "SysTabControl32",
// "msctls_updown32", "msctls_trackbar32"); positions are dialog units.
struct DialogItemTemplate {
    unsigned id;
    std::string className;
    std::string text;
    std::uint32_t style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    unsigned id;
    std::string caption;
    std::vector<DialogItemTemplate> items;
    std::uint32_t style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;

    const DialogItemTemplate* FindItem(unsigned itemId) const;
};

// A menu item: a command (id and text), a separator (id 0, empty text, no popup) or a popup with
// its own items.
struct MenuItemTemplate {
    unsigned id = 0;
    std::string text;
    std::vector<MenuItemTemplate> popup = {};

    bool IsSeparator() const { return id == 0 && text.empty() && popup.empty(); }
};

struct MenuTemplate {
    unsigned id;
    std::vector<MenuItemTemplate> items;
};

// Accelerator flags as the window system gives them.
constexpr std::uint8_t FVIRTKEY = 0x01;
constexpr std::uint8_t FSHIFT = 0x04;
constexpr std::uint8_t FCONTROL = 0x08;
constexpr std::uint8_t FALT = 0x10;

struct AcceleratorEntry {
    std::uint8_t flags;
    std::uint16_t key; // virtual key with FVIRTKEY, else the character (CP1251 byte)
    std::uint16_t command;
};

struct AcceleratorTable {
    unsigned id;
    std::vector<AcceleratorEntry> entries;

    // The command of a key with its modifiers, 0 when none matches.
    unsigned Find(std::uint8_t flags, std::uint16_t key) const;
};

// Pixels are 0xAARRGGBB, rows from the top.
struct BitmapResource {
    unsigned id;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct CursorResource {
    unsigned id;
    int hotX = 0;
    int hotY = 0;
    BitmapResource image;
};

// The handle through which a module's resources are reached: one named object per module, made when
// the module loads. Every live module can be found by its name.
struct HINSTANCE__ {
    HINSTANCE__(const char* name, const StringTableEntry* table, std::size_t count);
    explicit HINSTANCE__(const char* name);
    ~HINSTANCE__();
    HINSTANCE__(const HINSTANCE__&) = delete;
    HINSTANCE__& operator=(const HINSTANCE__&) = delete;

    const std::string& Name() const { return name_; }

    void AddStrings(const StringTableEntry* table, std::size_t count);
    void AddDialog(DialogTemplate dialog);
    void AddMenu(MenuTemplate menu);
    void AddAccelerators(AcceleratorTable table);
    void AddRcData(unsigned id, std::vector<std::uint16_t> words);
    // An RCDATA of zero-terminated texts ended by an empty one, its bytes kept two to a word.
    void AddRcTexts(unsigned id, const std::vector<const char*>& texts);
    void AddBitmap(BitmapResource bitmap);
    void AddIcon(BitmapResource icon);
    void AddCursor(CursorResource cursor);

    // Null when the module has no resource of that number.
    const char* FindString(unsigned id) const;
    const DialogTemplate* FindDialog(unsigned id) const;
    const MenuTemplate* FindMenu(unsigned id) const;
    const AcceleratorTable* FindAccelerators(unsigned id) const;
    const std::vector<std::uint16_t>* FindRcData(unsigned id) const;
    // The texts of such an RCDATA; none when the module has no RCDATA of that number. Reading
    // stops at the empty text or the end of the data.
    std::vector<std::string> FindRcTexts(unsigned id) const;
    const BitmapResource* FindBitmap(unsigned id) const;
    const BitmapResource* FindIcon(unsigned id) const;
    const CursorResource* FindCursor(unsigned id) const;

private:
    std::string name_;
    std::map<unsigned, const char*> strings_;
    std::map<unsigned, DialogTemplate> dialogs_;
    std::map<unsigned, MenuTemplate> menus_;
    std::map<unsigned, AcceleratorTable> accelerators_;
    std::map<unsigned, std::vector<std::uint16_t>> rcData_;
    std::map<unsigned, BitmapResource> bitmaps_;
    std::map<unsigned, BitmapResource> icons_;
    std::map<unsigned, CursorResource> cursors_;
};

// The live module of that name, or null.
const HINSTANCE__* FindResourceModule(const std::string& name);

// Resource text by number, as the host's resource-text class gives it.
class ItResId {
public:
    // An unknown number, or a null module, gives an empty text.
    ItResId(unsigned id, unsigned language, const HINSTANCE__* module);
    ItResId(unsigned id, const HINSTANCE__* module) : ItResId(id, 0, module) {}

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

// Copies a string of the module into buf (at most size - 1 bytes, always terminated); the number of
// bytes copied, 0 when there is no such string or no room.
int LoadStringA(const HINSTANCE__* module, unsigned id, char* buf, int size);
