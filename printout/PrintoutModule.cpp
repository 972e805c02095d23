// The module-wide objects of the printing module, all in this one file so that loading makes
// them in order (the resource module, the picture cache, the printer holder) and unloading frees
// them in reverse: the current printer goes before the resources its messages need.
#include "printout/GrPrinter.h"
#include "printout/PreviewContainerInfo.h"
#include "printout/PrintEnabler.h"
#include "printout/PrintResources.h"

#include <memory>

namespace {

std::unique_ptr<TModule> resourceModule(MakePrintModule());
PreviewCache pictureCache;

struct PrinterHolder {
    PrinterHolder() = default;
    PrinterHolder(const PrinterHolder&) = delete;
    PrinterHolder& operator=(const PrinterHolder&) = delete;
    ~PrinterHolder() { GrPrinter::Release(); }
} printerHolder;

std::unique_ptr<PrintEnabler> enabler;

} // namespace

TModule* PrintModule() {
    return resourceModule.get();
}

PrintEnabler& PrintEnabler::Get() {
    if (!enabler) enabler = std::make_unique<PrintEnabler>();
    return *enabler;
}

PreviewCache& PictureCache() {
    return pictureCache;
}
