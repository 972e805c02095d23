// The module-wide objects of the page view. They are all defined in this one file so that loading
// makes them in this order (view options, resource module, view registry, the output filter
// dialog's items and settings page, then the hook table is filled) and unloading frees them in the
// reverse one.
#include "pagescope/GrFilterDialog.h"
#include "pagescope/PageScopeResources.h"
#include "pagescope/ViewApi.h"
#include "pagescope/ViewOpt.h"

#include <memory>

ViewOpt ViewOpt::opt;

namespace {

std::unique_ptr<TModule> resourceModule(MakeViewModule());
PArray<PrView> viewRegistry(0, 1, true);
FilterDialogItems filterItems;

// Runs after every object above is made; leaves the table as it is at unload.
struct HookTable {
    HookTable() { FillViewHooks(); }
} hookTable;

} // namespace

TModule* ViewModule() {
    return resourceModule.get();
}

PArray<PrView>& ViewRegistry() {
    return viewRegistry;
}

FilterDialogItems& FilterItems() {
    return filterItems;
}
