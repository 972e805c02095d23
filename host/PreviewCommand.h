#pragma once

// velmar preview: opens the print preview on documents as the host does, runs the user's actions
// in it (keys, commands, mouse drags and clicks) and writes what the preview window shows.
extern "C" int RunPreview(int argc, char** argv);
