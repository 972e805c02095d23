#pragma once

// The host's style-library services that the parts-list style dialogs call: style-library files,
// the title-block link attributes, the attribute-library choice, shortened paths and upper case of
// the national letters.
//
// A style-library file is text: its first line names the library kind, every further line is one
// entry "number|name" (the number a decimal, the name the entry's text).
#include <functional>
#include <string>
#include <vector>

class TWindow;

// The kind of library that holds sheet layouts and parts-list styles.
constexpr const char* LayoutLibraryKind = "layout user style library";

struct StyleFileEntry {
    double number;
    std::string name;
};

// The entries of a library of that kind; false when the file is missing or of another kind.
bool ReadStyleLibrary(const std::string& file, const char* kind, std::vector<StyleFileEntry>& entries);
// Writes a library of that kind with these entries.
bool WriteStyleLibrary(const std::string& file, const char* kind, const std::vector<StyleFileEntry>& entries);

// The i-th title-block link attribute as "name|code", "" after the last.
std::string GetStampLinkAttribute(int i);
// The host's list of title-block link attributes (the host program or a test sets it).
void SetStampLinkAttributes(std::vector<std::string> attributes);

// The host's choice of an attribute-type library: the chosen file, "" when the user cancels.
std::string FindLibAttr(const std::string& current, TWindow* parent);
// Who answers that choice (none: it is cancelled).
void SetAttributeLibraryChooser(std::function<std::string(const std::string& current)> chooser);

// A path cut to about width characters: its root, "...", and as many last components as fit.
std::string CompressPath(const std::string& path, std::size_t width = 40);
// Upper case of CP1251 text, Russian letters included.
std::string NationalToUpper(std::string text);

// The host's own messages about styles.
enum class StyleHostText { NoAttributeLibrary, LayoutNotInLibrary };
void StyleHostMessage(StyleHostText text, const char* argument);
