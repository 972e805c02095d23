#pragma once

// The host's model exchange commands, each in its own source file.
extern "C" int RunConvert(int argc, char** argv);
extern "C" int RunInfo(int argc, char** argv);
extern "C" int RunDemo(int argc, char** argv);
