#pragma once

#include "hostapi/platform/ResourceModule.h"

#include <string>
#include <vector>

// The host's option system. Items live in a persistent store keyed by (module, section, key): the
// module is the resource module an item is built with, so two modules' equal keys in one section
// never meet. The store is "options.ini" in the store folder.

class Catalog;

// One option: its place in the store, its default text from the module's string table, and a state.
class ItOptionItem {
public:
    // State bits.
    static constexpr unsigned char modified = 0x02;
    static constexpr unsigned char atDefault = 0x08;

    // An item made while a container is being built joins that container.
    ItOptionItem(unsigned section, unsigned key, unsigned defaultTextId, bool strict, const HINSTANCE__* module);
    virtual ~ItOptionItem();
    ItOptionItem(const ItOptionItem&) = delete;
    ItOptionItem& operator=(const ItOptionItem&) = delete;

    // Takes the stored text, or the default when the store has none; false when the default was taken.
    virtual bool Load();
    // Writes the value when it is modified; clears the modified bit.
    virtual bool Save();
    // The value from the text form.
    virtual void Parse() = 0;
    // The text form of the value.
    virtual std::string MakeStr() const = 0;
    // The value from the default text; sets the default bit.
    virtual void GetDefaultValue();

    unsigned Section() const { return section_; }
    unsigned Key() const { return key_; }
    const std::string& ModuleName() const { return module_; }
    unsigned char state = 0;

protected:
    std::string text_;
    const HINSTANCE__* instance_;
    unsigned defaultTextId_;

    // Records a new value: marks the item modified and no longer at its default.
    void MarkModified() {
        state = static_cast<unsigned char>((state | modified) & ~atDefault);
    }

private:
    unsigned section_;
    unsigned key_;
    std::string module_;
};

// Items with a value and a text form (the host calls the family ItConfigItem).
using ItConfigItem = ItOptionItem;

namespace velmar::platform {
// Text forms of option values, locale-free.
bool ParseOptionValue(const std::string& text, int& value);
bool ParseOptionValue(const std::string& text, unsigned long& value);
bool ParseOptionValue(const std::string& text, bool& value);
bool ParseOptionValue(const std::string& text, double& value);
bool ParseOptionValue(const std::string& text, std::string& value);
std::string OptionText(int value);
std::string OptionText(unsigned long value);
std::string OptionText(bool value);
std::string OptionText(double value);
std::string OptionText(const std::string& value);
} // namespace velmar::platform

// An item holding a value of T. Writing a different value marks it modified.
template <class T>
class ItCfg_ : public ItOptionItem {
public:
    using ItOptionItem::ItOptionItem;

    const T& Value() const { return value_; }
    operator const T&() const { return value_; }
    void SetValue(const T& value) {
        if (value == value_) return;
        value_ = value;
        MarkModified();
    }
    ItCfg_& operator=(const T& value) {
        SetValue(value);
        return *this;
    }

    void Parse() override {
        T value{};
        if (velmar::platform::ParseOptionValue(text_, value)) value_ = value;
    }
    std::string MakeStr() const override { return velmar::platform::OptionText(value_); }

protected:
    T value_{};
};

// Yes/no items, "YES" and "NO" in their text form.
using ItBOOLCfg = ItCfg_<bool>;

// The host's option container: the items made between its construction and its end marker, read
// from and written to the store together.
class ItOptionContainer {
public:
    // Marks the end of a container's items; the container's last member.
    class EndContainer {
    public:
        EndContainer();
    };

    explicit ItOptionContainer(int itemCount);
    virtual ~ItOptionContainer();
    ItOptionContainer(const ItOptionContainer&) = delete;
    ItOptionContainer& operator=(const ItOptionContainer&) = delete;

    // Every item from the store (the catalogue is the host's and not needed here).
    virtual bool ReadOptions(Catalog* catalog);
    // Every modified item to the store.
    virtual bool WriteOptions(Catalog* catalog);

    const std::vector<ItOptionItem*>& Items() const { return items_; }

private:
    friend class ItOptionItem;
    std::vector<ItOptionItem*> items_;
};

namespace velmar::platform {

// The stored text of one option; false when absent.
bool ReadOption(const std::string& module, unsigned section, unsigned key, std::string& text);
bool WriteOption(const std::string& module, unsigned section, unsigned key, const std::string& text);

} // namespace velmar::platform
