#pragma once

// The host's parts-list document (type 5): a table of lines with its style and the drawings and
// 3D models it is linked to, kept in its description. Stored in the text format of
// DocumentFormat.md ("type partlist").
#include "hostapi/docs/SpcDescription.h"
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/styles/SpcStyle.h"

#include <memory>

class TWindow;

// The style a parts list was asked to be opened with.
struct SpcOptionsParts {
    std::string styleLibrary;
    double styleNumber = 0;
};

class SpcDocument : public VelmarDocument {
public:
    // Bits of the flag byte that the opening entry points set.
    enum : unsigned char { FirstFlag = 1, FromCatalog = 2, SecondFlag = 4 };

    SpcDocument() { description.document = this; }
    SpcDocument(const SpcDocument&) = delete;
    SpcDocument& operator=(const SpcDocument&) = delete;

    DocSpcDescription description;
    const void* catalog = nullptr; // the catalog buffer it was read from, or null
    unsigned char changeBits = 0; // bit 0: changed since written
    unsigned char linkFlag = 1;   // non-zero: kept in step with the linked documents
    bool readOnly = false, autoModified = false, autoRecovered = false;
    std::unique_ptr<SpcOptionsParts> options;
    // The parts list's own tuning of its style, taken from the style when the parts list changes
    // its style, which stands in for the style's. Null while the library's tuning holds.
    std::unique_ptr<SpcTuningStyle> tuning;
    // The parts of the tuning beyond its option bytes and number of executions that the document
    // keeps; a file written before it kept them leaves the others to the library.
    enum : unsigned char {
        TuningSections = 0x01,
        TuningTexts = 0x02, // the predefined texts and the first position
        TuningObjectFont = 0x04,
        TuningFirstFont = 0x08, // of section headings
        TuningNextFont = 0x10,
        TuningWhole = 0x1F
    };
    unsigned char tuningKept = TuningWhole;

    // The module that keeps parts lists in step with their drawings saves them itself; the host
    // asks it through this hook when it is set.
    static bool (*saveHandler)(SpcDocument& document, const char* fileName);
    // ... and removes a parts list whose window closes through this one (else it is deleted).
    static void (*closeHandler)(SpcDocument& document);

    SysDocumentType DocType() const override { return sdt_Specification; }
    int DocSheetCount() const override;
    void DocSheetBounds(int sheet, double& x1, double& y2, double& x2, double& y1, void* view) const override;
    unsigned DocDrawKind() const override { return DrawSelfClip; }
    void DocDrawOnDevice(int sheet, GDC* dc, double s, int quarterTurns, const TPoint* origin, void* view) override;

    // A new document: true when it was set up.
    bool Init(bool* cancelled);
    void SetReadOnly(bool value) { readOnly = value; }
    bool IsReadOnly() const { return readOnly; }
    void SetAutoModified(bool value) { autoModified = value; }
    void SetAutoRecovered(bool value) { autoRecovered = value; }
    // The style read from the library with the document's own tuning when it has one; null when
    // the library or the style is missing.
    std::unique_ptr<SpcStyle> GetSpcStyleWithTuning() const;
    // Writes the document under that name (its own when null); true when written.
    bool Save(const char* fileName, bool asCopy);
    bool WriteToFile(const char* fileName, bool asCopy) const;
    // The host's save command: through the save handler when one is set.
    bool EditSave_SaveAs(bool readOnlyNow, TWindow* window);
    // The host's save-as command (as a copy: the document keeps its name), through the save
    // handler with the description's save mode set for the call.
    bool SaveAs(const char* newName, bool asCopy);
    // Lines the table shows, as the editing window lists them.
    std::vector<std::string> TableRows() const;
};

// Reads a parts-list document from a file or from a catalog entry (text); null with a message
// on standard error when reporting, or silently.
class Catalog;
class SpcDocumentReader {
public:
    SpcDocumentReader(const char* fileName, bool report) : fileName_(fileName ? fileName : ""), report_(report) {}
    SpcDocumentReader(const Catalog& catalog, bool report) : catalog_(&catalog), report_(report) {}
    SpcDocument* Read();
    const std::string& Error() const { return error_; }

private:
    std::string fileName_;
    const Catalog* catalog_ = nullptr;
    bool report_;
    std::string error_;
};
