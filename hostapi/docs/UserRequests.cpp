/*
 * Passes requests for a section or a point to functions installed beforehand. One answerer is kept
 * for each kind of request, a new one replacing the last, and while none is set the request
 * returns false.
 */
#include "hostapi/docs/UserRequests.h"

namespace {

std::function<bool(SectionRequest&)>& SectionAnswerer() {
    static std::function<bool(SectionRequest&)> answerer;
    return answerer;
}

std::function<bool(MbCartPoint&)>& PointAnswerer() {
    static std::function<bool(MbCartPoint&)> answerer;
    return answerer;
}

bool AskSection(SectionRequest& request) {
    return SectionAnswerer() && SectionAnswerer()(request);
}

} // namespace

bool ChoiceSectionAndTypeObjectSpc(TWindow*, SpcDescription&, SArray<DlgColumn>& columns, unsigned short& section,
                                   unsigned short& subsection, bool forObject, bool& text, bool ask) {
    // The answerer edits this local request, so a refusal leaves the caller's section, subsection,
    // text and columns untouched.
    SectionRequest request{section, subsection, forObject, false, ask, {}};
    if (!AskSection(request)) return false;
    section = request.section, subsection = request.subsection, text = request.text;
    columns.SetCapacity(0, true);
    for (const DlgColumn& column : request.columns) columns.Add(column);
    return true;
}

bool ChoiceSectionSpc(TWindow*, SpcDescription&, unsigned short& section, unsigned short& subsection, bool ask) {
    // Any text flag or columns in the answer are dropped here.
    SectionRequest request{section, subsection, false, false, ask, {}};
    if (!AskSection(request)) return false;
    section = request.section, subsection = request.subsection;
    return true;
}

void SetSectionAnswerer(std::function<bool(SectionRequest&)> answerer) {
    SectionAnswerer() = std::move(answerer);
}

bool GetPointForLibrary(GrDocumentVisualEditor&, MbCartPoint& point) {
    // The answerer gets the caller's point itself, so what it writes stays even when it returns
    // false.
    return PointAnswerer() && PointAnswerer()(point);
}

void SetPointAnswerer(std::function<bool(MbCartPoint&)> answerer) {
    PointAnswerer() = std::move(answerer);
}
