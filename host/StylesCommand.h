#pragma once

// velmar styles LIBRARY [--answers FILE]: lists the parts-list styles of a style library, or edits
// the library through libpartlist's style dialogs answered from a file.
extern "C" int RunStyles(int argc, char** argv);
