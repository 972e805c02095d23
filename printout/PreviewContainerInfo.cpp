/*
 * Reads files into documents, keeps them per cache handle and paints them into a window. A request
 * with handle 0 and a name reads the file, makes a container and writes its handle into the
 * request; later requests with that handle find the document again or read a new one into the same
 * container. The paths that yield a picture end in PREVIEWDOCUMENTONOSDIALOG, which does the
 * painting. A container stays until a DropContainer request names its handle, so a one-off caller
 * such as DrawVelmarDocument has to send one.
 */
#include "printout/PreviewContainerInfo.h"

#include "hostapi/docs/DocumentLibrary.h"
#include "hostapi/docs/GrDocumentQuietReader.h"
#include "hostapi/owl/Cursors.h"
#include "hostapi/owl/FileDialog.h"
#include "hostapi/owl/ItChildClient.h"
#include "hostapi/win/Gdi.h"
#include "pagescope/PrView.h"

#include <cstring>

namespace {

constexpr unsigned MaxDocuments = 10;

} // namespace

void PreviewDocumentInfo::Read() {
    std::string container, element, mainFile, error;
    if (!DivideString(fileName.c_str(), container, element)) {
        document = ReadDocument(fileName, error);
        drawable = document != nullptr;
        return;
    }
    // A library element is read through a catalogue of it; a graphic one belongs to its library's
    // file and is read in the library's mode.
    document.reset();
    // Cleared before the early return below, so that an entry whose catalogue cannot be opened
    // ends up with no document and not drawable.
    drawable = false;
    int mode = 0;
    const std::unique_ptr<Catalog> catalog(
        CreateCatalogFromFileForLibrary(container.c_str(), element.c_str(), mainFile, false, mode, true));
    if (!catalog) return;
    GrDocumentQuietReader reader(*catalog, 0);
    document = reader.TakeDocument();
    // A document read with errors is kept while drawable stays false: the picture is still
    // painted, but the caller gets 0.
    drawable = document && !reader.HasError();
    // The main file name and the read-write mode are shared state that outlasts this call; an
    // assembly leaves both as they were.
    if (type == sdt_Drawing || type == sdt_Fragment) {
        OpSmartFileName::SetMainFileName(mainFile.c_str());
        DataBank::normalReadWriteMode = mode;
    }
}

PreviewContainerInfo::~PreviewContainerInfo() {
    PictureCache().FreeHandle(handle);
}

// Walks the ascending list for as long as each handle equals its place, and takes the first gap:
// with 1, 2 and 4 in use it gives 3, with none in use 1. It never gives 0, which in a request
// means that there is no container yet. AddSorted has to keep the order, or the walk would stop
// too early.
int PreviewCache::NewHandle() {
    unsigned h = 1;
    for (unsigned i = 0; i < handles.count && handles[i] == h; ++i) ++h;
    uint32_t at = 0;
    handles.AddSorted(h, at);
    return int(h);
}

void PreviewCache::FreeHandle(int handle) {
    const int32_t at = handles.Find(unsigned(handle));
    if (at >= 0) handles.RemoveAt(uint32_t(at));
}

PreviewContainerInfo* PreviewCache::Find(int handle) const {
    for (uint32_t i = 0; i < containers.count; ++i)
        if (containers[i]->handle == handle) return containers[i];
    return nullptr;
}

std::unique_ptr<PreviewDocumentInfo> MakePreviewEntry(const char* fileName) {
    int type = GetDocType(fileName, false);
    std::string container, element;
    if (type == sdt_None && DivideString(fileName, container, element)) {
        // A library element: its library's root name says what it holds.
        const std::unique_ptr<char[]> root(GetRootName(container.c_str()));
        if (root && std::strcmp(root.get(), "3D Velmar-Documents library") == 0) type = sdt_Assembly;
        else if (root && std::strcmp(root.get(), "Fragments library") == 0) type = sdt_Fragment;
    }
    // A library with another root name still has type none here and gets no entry.
    if (type < sdt_Drawing || type > sdt_Assembly) return nullptr;
    auto entry = std::make_unique<PreviewDocumentInfo>();
    // The type has to be set before Read, which tests it for library elements. A failed read still
    // gives an entry, with drawable false.
    entry->type = type;
    entry->fileName = fileName;
    entry->Read();
    return entry;
}

char PREVIEWFILEONOSDIALOG(OpPreviewInfo* request) {
    if (!request) return 1;
    char result = 1;
    VelmarDocument* document = nullptr;
    PreviewCache& cache = PictureCache();
    const char* name = request->fileName;
    // A handle that is no longer known finds no container; nothing is read or painted then, and
    // the result stays 1.
    if (request->cacheHandle != 0) {
        PreviewContainerInfo* container = cache.Find(request->cacheHandle);
        if (container && request->kind == OpPreviewInfo::DropContainer) {
            cache.containers.RemoveItem(container, DeleteIfOwned);
            return 1;
        }
        if (container && name) {
            PArray<PreviewDocumentInfo>& docs = container->documents;
            int32_t found = -1;
            for (uint32_t i = 0; i < docs.count && found < 0; ++i)
                if (FileNameCompare(docs[i]->fileName.c_str(), name) == 0) found = int32_t(i);
            if (found >= 0 && request->kind == OpPreviewInfo::DropDocument) {
                docs.RemoveAt(uint32_t(found), DeleteIfOwned);
                return 1;
            }
            if (found >= 0) {
                PreviewDocumentInfo* entry = docs[uint32_t(found)];
                // A failed read is tried again each time the file is asked for, while a document
                // once read is reused without looking at the file.
                if (!entry->document) entry->Read();
                result = entry->drawable;
                document = entry->document.get();
            } else if (request->kind != OpPreviewInfo::DropDocument) {
                if (std::unique_ptr<PreviewDocumentInfo> entry = MakePreviewEntry(name)) {
                    result = entry->drawable;
                    document = entry->document.get();
                    // The newest goes to the front and the surplus is deleted from the back. A hit
                    // does not move its entry, so the entry read longest ago goes first, even if
                    // it was shown a moment ago. The borrowed document pointer stays good, since
                    // the entry at index 0 is not the one trimmed.
                    docs.InsertAt(0, entry.release());
                    while (docs.count > MaxDocuments) docs.RemoveAt(docs.count - 1, DeleteIfOwned);
                }
            }
        }
    } else if (name && *name) {
        if (std::unique_ptr<PreviewDocumentInfo> entry = MakePreviewEntry(name)) {
            // The container is made only after the entry, so a file of no known type leaves the
            // request's handle at 0.
            auto* container = new PreviewContainerInfo(cache.NewHandle());
            result = entry->drawable;
            document = entry->document.get();
            container->documents.Add(entry.release());
            cache.containers.Add(container);
            request->cacheHandle = container->handle;
        }
    }
    PREVIEWDOCUMENTONOSDIALOG(request, document, false);
    return result;
}

bool PREVIEWDOCUMENTONOSDIALOG(OpPreviewInfo* request, VelmarDocument* document, bool pictureMode) {
    if (document && request && request->window) {
        PrView picture(document, nullptr, false, &request->area, false);
        if (pictureMode) picture.previewPicture = true;
        picture.Paint(request->window->GetHandle(), nullptr);
    }
    return true;
}

char DrawVelmarDocument(HWND window, char* fileName) {
    TWindow* target = GetWindowPtr(window);
    if (!window || !target || !fileName || !*fileName) return false;
    TRect area = target->GetClientRect();
    HDC dc = GetDC(window);
    HBRUSH brush = CreateSolidBrush(GetWorkWindowColor());
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, area.left, area.top, area.Width(), area.Height(), PATCOPY);
    // The old brush goes back first, because GDI cannot delete a brush that is still selected.
    SelectObject(dc, old);
    DeleteObject(brush);
    ReleaseDC(window, dc);
    area.Inflate(-2, -2);
    // Reading a file takes a while: the box the picture stands in waits meanwhile.
    TWindow* parent = target->GetParentO();
    if (parent) parent->SetCursor(nullptr, IDC_WAIT);
    char result = false;
    // A name with a double quote is no file name of the host's.
    if (!std::strchr(fileName, '"')) {
        OpPreviewInfo request;
        request.window = target;
        request.area = area;
        request.fileName = new char[std::strlen(fileName) + 1];
        std::strcpy(request.fileName, fileName);
        result = PREVIEWFILEONOSDIALOG(&request);
        // The painting is finished by now, so the container made for this one picture can go,
        // together with its document and handle.
        OpPreviewInfo drop;
        drop.cacheHandle = request.cacheHandle;
        drop.kind = OpPreviewInfo::DropContainer;
        PREVIEWFILEONOSDIALOG(&drop);
    }
    if (parent) parent->SetCursor(nullptr, 0);
    // Moving the cursor where it is shows the shape of the window under it again.
    POINT at;
    GetCursorPos(&at);
    SetCursorPos(at.x, at.y);
    return result;
}
