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

bool AskSection(unsigned short& section, unsigned short& subsection, bool forObject, bool& text, bool ask) {
    SectionRequest request{section, subsection, forObject, false, ask};
    if (!SectionAnswerer() || !SectionAnswerer()(request)) return false;
    section = request.section, subsection = request.subsection, text = request.text;
    return true;
}

} // namespace

bool ChoiceSectionAndTypeObjectSpc(TWindow*, SpcDescription&, unsigned short& section, unsigned short& subsection,
                                   bool forObject, bool& text, bool ask) {
    return AskSection(section, subsection, forObject, text, ask);
}

bool ChoiceSectionSpc(TWindow*, SpcDescription&, unsigned short& section, unsigned short& subsection, bool ask) {
    bool text = false;
    return AskSection(section, subsection, false, text, ask);
}

void SetSectionAnswerer(std::function<bool(SectionRequest&)> answerer) {
    SectionAnswerer() = std::move(answerer);
}

bool GetPointForLibrary(GrDocumentVisualEditor&, MbCartPoint& point) {
    return PointAnswerer() && PointAnswerer()(point);
}

void SetPointAnswerer(std::function<bool(MbCartPoint&)> answerer) {
    PointAnswerer() = std::move(answerer);
}
