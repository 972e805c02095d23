#pragma once

// The host's model exchange commands, each in its own source file.
int RunConvert(int argc, char** argv);
int RunInfo(int argc, char** argv);
int RunDemo(int argc, char** argv);
