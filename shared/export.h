#pragma once

// Marks what a deliverable's shared library exports to the host; everything else is hidden.
#define VELMAR_EXPORT __attribute__((visibility("default")))
