#pragma once

// velmar legacy SCRIPT: runs a script of the older drawing interface's calls through liblegacyapi
// as an old add-on program would, drawing into the host's current drawing.
extern "C" int RunLegacy(int argc, char** argv);
