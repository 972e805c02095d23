#pragma once

// The parts-list statements of the document format: the lines, style and linked documents of a
// parts-list document, and the parts-list descriptions of drawings and 3D models.
#include "hostapi/docs/LineWords.h"
#include "hostapi/docs/VelmarDocument.h"

enum class PartsListStatement { Other, Done, Failed };

// Takes one statement into the document; Other when it is no parts-list statement.
PartsListStatement ParsePartsListStatement(VelmarDocument& doc, const std::vector<LineWord>& words, std::string& error);
// The document's parts-list statements; file names that lie in the folder of path (when given)
// are written relative to it.
std::string FormatPartsLists(const VelmarDocument& doc, const std::string& path);
// File names read relative to the document's folder become full names.
void ResolvePartsListNames(VelmarDocument& doc, const std::string& path);
// A title block's 'stamp' statements.
std::string FormatTitleBlock(const TitleBlock& block);
// A file name as the document at path names it: relative when it lies in that document's folder.
std::string RelativeName(const std::string& name, const std::string& path);
