#pragma once

// The host's requests to the user that the parts-list object commands make: the section (and
// object type) of a new line, and a point in a drawing window. Tests and the host program say
// who answers; without an answerer a request is cancelled.
#include "hostapi/kernel/MbCartPoint.h"

#include "shared/containers/SArray.h"

#include <functional>
#include <vector>

class TWindow;
class SpcDescription;
class GrDocumentVisualEditor;

// A column the user filled in the section dialog: its key (SpcStyleColumn::SortKey) and value.
struct DlgColumn {
    std::uint32_t key = 0;
    double value = 0;
};

// One section request: the section and subsection shown first and chosen; whether it is asked
// for a new object (else for a section's new line), and whether the user chose a text line.
struct SectionRequest {
    unsigned short section = 0, subsection = 0;
    bool forObject = false;
    bool text = false;
    bool ask = false; // the section's tuning asks for a choice
    // The columns filled for the new object: the record of a section its style sorts by a record
    // column.
    std::vector<DlgColumn> columns;
};

// The section and object type dialog; true on OK, the filled columns in columns.
bool ChoiceSectionAndTypeObjectSpc(TWindow* parent, SpcDescription& description, SArray<DlgColumn>& columns,
                                   unsigned short& section, unsigned short& subsection, bool forObject, bool& text,
                                   bool ask);
// The section dialog; true on OK.
bool ChoiceSectionSpc(TWindow* parent, SpcDescription& description, unsigned short& section, unsigned short& subsection,
                      bool ask);
void SetSectionAnswerer(std::function<bool(SectionRequest&)> answerer);

// Asks for a point in the editor's window; false when the user gave none.
bool GetPointForLibrary(GrDocumentVisualEditor& editor, MbCartPoint& point);
void SetPointAnswerer(std::function<bool(MbCartPoint&)> answerer);
