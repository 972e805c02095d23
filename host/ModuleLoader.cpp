/*
 * Turns short library names into paths near the running program, opens them and looks up their
 * symbols. Each search starts from the folder of the executable, except that VELMAR_MODULES, when
 * set, replaces it for modules. Failures to open or find something are printed here and come back
 * as null, so callers need not report them again.
 */
#include "host/ModuleLoader.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

std::string ExecutableFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    // readlink writes no terminating zero, so the length bounds the text.
    std::string exe(path, size_t(length));
    return exe.substr(0, exe.rfind('/'));
}

// Functions are bound on their first call: binding every one of a library and its dependencies at
// load took a large part of a short command's time.
void* Open(const std::string& path) {
    return dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
}

} // namespace

void* LoadModule(const char* name) {
    std::string file = std::string("lib") + name + ".so";
    if (const char* modules = std::getenv("VELMAR_MODULES")) {
        // With the variable set there is no fallback to the program's own folders.
        if (void* module = Open(std::string(modules) + "/" + file)) return module;
    } else {
        std::string folder = ExecutableFolder();
        if (void* module = Open(folder + "/" + file)) return module;
        if (void* module = Open(folder + "/../" + name + "/" + file)) return module;
    }
    // dlerror tells of the latest attempt only, here the one in the module's own folder.
    std::fprintf(stderr, "velmar: cannot load %s: %s\n", file.c_str(), dlerror());
    return nullptr;
}

std::string BuiltLibraryFolder(const char* file, const char* subfolder) {
    const std::string folder = ExecutableFolder();
    for (const std::string& candidate : {folder, folder + "/../" + subfolder}) {
        char real[PATH_MAX];
        if (access((candidate + "/" + file).c_str(), R_OK) == 0 && realpath(candidate.c_str(), real)) return real;
    }
    return {};
}

void* LoadCommandLibrary(const char* name) {
    const std::string file = ExecutableFolder() + "/lib" + name + ".so";
    if (void* library = Open(file)) return library;
    std::fprintf(stderr, "velmar: cannot load %s: %s\n", file.c_str(), dlerror());
    return nullptr;
}

void* FindSymbol(void* module, const char* symbol) {
    void* address = dlsym(module, symbol);
    if (!address) std::fprintf(stderr, "velmar: %s\n", dlerror());
    return address;
}
