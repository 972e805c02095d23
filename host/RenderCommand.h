#pragma once

// velmar render: draws a document's sheets into picture files.
#include "hostapi/docs/VelmarDocument.h"

extern "C" int RunRender(int argc, char** argv);
