#pragma once

// The host's output filter: which object types, curve styles and sheet elements are drawn. The
// same filter is held by the view options, by each layout and by the drawing tool.
#include <cstddef>
#include <cstdint>
#include <vector>

// A curve style: a 14-bit number and two top bits marking the user's own styles.
using WsStyleId = std::uint16_t;
constexpr WsStyleId UserStyleMask = 0xC000;

// A growable list of style ids.
class IDArray {
public:
    // The growth step is the host's; a vector grows on its own.
    explicit IDArray(int = 5) {}
    void Add(WsStyleId id) { ids_.push_back(id); }
    // The index of the id, or -1.
    int Find(WsStyleId id) const;
    void Remove(WsStyleId id);
    int Count() const { return int(ids_.size()); }
    WsStyleId operator[](int i) const { return ids_[std::size_t(i)]; }
    void Flush() { ids_.clear(); }
    bool operator==(const IDArray& a) const { return ids_ == a.ids_; }

private:
    std::vector<WsStyleId> ids_;
};

// Object types of 2D documents (MdeObjectType numbers); -1 ends a list of them.
using MdeObjectType = int;

class GrFilter {
public:
    // Switches of the flag word.
    enum : std::uint16_t {
        InsideFrame = 0x0001,
        OutsideFrame = 0x0002,
        Stamp = 0x0004,
        TechnicalDemand = 0x0008,
        SpecOnSheet = 0x0010,
        TextAsFrame = 0x0020,
        HiddenViews = 0x0040,
        HiddenLayers = 0x0080,
        UserStyles = 0x0100,
        Roughness = 0x0200,
        MacroAndInserts = 0x0400,
        RasterAsFrame = 0x0800,
    };

    // Switched-off types (ended by -1) and styles, each may be null.
    GrFilter(const MdeObjectType* types, const IDArray* styles, std::uint16_t flags);
    GrFilter() : GrFilter(nullptr, nullptr, 0) {}

    std::uint8_t offState = 0;  // not zero: filtering is switched off
    std::uint16_t flags = 0;
    bool picture = false;       // the picture switch of document pictures
    std::vector<MdeObjectType> disabledTypes;
    IDArray styles{5};          // switched-off curve styles

    // Replaces the switched-off types by a list ended by -1.
    void SetDisableTypes(const MdeObjectType* types);
    // Whether objects of a type are drawn.
    bool IsType(MdeObjectType type) const;
    void EnableType(MdeObjectType type, bool on);
    bool IsStyle(WsStyleId id) const;
    void EnableStyle(WsStyleId id, bool on);
    // A switch counts as on while filtering is off.
    bool Switch(std::uint16_t bit) const { return offState != 0 || (flags & bit) != 0; }
    void SetSwitch(std::uint16_t bit, bool on) { flags = on ? std::uint16_t(flags | bit) : std::uint16_t(flags & ~bit); }
    // Switches filtering off (one level more).
    void SwitchOff() { ++offState; }

    bool operator==(const GrFilter& f) const;
    bool operator!=(const GrFilter& f) const { return !(*this == f); }
};

// The host's bank of curve styles: the system styles by number, each with its name (CP1251).
class GrCurveStylesBank {
public:
    static const GrCurveStylesBank& Get();
    int Count() const;
    // The style's name, or null for a number the bank does not hold.
    const char* Name(int number) const;
};
