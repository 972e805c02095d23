#pragma once

// The picture cache of the open-file dialogs: per cache handle a container of at most ten read
// documents, the newest first, so that moving back and forth in a list reads no file twice.
#include "hostapi/docs/VelmarDocument.h"
#include "printout/OpPreviewInfo.h"
#include "shared/containers/PArray.h"
#include "shared/containers/SArray.h"

#include <memory>
#include <string>

struct PreviewDocumentInfo {
    bool drawable = false; // read without errors
    int type = 0;          // document type 1-6
    std::string fileName;
    std::unique_ptr<VelmarDocument> document; // null when the read failed

    // Reads the file again; drawable tells whether it worked.
    void Read();
};

struct PreviewContainerInfo {
    explicit PreviewContainerInfo(int h) : handle(h) {}
    // Gives its handle back.
    ~PreviewContainerInfo();
    PreviewContainerInfo(const PreviewContainerInfo&) = delete;
    PreviewContainerInfo& operator=(const PreviewContainerInfo&) = delete;

    int handle;
    PArray<PreviewDocumentInfo> documents{0, 1, true};
};

// The module's cache: the handles in use, ascending, and every container, in creation order (the
// containers go first at unload, giving their handles back).
struct PreviewCache {
    SSArray<unsigned> handles{0, 1};
    PArray<PreviewContainerInfo> containers{0, 1, true};

    // The smallest positive handle not in use, now in use.
    int NewHandle();
    void FreeHandle(int handle);
    PreviewContainerInfo* Find(int handle) const;
};
PreviewCache& PictureCache();

// An entry for a file of a known document type, read; null for any other file.
std::unique_ptr<PreviewDocumentInfo> MakePreviewEntry(const char* fileName);

extern "C" {
// Draws the picture of a file (cached): the drawable flag of the entry used, 1 when none was.
VELMAR_EXPORT char PREVIEWFILEONOSDIALOG(OpPreviewInfo* request);
// Draws an open document into the request's window and area; always true.
VELMAR_EXPORT bool PREVIEWDOCUMENTONOSDIALOG(OpPreviewInfo* request, VelmarDocument* document, bool pictureMode);
// A one-shot picture of a file into a window: the picture's result, false when nothing was tried.
VELMAR_EXPORT char DrawVelmarDocument(HWND window, char* fileName);
}
