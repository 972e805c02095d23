#pragma once

// One document, or one sheet of it, placed on a layout (DocChars), and the same with the name it
// is listed under (DocInfo). The arrays holding records move them bytewise, a slot taking the
// record over with its owning flag and name. A copy made by construction or assignment never owns
// the document, and a DocInfo copy has a name of its own. Records have no destructor: the holder
// calls destroy() before it drops one.
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/kernel/MbRect.h"
#include "hostapi/win/GrFilter.h"
#include "shared/containers/SArray.h"
#include "shared/export.h"

class PrView;
struct TRect;

class VELMAR_EXPORT DocChars {
public:
    VelmarDocument* doc;
    void* view;
    int sheet;
    MbRect bounds;  // document mm
    MbRect clip;    // document mm; empty unless given
    double x, y;    // layout mm of the placed lower left corner
    double scale;
    unsigned char quarterTurns : 2;
    unsigned char clipOn : 1;
    unsigned char ownsDoc : 1;

    DocChars();
    DocChars(VelmarDocument* d, void* v, int s, MbRect& b, double k, const MbRect* c, bool owns);
    // Everything but the owning flag, which is clear in the copy.
    DocChars(const DocChars& other);
    // Takes everything but the owning flag, which is cleared; a document the target owned and the
    // source does not show is deleted first.
    DocChars& operator=(const DocChars& other);

    void Init();
    // Deletes the document when the record owns it.
    void destroy();
    void Set(VelmarDocument* d, void* v, int s, MbRect& b, double k, const MbRect* c, bool owns);

    // clip when clipOn, else bounds.
    const MbRect& activeRect() const { return clipOn ? clip : bounds; }
    // (x, y, x + w * scale, y + h * scale), w and h exchanged for odd quarter turns; empty when
    // the active rectangle is.
    MbRect placedRect() const;

    // The placed rectangle on the layout's device, its right and bottom edges 5 units further out.
    void rect(PrView& layout, TRect& out) const;
    // Which part of the placed document a box (layout mm) holds: 0 upper-left, 1 lower-left, 2
    // upper-right, 3 lower-right corner (left before right, upper before lower), with the distance
    // of that corner, moved one device dot inwards, from the box centre; 5 and 0 when the box lies
    // on the document's body; 4 and 1e300 off it.
    int getCornerCode(const MbRect& box, double& dist) const;

    void calcGab(GrFilter* filter, unsigned char marginCount, double marginScale);
    void setClipping(bool on, MbRect* r);
    void setPaperPenMode(double widthFactor, bool a, bool b);
    void setScreenPenMode();
    int HasRasterObjects(GrFilter* filter, SArray<unsigned>* trueType, SArray<unsigned>* raster) const;
};

class VELMAR_EXPORT DocInfo : public DocChars {
public:
    int firstSheet;
    char* name; // owned

    DocInfo();
    DocInfo(VelmarDocument* d, void* v, int s, MbRect& b, double k, const char* n, const MbRect* c, bool owns,
            int first);
    // A copy with a name of its own: the source's, or its document's when it has none, or the
    // empty text when it has neither.
    DocInfo(const DocInfo& other);
    DocInfo& operator=(const DocInfo& other);
    // The DocChars part only; name and first sheet stay.
    DocInfo& operator=(const DocChars& other);

    void Set(VelmarDocument* d, void* v, int s, MbRect& b, double k, const char* n, const MbRect* c, bool owns,
             int first);
    // Frees the name, then the owned document.
    void destroy();
    // A new text (delete[] by the caller): the name, with the sheet's number when the document
    // has several sheets.
    char* fullName() const;
};

template <> struct containers::MovedBytewise<DocChars> : std::true_type {};
template <> struct containers::MovedBytewise<DocInfo> : std::true_type {};

// Padding-aware equality for the arrays that compare records.
bool SameBytes(const DocInfo& a, const DocInfo& b);

// A new copy of a text (delete[]); the empty text for null.
char* strnewdup(const char* text);
