#pragma once

// The printing module's resources: the resource module "printDLL" through which its strings,
// dialogs and RCDATA lists are found while the module is loaded.
#include "hostapi/owl/TModule.h"

// Null before load and after unload.
TModule* PrintModule();
// Made at load, deleted at unload.
TModule* MakePrintModule();
