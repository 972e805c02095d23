#pragma once

// The page view's resources: its instance handle with the string table (option defaults), and the
// resource module "viewDLL" through which strings and dialogs are found while the module is loaded.
#include "hostapi/owl/TModule.h"

const HINSTANCE__* PageScopeInstance();
// The default module: null before load and after unload.
TModule* ViewModule();
// Made at load, deleted at unload.
TModule* MakeViewModule();
