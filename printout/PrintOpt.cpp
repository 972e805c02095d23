#include "printout/PrintOpt.h"

#include "printout/PrintResources.h"

PrintOpt& PrintOpt::opt() {
    // Made on first use, after the resource module that holds the defaults.
    static PrintOpt options;
    return options;
}

PrintOpt::PrintOpt()
    : ItOptionContainer(4), snapToNodes(PrintOptSection, 12046, 7601, false, PrintModule()),
      snapPercent(PrintOptSection, 12047, 7602, false, PrintModule()),
      snapToCorners(PrintOptSection, 12048, 7603, false, PrintModule()),
      guaranteedGap(PrintOptSection, 12049, 7604, false, PrintModule()) {
    ReadOptions(nullptr);
}

void PrintOpt::Reset() {
    for (ItOptionItem* item : Items()) item->GetDefaultValue();
}
