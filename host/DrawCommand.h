#pragma once

// velmar draw: the standard views of a model laid out on a drawing sheet and rendered.
extern "C" int RunDraw(int argc, char** argv);
