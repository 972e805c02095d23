#pragma once

// The host's parts-list style types. A style (`SpcStyle`) holds the table's columns and additional
// columns and its sections; the tuning style (`SpcTuningStyle`) that goes with it holds the options,
// fonts and one tuning section per section. Sections and tuning sections stay in two parallel
// arrays sorted by section number, and a style always has at least one section once edited: the
// system section, unnamed and numbered 1, while it has no real ones.
#include "shared/containers/PArray.h"

#include <cstdint>
#include <string>

class TWindow;

// A text style: the flag byte holds the alignment in bits 0-1 (0 left, 1 centre, 2 right) and three
// font style flags in bits 2, 3 and 4 (italic, bold, underline); two sizes (the letters' height in
// mm first), the font name and the colour.
struct TeTsMod {
    static constexpr std::uint8_t AlignmentMask = 0x03, Italic = 0x04, Bold = 0x08, Underline = 0x10;
    std::uint8_t flags = 0;
    float size1 = 5.0f;
    float size2 = 1.0f;
    std::string fontName = "GOST type A";
    std::uint32_t colour = 0;

    int Alignment() const { return flags & AlignmentMask; }
    void SetAlignment(int alignment) { flags = std::uint8_t((flags & ~AlignmentMask) | (alignment & AlignmentMask)); }
};

// A sheet format: a standard one (A<format> times the multiplier, in the orientation) or a
// user-defined width and height in millimetres.
struct DataSheetFormat {
    bool userDefined = false;
    bool orientation = false; // true: landscape
    int format = 4;
    int multiplier = 1;
    float width = 210.0f;
    float height = 297.0f;
};

enum SpcValueType : std::uint8_t { svt_Integer = 5, svt_Real = 7, svt_String = 8, svt_Record = 9 };
// Column type 3 is the position, 5 the name, 6 the quantity, 10 a user's column.
enum SpcColumnType : std::uint8_t { sct_Position = 3, sct_Name = 5, sct_Quantity = 6, sct_User = 10 };

class SpcStyleColumn {
public:
    // Flag bits.
    static constexpr std::uint8_t Filled = 0x01;        // filled in this section
    static constexpr std::uint8_t AddUp = 0x02;         // add up values in the table
    static constexpr std::uint8_t TimesParts = 0x04;    // multiply by the number of parts
    static constexpr std::uint8_t Headings = 0x10;      // section headings go into this column
    static constexpr std::uint8_t AlignBottom = 0x20;   // single-line texts to the bottom edge
    static constexpr std::uint8_t UseInModel = 0x40;

    SpcStyleColumn() = default;
    SpcStyleColumn(const char* name, int type, int number, int valueType);

    void Assign(const SpcStyleColumn& other) { *this = other; }
    // The column's sort key: number x 65536 + type.
    std::uint32_t SortKey() const { return std::uint32_t(std::uint16_t(number)) * 65536u + type; }
    // The printed width in mm: the column's own, else the usual one of its type.
    double Width() const;

    std::string name;
    std::uint8_t type = sct_User;
    std::int16_t number = 1;
    std::uint8_t valueType = svt_String;
    std::uint8_t flags = 0;
    unsigned link = 0; // title-block link code, 0 for none
    std::string attrLibrary;
    int keys[3] = {0, 0, 0};
    double minimum = -1000000.0;
    double maximum = 1000000.0;
    float width = 0; // mm, 0: the usual width of the type
};

class SpcStyleSubSection {
public:
    SpcStyleSubSection() = default;
    SpcStyleSubSection(const char* name, std::uint16_t number) : name(name ? name : ""), number(number) {}

    std::string name;
    std::uint16_t number = 0;
};

class SpcTuningSection {
public:
    static constexpr std::uint8_t Subsections = 0x01;
    static constexpr std::uint8_t Geometry = 0x02;
    static constexpr std::uint8_t Positions = 0x04;
    static constexpr std::uint8_t Sorted = 0x08;
    static constexpr std::uint8_t NewSheet = 0x10;

    explicit SpcTuningSection(unsigned number = 0) : number(number) {}
    SpcTuningSection(const SpcTuningSection& other) : subsections(0, 1, true) { Assign(other); }
    SpcTuningSection& operator=(const SpcTuningSection&) = delete;

    // A deep copy: the subsections are copied.
    void Assign(const SpcTuningSection& other);
    bool operator<(const SpcTuningSection& other) const { return number < other.number; }
    bool operator==(const SpcTuningSection& other) const { return number == other.number; }

    std::uint8_t flags = 0;
    std::uint8_t reserveLines = 0;
    unsigned number;
    PArray<SpcStyleSubSection> subsections{0, 1, true};
};

class SpcStyleSection {
public:
    explicit SpcStyleSection(const char* name = "", unsigned number = 1)
        : name(name ? name : ""), number(std::uint16_t(number)) {}
    SpcStyleSection(const SpcStyleSection& other) { Assign(other); }
    SpcStyleSection& operator=(const SpcStyleSection&) = delete;

    // A deep copy: the columns are copied.
    void Assign(const SpcStyleSection& other);
    // The section's columns become copies of these.
    void AssignArrColumn(const PArray<SpcStyleColumn>& columns, const PArray<SpcStyleColumn>& additional);
    // The first column (or additional column) of that type, null when none.
    SpcStyleColumn* GetColumn(int type, bool additional) const;
    // Whether a column (or additional column) has the record value type.
    bool HasSectionAttribyte(bool additional) const;
    // The sort column's place (1-based among the columns, 0 when it is not there) and the sort type.
    void _GetNumSort(int& position, int& sortKind) const;
    // Keeps the section's copies in step with a change of the style's (additional) columns: a column
    // is put in at the 1-based position, null removes the column at that position.
    void CheckSection(int position, const SpcStyleColumn* column, bool additional);
    // The host's check before a section is edited: every record column filled in the section needs
    // an attribute library; a refusal is told to the user.
    bool CheckArrColumn(TWindow* parent, bool quiet) const;
    // The unnamed section a style has while it has no real ones.
    bool IsSystem() const { return name.empty(); }

    bool operator<(const SpcStyleSection& other) const { return number < other.number; }
    bool operator==(const SpcStyleSection& other) const { return number == other.number; }

    std::string name; // may hold several lines
    std::uint16_t number;
    std::uint32_t sortColumn = 0; // SortKey of the column, 0 unsorted
    std::uint8_t sortType = 0;    // 1, 3, 4, 5 or 6
    std::uint8_t fillingMode = 0; // 0 by hand, 1 by hand or from the title block
    PArray<SpcStyleColumn> columns{0, 1, true};
    PArray<SpcStyleColumn> addColumns{0, 1, true};
};

class SpcTuningStyle {
public:
    SpcTuningStyle() = default;
    SpcTuningStyle(const SpcTuningStyle& other) { Assign(other); }
    SpcTuningStyle& operator=(const SpcTuningStyle&) = delete;
    void Assign(const SpcTuningStyle& other);
    // The tuning of the sections becomes a deep copy of the other's.
    void AssignSections(const SpcTuningStyle& other);

    // options[0]: bits 0-1 link mode, 2 zones, 3 section headings, 4 positions, 5-6 delete geometry,
    // 7 extra calculations; options[1]: 1 no empty lines, 2 zeros before numbers, 3 dash before
    // numbers, 4 no empty lines round a block's start, 5 by objects, 6 execution designations,
    // 7 show them whole; options[2]: 0 block on a new page, 1 own object font, 2 positions ascend,
    // 3 build bottom-up.
    static constexpr std::uint8_t ZonesBit = 0x04;    // of options[0]
    static constexpr std::uint8_t HeadingsBit = 0x08; // of options[0]
    // How a parts list keeps in step with its drawings: 0 only when asked, 1 its lines, 2 also
    // their positions.
    int SynchronisationMode() const { return options[0] & 0x03; }
    std::uint8_t options[3] = {0, 0, 0};
    std::uint8_t executions = 1;
    std::uint8_t modified = 0;
    TeTsMod objectFont;
    // The text style of the first (first = true) or of the following lines of section headings.
    TeTsMod& SectionTextStyle(int, bool first) { return first ? headingFirst_ : headingNext_; }
    const TeTsMod& SectionTextStyle(int, bool first) const { return first ? headingFirst_ : headingNext_; }
    std::string textsFile; // predefined texts
    std::int16_t startPosition = 1;
    SPArray<SpcTuningSection> sections{0, 1, true};

private:
    TeTsMod headingFirst_;
    TeTsMod headingNext_;
};

class SpcStyle {
public:
    // Kind bits.
    static constexpr std::uint8_t VariantMask = 0x07;
    static constexpr std::uint8_t Divided = 0x10;
    static constexpr std::uint8_t Descending = 0x20;

    SpcStyle() = default;
    SpcStyle(const SpcStyle& other) { Assign(other); }
    SpcStyle& operator=(const SpcStyle&) = delete;
    void Assign(const SpcStyle& other);

    SpcTuningStyle* GetDefTuningStyle() { return &tuning; }
    bool IsDivided() const { return (kind & Divided) != 0; }
    int Variant() const { return kind & VariantMask; }
    // Columns of the table that receive the executions' quantities.
    int GetCountBlank() const;
    // Whether the first-sheet (true) or following-sheet layout can be used: a set number must be
    // in its library. A refusal is told to the user.
    bool CheckLibStamp(TWindow* parent, bool first) const;
    // Every section follows a change of the style's (additional) columns (see CheckSection).
    void CheckArrSections(int position, const SpcStyleColumn* column, bool additional);
    // The sections' additional columns at index and index + 1 change places, as the style's did.
    void UpDnAddColumn(int index);
    SpcStyleSection* GetSpcStyleSection(unsigned number) const;
    // Gives each section that the tuning lacks a tuning section of its own, so that the two stay
    // parallel (a library written by hand may leave them out).
    void PairTuningSections(SpcTuningStyle& tuning) const;

    std::string name;
    double number = 0.0;
    std::string firstLibrary;
    double firstLayout = 0.0;
    std::string nextLibrary;
    double nextLayout = 0.0;
    DataSheetFormat format;
    std::uint8_t kind = 0;
    PArray<SpcStyleColumn> columns{0, 1, true};
    PArray<SpcStyleColumn> addColumns{0, 1, true};
    SPArray<SpcStyleSection> sections{0, 1, true};
    SpcTuningStyle tuning;
};
