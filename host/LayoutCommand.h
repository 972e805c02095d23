#pragma once

// velmar layout: lays documents out on a grid of paper sheets and writes every sheet (or a preview
// of the whole layout) as pictures, so that a user sees what will be printed.
extern "C" int RunLayout(int argc, char** argv);
