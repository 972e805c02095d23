#pragma once

// Documents the preview reads from files, and the checks every record passes before it is shown:
// empty documents are dropped and named together, documents that would need more than the
// page-count limit of sheets are scaled down to it or dropped, as the user answers.
#include "pagescope/DocChars.h"
#include "shared/containers/SArray.h"

#include <memory>
#include <string>
#include <vector>

namespace preview {

// The document of a file, null when it cannot be read or is of no type the preview shows.
std::unique_ptr<VelmarDocument> ReadPreviewDocument(const std::string& name);
// The host's open-file dialog for documents to preview, showing each document's picture as the
// user points at it: host file filter 0, the default extension of file type 4. False when cancelled.
bool SelectPreviewFiles(std::vector<std::string>& names);
// A document chosen in that dialog; a name of no document type, or one that cannot be read, is
// withdrawn from the names the dialog handed out, and null comes back.
std::unique_ptr<VelmarDocument> ReadChosenDocument(const std::string& name);
// The extent of the whole document, with the layout's output filter for drawings.
MbRect DocumentBounds(const VelmarDocument& doc, const GrFilter* filter);

// Message 7318 for a document too large for the page: true when the user lets it be scaled to
// the limit.
bool AskScaleLimit(const char* name, double pageW, double pageH, double limit);
// The largest scale that keeps a w x h extent within the page-count limit, or 0 when the extent
// fits at scale 1.
double PageCountLimit(double w, double h, double pageW, double pageH);
// Message 7305 naming the empty documents, each on its own line, in the order given.
void ReportEmptyDocuments(const std::vector<std::string>& names);

} // namespace preview
