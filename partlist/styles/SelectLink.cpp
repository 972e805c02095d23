/*
 * Fills a combo box with the host's link attributes and turns its row into an attribute code and
 * back. Row i is attribute i, read from the host until an empty string ends the list, so the three
 * functions depend on that shared order.
 */
#include "partlist/styles/SelectLink.h"

#include "hostapi/owl/TControl.h"
#include "hostapi/styles/StyleServices.h"

#include <cstdlib>

namespace {

// The code after the first "|", 0 when there is none.
unsigned CodeOf(const std::string& attribute) {
    const std::size_t bar = attribute.find('|');
    return bar == std::string::npos ? 0u : unsigned(std::atol(attribute.c_str() + bar + 1));
}

int AttributeCount() {
    int count = 0;
    while (!GetStampLinkAttribute(count).empty()) ++count;
    return count;
}

} // namespace

void FillSelectLink(TComboBox* combo) {
    combo->ClearList();
    for (int i = 0;; ++i) {
        const std::string attribute = GetStampLinkAttribute(i);
        if (attribute.empty()) break;
        combo->AddString(attribute.substr(0, attribute.find('|')).c_str());
    }
    combo->AddString("");
}

int SetSelectLink(TComboBox* combo, unsigned code) {
    int index = combo->GetCount() - 1;
    if (code != 0)
        for (int i = 0, n = AttributeCount(); i < n; ++i)
            if (CodeOf(GetStampLinkAttribute(i)) == code) index = i;
    return combo->SetSelIndex(index);
}

unsigned GetSelectLink(TComboBox* combo) {
    const int index = combo->GetSelIndex();
    // With 3 attributes the combo has 4 rows: rows 0 to 2 have an attribute, while row 3 and no
    // selection give 0.
    if (index < 0 || index >= combo->GetCount() - 1) return 0;
    return CodeOf(GetStampLinkAttribute(index));
}
