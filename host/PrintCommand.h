#pragma once

// velmar print: prints documents through the printing module to the current printer, a printer
// file or a WMF/EMF picture, and keeps the printers of the profile store.
extern "C" int RunPrint(int argc, char** argv);
