#pragma once

// The host's document libraries: one file holding named elements, each a document in the text
// format, under a root name that says what the library holds ("Fragments library", "3D
// Velmar-Documents library"). An element is named by the library's path, a vertical bar and the
// element's name. The format is in DocumentFormat.md.
#include "hostapi/docs/Catalog.h"

#include <string>
#include <utility>
#include <vector>

class DocumentLibrary {
public:
    std::string root;                                           // CP1251
    std::vector<std::pair<std::string, std::string>> elements; // name (CP1251), document text

    // False with the reason when the file is no library.
    bool Read(const std::string& path, std::string& error);
    // The document text of an element, null when the library has none of that name.
    const std::string* Find(const std::string& element) const;
};

// Splits "container|element" at its first vertical bar; false when there is none.
bool DivideString(const char* name, std::string& container, std::string& element);
// The root name of a library file (delete[] by the caller); null when the file is no library.
char* GetRootName(const char* container);
// A library element as a catalogue of one entry (delete by the caller), with the library's path as
// the main file of what is read from it and the read-write mode to read it in; null when the
// library or the element cannot be had.
Catalog* CreateCatalogFromFileForLibrary(const char* container, const char* element, std::string& mainFile,
                                         bool forWriting, int& mode, bool quiet);

// The file that documents read from a catalogue belong to.
class OpSmartFileName {
public:
    static void SetMainFileName(const char* name);
    static const std::string& MainFileName();
};

// The read-write mode documents are read in; libraries are read-only (1), files read-write (0).
struct DataBank {
    static int normalReadWriteMode;
};
