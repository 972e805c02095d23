#pragma once

// Finds and loads the module libraries as the host does: from the folder named by the environment
// variable VELMAR_MODULES when it is set, else beside the velmar binary or, in the build tree, in
// the module's own folder next to host/.

// dlopen handle of lib<name>.so, or null after a message on standard error. Modules stay loaded
// for the life of the process.
void* LoadModule(const char* name);

// Address of an exported symbol, or null after a message on standard error.
void* FindSymbol(void* module, const char* symbol);

template <class Function> Function FindFunction(void* module, const char* symbol) {
    return reinterpret_cast<Function>(FindSymbol(module, symbol));
}
