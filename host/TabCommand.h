#pragma once

// velmar tab FILE STATEMENT [--types LETTERS]: runs a statement of the text-table language on a
// table file through libtabquery and prints the selected records, one per line.
extern "C" int RunTab(int argc, char** argv);
