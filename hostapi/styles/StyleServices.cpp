/*
 * Reads and writes style libraries as lists of entries and serves the style dialogs with sheet
 * sizes, shortened paths, upper case and messages. ReadLibraryLines checks the kind line for both
 * readers, which pass over lines that do not fit without an error. Choosing files, fonts and sheet
 * set-ups is left to functions installed through the Set calls and kept in static slots; until one
 * is installed, its request counts as unanswered.
 */
#include "hostapi/styles/StyleServices.h"

#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/SafeFiles.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

std::vector<std::string>& StampLinks() {
    static std::vector<std::string> links{"Обозначение|2", "Наименование|1", "Масса|3", "Масштаб|6", "Материал|5"};
    return links;
}

// Holds an empty function until SetFileChooser is called, so it must be tested before use.
std::function<std::string(int, const std::string&)>& Chooser() {
    static std::function<std::string(int, const std::string&)> chooser;
    return chooser;
}

std::function<bool(DataSheetFormat&)>& SheetAnswerer() {
    static std::function<bool(DataSheetFormat&)> answerer;
    return answerer;
}

std::function<bool(TeTsMod&)>& FontAnswerer() {
    static std::function<bool(TeTsMod&)> answerer;
    return answerer;
}

void StripLineEnd(std::string& line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
}

} // namespace

// The lines after the kind line; false when the file is missing or of another kind.
bool ReadLibraryLines(const std::string& file, const char* kind, std::vector<std::string>& lines) {
    // The list stays empty on failure. A last line without a line break is accepted here.
    lines.clear();
    std::ifstream in(PendingFile(file), std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return false;
    StripLineEnd(line);
    if (line != kind) return false;
    while (std::getline(in, line)) {
        StripLineEnd(line);
        lines.push_back(line);
    }
    return true;
}

bool ReadStyleLibrary(const std::string& file, const char* kind, std::vector<StyleFileEntry>& entries) {
    entries.clear();
    std::vector<std::string> lines;
    if (!ReadLibraryLines(file, kind, lines)) return false;
    for (const std::string& line : lines) {
        const std::size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        char* end = nullptr;
        const double number = std::strtod(line.c_str(), &end);
        // This also drops a style's body lines that contain a bar: they begin with a tag, where
        // strtod finds no number and so does not reach the bar.
        if (end != line.c_str() + bar) continue;
        StyleFileEntry entry{number, line.substr(bar + 1)};
        // The last mark counts, and 7 is its length: 3|Sheet|stamp=12 gives the name Sheet and
        // stamp 12. The number must be read before resize cuts it off.
        const std::size_t stamp = entry.name.rfind("|stamp=");
        if (stamp != std::string::npos) {
            entry.stamp = std::atoi(entry.name.c_str() + stamp + 7);
            entry.name.resize(stamp);
        }
        entries.push_back(entry);
    }
    return true;
}

bool ReadStampDefinitions(const std::string& file, const char* kind, std::vector<TeStamp>& stamps) {
    stamps.clear();
    std::vector<std::string> lines;
    if (!ReadLibraryLines(file, kind, lines)) return false;
    for (const std::string& line : lines) {
        if (line.compare(0, 6, "stamp ") != 0) continue;
        const std::size_t first = line.find('|');
        const std::size_t second = first == std::string::npos ? first : line.find('|', first + 1);
        if (second == std::string::npos) continue;
        // The line stamp 4|Title|10 20 gives number 4, name Title and codes 10 and 20; the codes
        // end at the first text that is no number.
        TeStamp stamp{std::atoi(line.c_str() + 6), line.substr(first + 1, second - first - 1), {}};
        std::istringstream codes(line.substr(second + 1));
        for (int code; codes >> code;) stamp.codes.push_back(code);
        stamps.push_back(stamp);
    }
    return true;
}

bool WriteStyleLibrary(const std::string& file, const char* kind, const std::vector<StyleFileEntry>& entries,
                       std::string* error) {
    // Writes entry lines only: a library whose styles have bodies must go through WriteSpcStyles,
    // or the bodies are lost.
    std::ostringstream out;
    out << kind << '\n';
    for (const StyleFileEntry& entry : entries) {
        out << entry.number << '|' << entry.name;
        if (entry.stamp >= 0) out << "|stamp=" << entry.stamp;
        out << '\n';
    }
    std::string why;
    const bool written = SaveFileWhole(file, out.str(), why);
    if (error) *error = why;
    return written;
}

std::string GetStampLinkAttribute(int i) {
    const auto& links = StampLinks();
    return i >= 0 && std::size_t(i) < links.size() ? links[std::size_t(i)] : std::string();
}

void SetStampLinkAttributes(std::vector<std::string> attributes) {
    StampLinks() = std::move(attributes);
}

std::string FindLibAttr(const std::string& current, TWindow* parent) {
    return SelectFileName(AttributeLibraryFileType, current, parent);
}

std::string SelectFileName(int documentType, const std::string& current, TWindow*) {
    // Empty both when no chooser is installed and when the chooser returns nothing; CmLibrary
    // takes either as no choice.
    return Chooser() ? Chooser()(documentType, current) : std::string();
}

void SetFileChooser(std::function<std::string(int, const std::string&)> chooser) {
    Chooser() = std::move(chooser);
}

bool ExecFontStyleDlg(TWindow*, TeTsMod& style) {
    return FontAnswerer() && FontAnswerer()(style);
}

void SetFontStyleAnswerer(std::function<bool(TeTsMod&)> answerer) {
    FontAnswerer() = std::move(answerer);
}

void StandardFormatSize(int format, int multiplier, bool landscape, int& width, int& height) {
    // A0 is 841 x 1189 mm; each next format halves the long side.
    int shortSide = 841, longSide = 1189;
    // Format 4 passes through 594x841, 420x594 and 297x420 to 210x297, halves rounded down. A
    // negative format gives A0, and one above 10 counts as 10.
    for (int i = 0; i < format && i < 10; ++i) {
        const int half = longSide / 2;
        longSide = shortSide;
        shortSide = half;
    }
    // A multiple joins sheets along their long sides, so the short side is multiplied: format 4
    // with multiplier 3 is 297x630, or 630x297 in landscape.
    width = multiplier > 1 ? longSide : shortSide;
    height = multiplier > 1 ? shortSide * multiplier : longSide;
    if (landscape) std::swap(width, height);
}

bool SheetSetupDlg(DataSheetFormat& format, bool, TWindow*) {
    return SheetAnswerer() && SheetAnswerer()(format);
}

void SetSheetSetupAnswerer(std::function<bool(DataSheetFormat&)> answerer) {
    SheetAnswerer() = std::move(answerer);
}

std::string CompressPath(const std::string& path, std::size_t width) {
    if (path.size() <= width) return path;
    const std::size_t rootEnd = path.find_first_of("/\\", path.find_first_not_of("/\\"));
    if (rootEnd == std::string::npos) return path;
    const std::string root = path.substr(0, rootEnd + 1) + "...";
    std::size_t tail = path.find_last_of("/\\");
    // Take further components from the end while they fit.
    for (std::size_t next = tail; next != std::string::npos && next > rootEnd;) {
        // With C:\work\styles\lib\a.sty and width 20 the tail grows to \lib\a.sty, 16 characters
        // with the root, as adding \styles would make 23. The last component is kept even when it
        // does not fit, so the result can exceed the width.
        if (root.size() + path.size() - next > width) break;
        tail = next;
        next = next == 0 ? std::string::npos : path.find_last_of("/\\", next - 1);
    }
    return tail <= rootEnd ? path : root + path.substr(tail);
}

std::string NationalToUpper(std::string text) {
    for (char& c : text) {
        // The text is taken as Windows-1251, one byte per letter. Where char is signed, Cyrillic
        // bytes are negative and would miss the ranges below without this cast.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 'a' && b <= 'z')
            c = char(b - 32);
        else if (b >= 0xE0)
            c = char(b - 32); // а..я -> А..Я
        else if (b == 0xB8)
            c = char(0xA8); // ё -> Ё
    }
    return text;
}

void StyleHostMessage(StyleHostText text, const char* argument) {
    // Any value other than NoAttributeLibrary gets the second text; a null argument adds nothing.
    const std::string body = text == StyleHostText::NoAttributeLibrary
                                 ? "Не задана библиотека типов атрибутов колонки\n"
                                 : "Оформление не найдено в библиотеке\n";
    SysMessageBox((body + (argument ? argument : "")).c_str(), "", MB_OK | MB_ICONEXCLAMATION);
}
