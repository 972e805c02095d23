// The parts-list description's side of the host's save commands and of the table's rows.
#include "hostapi/docs/SpcDescription.h"

#include "hostapi/platform/MessageBox.h"

#include <algorithm>

double SpcDescription::FindNumb(int row) const {
    return row >= 0 && size_t(row) < objects.size() ? objects[size_t(row)].number : 0.0;
}

// The result is an index from 0, and 0 also stands for no match. Number and block must both be
// equal, and the first such row wins.
int SpcDescription::FindRow(double number, unsigned char block) const {
    const auto found = std::find_if(objects.begin(), objects.end(),
                                    [=](const SpcObject& o) { return o.number == number && o.block == block; });
    return found == objects.end() ? 0 : int(found - objects.begin());
}

void SpcDescription::ClearPosAndZone() {
    for (SpcObject& o : objects) o.position = 0, o.zone.clear();
}

// Yes gives 1, no gives 2, and cancel, or any other result of the box, gives 0.
int DocSpcDescription::SaveAsQuestion(const std::string& fileName) const {
    const std::string text = "Подключенные документы переходят к спецификации\n" + fileName +
                             "\nОтключить от них спецификацию под прежним именем?";
    switch (SysMessageBox(text.c_str(), "", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return 1;
    case IDNO: return 2;
    default: return 0;
    }
}

int DocSpcDescription::SaveAsWithCopy(const std::string&) const {
    return 2;
}

// NextNumber is asked once, before the loop overwrites the numbers. Rows then take consecutive
// values in their order: from 8, three objects become 8, 9 and 10.
void DocSpcDescription::ExchangeUniqueNumber() {
    double next = NextNumber();
    for (SpcObject& o : objects) o.number = next++;
}

void DocSpcDescription::SwapToSpc() {
    linkedSheets.clear();
    editedSheets.clear();
    for (SpcObject& o : objects) o.links.clear();
}
