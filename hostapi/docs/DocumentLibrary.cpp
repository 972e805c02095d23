/*
 * Parses a library file line by line into a root name and a list of named document texts, and
 * serves single elements from it. Read has to succeed before Find has anything to search. The free
 * functions each read the whole file again into a local DocumentLibrary, so nothing is cached
 * between calls. DivideString yields the two names that CreateCatalogFromFileForLibrary expects.
 * The main file name is state shared by the whole process: creating a catalogue only returns the
 * path and does not set it.
 */
#include "hostapi/docs/DocumentLibrary.h"

#include "hostapi/docs/LineWords.h"

#include <cstring>
#include <fstream>

namespace {

constexpr std::size_t MaxElements = 10000;
constexpr std::size_t MaxLibrarySize = std::size_t(64) << 20;
constexpr int ReadOnlyMode = 1;

std::string mainFileName;

// A statement of one quoted text: its text, false when the line is not that.
bool Named(const std::vector<LineWord>& w, const char* keyword, std::string& text) {
    // The keyword must stand unquoted and the name quoted, so 'root Parts' and '"root" "Parts"'
    // are both refused.
    if (w.size() != 2 || w[0].quoted || w[0].text != keyword || !w[1].quoted) return false;
    text = DocUtf8ToCp1251(w[1].text);
    return true;
}

} // namespace

int DataBank::normalReadWriteMode = 0;

bool DocumentLibrary::Read(const std::string& path, std::string& error) {
    root.clear();
    elements.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::string line;
    std::size_t read = 0, number = 0;
    bool inElement = false;
    // Every failure drops the elements read so far, so a false result never leaves a partly filled
    // list.
    const auto fail = [&](const std::string& reason) {
        error = path + ":" + std::to_string(number) + ": " + reason;
        elements.clear();
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // The added 1 stands for the newline that getline removes.
        read += line.size() + 1;
        if (read > MaxLibrarySize) return fail("the library is too large");
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<LineWord> w;
        std::string why;
        // A failed split is not yet an error, because a line of document text need not follow the
        // library's word rules.
        const bool split = SplitLineWords(line, w, why);
        // Inside an element every line but its end belongs to the element's document.
        if (inElement) {
            // Only a lone unquoted 'end' closes the element; '"end"' or 'end x' is stored as
            // document text.
            if (split && w.size() == 1 && !w[0].quoted && w[0].text == "end") inElement = false;
            else elements.back().second += line + "\n";
            continue;
        }
        if (!split) return fail(why);
        if (number == 1) {
            if (w.size() != 2 || w[0].text != "velmar-library" || w[1].text != "1")
                return fail("a library starts with 'velmar-library 1'");
            continue;
        }
        if (w.empty()) continue;
        std::string name;
        if (Named(w, "root", name)) {
            root = name;
        } else if (Named(w, "element", name)) {
            if (name.empty()) return fail("an element needs a name");
            if (Find(name)) return fail("the element is given twice");
            if (elements.size() >= MaxElements) return fail("too many elements");
            elements.emplace_back(name, std::string());
            inElement = true;
        } else {
            return fail("expected 'root \"NAME\"' or 'element \"NAME\"'");
        }
    }
    if (number == 0) return fail("the file is empty");
    if (inElement) return fail("the last element has no 'end'");
    if (root.empty()) return fail("the library has no root name");
    return true;
}

const std::string* DocumentLibrary::Find(const std::string& element) const {
    // The pointer leads into elements, so it is valid only until that list changes or the library
    // is destroyed.
    for (const auto& [name, text] : elements)
        if (name == element) return &text;
    return nullptr;
}

bool DivideString(const char* name, std::string& container, std::string& element) {
    const char* bar = name ? std::strchr(name, '|') : nullptr;
    if (!bar) return false;
    // Later bars stay in the element name: "a|b|c" gives "a" and "b|c".
    container.assign(name, bar);
    element.assign(bar + 1);
    return true;
}

char* GetRootName(const char* container) {
    DocumentLibrary library;
    std::string error;
    if (!container || !library.Read(container, error)) return nullptr;
    char* root = new char[library.root.size() + 1];
    std::memcpy(root, library.root.c_str(), library.root.size() + 1);
    return root;
}

Catalog* CreateCatalogFromFileForLibrary(const char* container, const char* element, std::string& mainFile, bool,
                                         int& mode, bool) {
    DocumentLibrary library;
    std::string error;
    if (!container || !element || !library.Read(container, error)) return nullptr;
    const std::string* text = library.Find(element);
    if (!text) return nullptr;
    auto* catalog = new Catalog;
    catalog->items.push_back({0, *text});
    // Both outputs are set only on success; on a null result they keep the caller's values.
    mainFile = container;
    mode = ReadOnlyMode;
    return catalog;
}

void OpSmartFileName::SetMainFileName(const char* name) {
    mainFileName = name ? name : "";
}

const std::string& OpSmartFileName::MainFileName() {
    return mainFileName;
}
