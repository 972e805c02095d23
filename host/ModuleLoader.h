#pragma once

// Finds and loads the module libraries as the host does: from the folder named by the environment
// variable VELMAR_MODULES when it is set, else beside the velmar binary or, in the build tree, in
// the module's own folder next to host/.
#include <string>

// dlopen handle of lib<name>.so, or null after a message on standard error. Modules stay loaded
// for the life of the process.
void* LoadModule(const char* name);

// The folder where a library built with the program lies, looked for as modules are (beside the
// velmar binary, or in the build tree at ../SUBFOLDER); empty when it is in neither.
std::string BuiltLibraryFolder(const char* file, const char* subfolder);

// dlopen handle of one of the host program's own command libraries, lib<name>.so beside the velmar
// binary, or null after a message on standard error. Each command's code and the libraries it links
// are loaded only when that command runs, so a command pays no start-up for the others'.
void* LoadCommandLibrary(const char* name);

// Address of an exported symbol, or null after a message on standard error.
void* FindSymbol(void* module, const char* symbol);

template <class Function> Function FindFunction(void* module, const char* symbol) {
    return reinterpret_cast<Function>(FindSymbol(module, symbol));
}
