#pragma once

#include "hostapi/platform/ResourceModule.h"

// The page view's resource module "viewDLL": its string table.
const HINSTANCE__* ViewModule();
