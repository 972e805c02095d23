#pragma once

// velmar render: draws a document's sheets into picture files.
int RunRender(int argc, char** argv);
