/*
 * Turns parts-list styles into the text of a library file and back. Writing strings Record lines
 * together into a style's body and hands the whole text to SaveFileWhole at once. Reading goes
 * line by line: an entry line starts a style, and each body line is split by Fields and stored in
 * the newest style by ReadBodyLine. Fields have no names, so writer and reader must agree on their
 * position and number. One record that fails drops the whole result.
 */
#include "hostapi/styles/SpcStyleFile.h"

#include "hostapi/platform/SafeFiles.h"
#include "hostapi/styles/StyleServices.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// A raw tab or line break inside a value would be taken for a separator when read. The backslash
// is doubled so that Unescape can tell a real one before 't' from an escaped tab.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        // Only t, n and r stand for something else; any other character after a backslash yields
        // itself, which is how a doubled backslash becomes one.
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// Writes one body line.
class Record {
public:
    explicit Record(const char* tag) { out_ << ' ' << tag; }
    template <class T> Record& operator<<(const T& value) {
        // The unary plus promotes byte-sized values to int, so that a flags value of 65 is written
        // as 65 and not as the letter A.
        out_ << '\t' << +value;
        return *this;
    }
    Record& operator<<(const std::string& text) {
        out_ << '\t' << Escape(text);
        return *this;
    }
    Record& operator<<(double value) {
        // 17 significant digits bring a double back unchanged. A float would match the template
        // instead, which sets no precision, so callers convert to double first.
        out_.precision(17);
        out_ << '\t' << value;
        return *this;
    }
    std::string Line() const { return out_.str() + '\n'; }

private:
    std::ostringstream out_;
};

// The fields of one body line.
class Fields {
public:
    // Splits before unescaping, so an escaped tab stays inside its field. Position 1 skips the
    // blank; the line must not be empty, or substr throws. A line without tabs gives the tag alone
    // and a Count of 0.
    explicit Fields(const std::string& line) {
        std::size_t start = 1;
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            fields_.push_back(Unescape(line.substr(start, tab - start)));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
    }
    const std::string& Tag() const { return fields_[0]; }
    std::size_t Count() const { return fields_.size() - 1; }
    const std::string& Text(std::size_t i) const { return fields_[i + 1]; }
    // A number is the whole field, within what its place holds: else the record does not read
    // (Bad), rather than be stored cut or wrapped.
    long Int(std::size_t i, long lo = 0, long hi = 255) const {
        const std::string& t = fields_[i + 1];
        long v = 0;
        const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v);
        // from_chars takes neither leading blanks nor a plus sign, and an empty field is an error.
        // With the default range 255 reads, while 256, -1 and 12x give 0 and set the flag.
        if (error != std::errc() || end != t.data() + t.size() || v < lo || v > hi) bad_ = true, v = 0;
        return v;
    }
    double Real(std::size_t i, double limit = DBL_MAX) const {
        const std::string& t = fields_[i + 1];
        double v = 0;
        const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v);
        // from_chars also accepts inf and nan, hence the finite test. A limit of FLT_MAX keeps a
        // later cast to float in range.
        if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(v) || std::fabs(v) > limit)
            bad_ = true, v = 0;
        return v;
    }
    bool Bad() const { return bad_; }

private:
    std::vector<std::string> fields_;
    mutable bool bad_ = false;
};

constexpr long Word = 65535, Whole = INT_MAX, Unsigned = UINT_MAX;

void WriteColumn(std::string& out, const char* tag, const SpcStyleColumn& c) {
    out += (Record(tag) << c.name << c.type << c.number << c.valueType << c.flags << c.link << c.attrLibrary
                        << c.keys[0] << c.keys[1] << c.keys[2] << c.minimum << c.maximum << double(c.width))
               .Line();
}

// The field count is settled before any field is read. A number out of range still adds the column
// and returns true; ReadSpcStyles finds it through Bad.
bool ReadColumn(const Fields& f, PArray<SpcStyleColumn>& into) {
    // Libraries written before columns had a width end with the maximum.
    if (f.Count() != 12 && f.Count() != 13) return false;
    auto* c = new SpcStyleColumn(f.Text(0).c_str(), int(f.Int(1)), int(f.Int(2, INT16_MIN, INT16_MAX)),
                                 int(f.Int(3)));
    c->flags = std::uint8_t(f.Int(4));
    c->link = unsigned(f.Int(5, 0, Unsigned));
    c->attrLibrary = f.Text(6);
    for (int k = 0; k < 3; ++k) c->keys[k] = int(f.Int(7 + std::size_t(k), -Whole, Whole));
    c->minimum = f.Real(10);
    c->maximum = f.Real(11);
    // Widths out of range are pulled in, not refused: 1500 becomes 1000 and -3 becomes 0. A
    // 12-field record leaves the width the constructor gave.
    if (f.Count() == 13) c->width = float(std::clamp(f.Real(12), 0.0, 1000.0));
    into.Add(c);
    return true;
}

void WriteFont(std::string& out, const char* which, const TeTsMod& font) {
    out += (Record("font") << std::string(which) << font.flags << double(font.size1) << double(font.size2)
                           << font.fontName << font.colour)
               .Line();
}

// The order of records matters to the reader: a section's columns follow its record, subsections
// follow their tsection, and sections come before the tuning sections, whose numbers are checked
// against them.
std::string StyleBody(const SpcStyle& s) {
    std::string out;
    const DataSheetFormat& f = s.format;
    out += (Record("style") << s.firstLibrary << s.firstLayout << s.nextLibrary << s.nextLayout << f.userDefined
                            << f.orientation << f.format << f.multiplier << double(f.width) << double(f.height) << s.kind)
               .Line();
    for (uint32_t i = 0; i < s.columns.count; ++i) WriteColumn(out, "column", *s.columns[i]);
    for (uint32_t i = 0; i < s.addColumns.count; ++i) WriteColumn(out, "addcolumn", *s.addColumns[i]);
    for (uint32_t i = 0; i < s.sections.count; ++i) {
        const SpcStyleSection& section = *s.sections[i];
        out += (Record("section") << section.name << section.number << section.sortColumn << section.sortType
                                  << section.fillingMode)
                   .Line();
        for (uint32_t j = 0; j < section.columns.count; ++j) WriteColumn(out, "scolumn", *section.columns[j]);
        for (uint32_t j = 0; j < section.addColumns.count; ++j) WriteColumn(out, "saddcolumn", *section.addColumns[j]);
    }
    const SpcTuningStyle& t = s.tuning;
    out += (Record("tuning") << t.options[0] << t.options[1] << t.options[2] << t.executions << t.textsFile
                             << t.startPosition)
               .Line();
    WriteFont(out, "object", t.objectFont);
    WriteFont(out, "first", t.SectionTextStyle(1, true));
    WriteFont(out, "next", t.SectionTextStyle(1, false));
    for (uint32_t i = 0; i < t.sections.count; ++i) {
        const SpcTuningSection& section = *t.sections[i];
        out += (Record("tsection") << section.flags << section.reserveLines << section.number).Line();
        for (uint32_t j = 0; j < section.subsections.count; ++j)
            out += (Record("subsection") << section.subsections[j]->name << section.subsections[j]->number).Line();
    }
    return out;
}

// One body line into the style; false when it does not parse.
bool ReadBodyLine(const Fields& f, SpcStyle& s) {
    const std::string& tag = f.Tag();
    if (tag == "style" && f.Count() == 11) {
        s.firstLibrary = f.Text(0), s.firstLayout = f.Real(1), s.nextLibrary = f.Text(2), s.nextLayout = f.Real(3);
        // Fields 4 to 9 as StyleBody writes them. The braces pass them by position, so the order
        // must also match DataSheetFormat; the two flags accept only 0 or 1.
        s.format = {f.Int(4, 0, 1) != 0,          f.Int(5, 0, 1) != 0,       int(f.Int(6, -Whole, Whole)),
                    int(f.Int(7, -Whole, Whole)), float(f.Real(8, FLT_MAX)), float(f.Real(9, FLT_MAX))};
        s.kind = std::uint8_t(f.Int(10));
        return true;
    }
    if (tag == "column") return ReadColumn(f, s.columns);
    if (tag == "addcolumn") return ReadColumn(f, s.addColumns);
    if (tag == "section" && f.Count() == 5) {
        auto* section = new SpcStyleSection(f.Text(0).c_str(), unsigned(f.Int(1, 0, Word)));
        section->sortColumn = std::uint32_t(f.Int(2, 0, Unsigned));
        section->sortType = std::uint8_t(f.Int(3));
        section->fillingMode = std::uint8_t(f.Int(4));
        uint32_t index = 0;
        // When AddSorted turns the section down it is still owned here and must be freed.
        if (s.sections.AddSorted(section, index)) return true;
        delete section;
        return false;
    }
    // Section columns go to the last section in the array, not to one found by number. That is the
    // section just read as long as the records come in the array's own order, as StyleBody writes
    // them.
    SpcStyleSection* lastSection = s.sections.count ? s.sections[s.sections.count - 1] : nullptr;
    if (tag == "scolumn") return lastSection && ReadColumn(f, lastSection->columns);
    if (tag == "saddcolumn") return lastSection && ReadColumn(f, lastSection->addColumns);
    SpcTuningStyle& t = s.tuning;
    if (tag == "tuning" && f.Count() == 6) {
        for (int i = 0; i < 3; ++i) t.options[i] = std::uint8_t(f.Int(std::size_t(i)));
        t.executions = std::uint8_t(f.Int(3)), t.textsFile = f.Text(4);
        t.startPosition = std::int16_t(f.Int(5, INT16_MIN, INT16_MAX));
        return true;
    }
    if (tag == "font" && f.Count() == 6) {
        const std::string& which = f.Text(0);
        if (which != "object" && which != "first" && which != "next") return false;
        TeTsMod& font = which == "object" ? t.objectFont : t.SectionTextStyle(1, which == "first");
        font.flags = std::uint8_t(f.Int(1));
        font.size1 = float(f.Real(2, FLT_MAX)), font.size2 = float(f.Real(3, FLT_MAX));
        font.fontName = f.Text(4), font.colour = std::uint32_t(f.Int(5, 0, Unsigned));
        return true;
    }
    if (tag == "tsection" && f.Count() == 3) {
        // The tuning of a section the style lacks pairs with none of its sections.
        const auto number = unsigned(f.Int(2, 0, Word));
        // The check covers the sections read so far. A style without sections accepts any number;
        // one with sections 1 and 2 refuses a tuning section 3.
        if (s.sections.count && !s.GetSpcStyleSection(number)) return false;
        auto* section = new SpcTuningSection(number);
        section->flags = std::uint8_t(f.Int(0)), section->reserveLines = std::uint8_t(f.Int(1));
        uint32_t index = 0;
        if (t.sections.AddSorted(section, index)) return true;
        delete section;
        return false;
    }
    SpcTuningSection* lastTuning = t.sections.count ? t.sections[t.sections.count - 1] : nullptr;
    if (tag == "subsection" && f.Count() == 2 && lastTuning) {
        lastTuning->subsections.Add(
            new SpcStyleSubSection(f.Text(0).c_str(), std::uint16_t(f.Int(1, 0, Word))));
        return true;
    }
    // An unknown tag, or a subsection with no tsection before it, ends here, and ReadSpcStyles
    // then refuses the library.
    return false;
}

} // namespace

// The list stays empty on failure. Only a damaged library sets the error text: a missing file or
// another kind returns false without touching it, and WsCatalogListBox::Load relies on that
// difference.
bool ReadSpcStyles(const std::string& file, std::vector<std::unique_ptr<SpcStyle>>& styles,
                   std::string* error) {
    styles.clear();
    std::ifstream in(PendingFile(file), std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != LayoutLibraryKind) return false;
    // A library that does not read whole would be written back without what it lost.
    const auto refuse = [&](int at, const std::string& why) {
        if (error) *error = "line " + std::to_string(at) + ": " + why;
        styles.clear();
        return false;
    };
    for (int at = 2; std::getline(in, line); ++at) {
        // getline meets the end of the file here only when the last line has no line break. Such a
        // line may still look valid, as 123 cut to 12 would, so it is refused unparsed.
        if (in.eof()) return refuse(at, "the file ends inside this line (cut off?)");
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == ' ') {
            const Fields fields(line);
            if (styles.empty() || !ReadBodyLine(fields, *styles.back()) || fields.Bad())
                return refuse(at, "the '" + fields.Tag() + "' record does not read");
            continue;
        }
        const std::size_t bar = line.find('|');
        char* end = nullptr;
        // The number must fill everything before the first bar: 12|Frame reads, 12a|Frame does
        // not. Later bars belong to the name.
        const double number = std::strtod(line.c_str(), &end);
        if (bar == std::string::npos || end != line.c_str() + bar)
            return refuse(at, "no style's NUMBER|NAME");
        auto style = std::make_unique<SpcStyle>();
        style->number = number;
        style->name = line.substr(bar + 1);
        styles.push_back(std::move(style));
    }
    return true;
}

// Reads the entire library on each call. With duplicate numbers the first in the file wins; the
// exact comparison relies on numbers being written with 17 digits.
std::unique_ptr<SpcStyle> FindSpcStyle(const std::string& library, double number) {
    std::vector<std::unique_ptr<SpcStyle>> styles;
    if (!ReadSpcStyles(library, styles)) return nullptr;
    for (auto& style : styles)
        if (style->number == number) return std::move(style);
    return nullptr;
}

bool WriteSpcStyles(const std::string& file, const std::vector<std::unique_ptr<SpcStyle>>& styles,
                    std::string* error) {
    std::ostringstream out;
    out << LayoutLibraryKind << '\n';
    for (const auto& style : styles) {
        std::ostringstream number;
        number.precision(17);
        number << style->number;
        // The name is not escaped, since ReadStyleLibrary reads entry lines too and undoes no
        // escapes. A line break would split the entry, so it becomes a blank.
        std::string name = style->name;
        std::replace(name.begin(), name.end(), '\r', ' ');
        std::replace(name.begin(), name.end(), '\n', ' ');
        out << number.str() << '|' << name << '\n' << StyleBody(*style);
    }
    std::string why;
    const bool written = SaveFileWhole(file, out.str(), why);
    if (error) *error = why;
    return written;
}
