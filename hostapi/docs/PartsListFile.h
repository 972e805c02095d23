#pragma once

// The parts-list statements of the document format: the lines, style and linked documents of a
// parts-list document, and the parts-list descriptions of drawings and 3D models.
#include "hostapi/docs/LineWords.h"
#include "hostapi/docs/VelmarDocument.h"

#include <unordered_set>

enum class PartsListStatement { Other, Done, Failed };

// The numbers one document's reading has met so far, so that a number given twice is found
// without a walk over the lines before it.
class PartsListNumbers {
public:
    // False when the number is taken already among the description's objects or comments (those
    // of a block, when given, for a parts list's blocks number their lines each on its own).
    bool TakeLine(const void* description, double number, bool comment, int block);
    // False when a title-block link of that key was given already.
    bool TakeLinker(double key) { return linkers_.insert(key + 0.0).second; }

private:
    struct Line {
        const void* description;
        double number;
        bool comment;
        int block;
        bool operator==(const Line& other) const {
            return description == other.description && number == other.number && comment == other.comment &&
                   block == other.block;
        }
    };
    struct LineHash {
        std::size_t operator()(const Line& l) const;
    };
    std::unordered_set<Line, LineHash> lines_;
    std::unordered_set<double> linkers_;
};

// Takes one statement into the document; Other when it is no parts-list statement.
PartsListStatement ParsePartsListStatement(VelmarDocument& doc, const std::vector<LineWord>& words,
                                           std::string& error, PartsListNumbers& numbers);
// The document's parts-list statements; file names that lie in the folder of path (when given)
// are written relative to it.
std::string FormatPartsLists(const VelmarDocument& doc, const std::string& path);
// File names read relative to the document's folder become full names.
void ResolvePartsListNames(VelmarDocument& doc, const std::string& path);
// A title block's 'stamp' statements.
std::string FormatTitleBlock(const TitleBlock& block);
// A file name as the document at path names it: relative when it lies in that document's folder.
std::string RelativeName(const std::string& name, const std::string& path);
