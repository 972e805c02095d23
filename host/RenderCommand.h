#pragma once

// velmar render: draws a document's sheets into picture files.

extern "C" int RunRender(int argc, char** argv);
