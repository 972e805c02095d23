#pragma once

// velmar render: draws a document's sheets into picture files.
#include <string>

class VelmarDocument;

extern "C" int RunRender(int argc, char** argv);
// Draws one sheet at full size into a .png, .pdf, .emf or .wmf file.
bool RenderDocumentSheet(VelmarDocument& doc, int sheet, const std::string& path, int dpi);
