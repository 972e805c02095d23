#pragma once

// The host's style-library services that the parts-list style dialogs call: style-library files,
// the title-block link attributes, the attribute-library choice, shortened paths and upper case of
// the national letters.
//
// A style-library file is text: its first line names the library kind, every further line is one
// entry "number|name" (the number a decimal, the name the entry's text). In a library of sheet
// layouts an entry may go on with "|stamp=N", the title block the layout carries, and a title block
// is a line "stamp N|name|codes" whose codes (blank-separated integers) are the cells of its
// parts-list table.
#include <functional>
#include <string>
#include <vector>

class TWindow;

// The kind of library that holds sheet layouts and parts-list styles.
constexpr const char* LayoutLibraryKind = "layout user style library";

struct StyleFileEntry {
    double number;
    std::string name;
    int stamp = -1; // the title block of a layout, -1 for none
};

// A title block: its number and the cell codes of its parts-list table (none: it has no table).
struct TeStamp {
    int number;
    std::string name;
    std::vector<int> codes;

    int GetNumTableForSpc() const { return codes.empty() ? -1 : 0; }
};

// The title blocks of a library of that kind; false when the file is missing or of another kind.
bool ReadStampDefinitions(const std::string& file, const char* kind, std::vector<TeStamp>& stamps);

// The entries of a library of that kind; false when the file is missing or of another kind.
bool ReadStyleLibrary(const std::string& file, const char* kind, std::vector<StyleFileEntry>& entries);
// Writes a library of that kind with these entries.
bool WriteStyleLibrary(const std::string& file, const char* kind, const std::vector<StyleFileEntry>& entries,
                       std::string* error = nullptr);

// The i-th title-block link attribute as "name|code", "" after the last.
std::string GetStampLinkAttribute(int i);
// The host's list of title-block link attributes (the host program or a test sets it).
void SetStampLinkAttributes(std::vector<std::string> attributes);

// Document types of the host's file choices.
constexpr int StyleLibraryFileType = 31;
constexpr int PredefinedTextsFileType = 33;
constexpr int AttributeLibraryFileType = 1000;

// The host's file choices: an attribute-type library, a file of a document type, a style library.
// The chosen file, "" when the user cancels.
std::string FindLibAttr(const std::string& current, TWindow* parent);
std::string SelectFileName(int documentType, const std::string& current, TWindow* parent);
// Who answers the file choices (none: they are cancelled).
void SetFileChooser(std::function<std::string(int documentType, const std::string& current)> chooser);

struct TeTsMod;
// The host's font dialog on a text style; true (the style changed) for OK.
bool ExecFontStyleDlg(TWindow* parent, TeTsMod& style);
// Who answers the font dialog (none: it is cancelled).
void SetFontStyleAnswerer(std::function<bool(TeTsMod& style)> answerer);

struct DataSheetFormat;
// Width and height in millimetres of a standard sheet: A<format>, the short side times the
// multiplier, turned by the orientation.
void StandardFormatSize(int format, int multiplier, bool landscape, int& width, int& height);
// The host's sheet set-up dialog on a format; true for OK.
bool SheetSetupDlg(DataSheetFormat& format, bool, TWindow* parent);
// Who answers the sheet set-up dialog (none: it is cancelled).
void SetSheetSetupAnswerer(std::function<bool(DataSheetFormat& format)> answerer);

// A path cut to about width characters: its root, "...", and as many last components as fit.
std::string CompressPath(const std::string& path, std::size_t width = 40);
// Upper case of CP1251 text, Russian letters included.
std::string NationalToUpper(std::string text);

// The host's own messages about styles.
enum class StyleHostText { NoAttributeLibrary, LayoutNotInLibrary };
void StyleHostMessage(StyleHostText text, const char* argument);
