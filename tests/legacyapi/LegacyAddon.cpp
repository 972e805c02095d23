// An add-on program written for the older drawing interface: it knows legacyapi only through its
// public header, loads the library with dlopen and draws a small part drawing (the part's
// outline, a rounded corner's angle, a hole's diameter and the title block), which the host
// saves when the program closes its sheet.
//   legacyapi_addon LIBRARY FOLDER      (writes FOLDER/bracket.cdw)
// Exit status 0 when every call answered as the older interface promises.
#include "legacyapi/legacyapi.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

template <class F>
F Find(void* library, const char* name) {
    void* f = dlsym(library, name);
    if (!f) std::fprintf(stderr, "legacyapi_addon: %s is not exported\n", name);
    return reinterpret_cast<F>(f);
}

#define LEGACY_FUNCTION(name) const auto name = Find<decltype(&::name)>(library, #name)

bool Check(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "legacyapi_addon: %s failed\n", what);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: legacyapi_addon LIBRARY FOLDER\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "legacyapi_addon: %s\n", dlerror());
        return 1;
    }
    LEGACY_FUNCTION(CREATE_LEAF);
    LEGACY_FUNCTION(CLOSE_LEAF);
    LEGACY_FUNCTION(LINEOLD);
    LEGACY_FUNCTION(DIMA);
    LEGACY_FUNCTION(DIMD);
    LEGACY_FUNCTION(OPEN_STAMP);
    LEGACY_FUNCTION(COLUMN_STAMP);
    LEGACY_FUNCTION(STRING_OBJ);
    LEGACY_FUNCTION(CLOSE_STAMP);
    if (!CREATE_LEAF || !CLOSE_LEAF || !LINEOLD || !DIMA || !DIMD || !OPEN_STAMP || !COLUMN_STAMP || !STRING_OBJ ||
        !CLOSE_STAMP)
        return 1;

    // The older interface gives the sheet its extension in the caller's buffer.
    char name[4096];
    std::snprintf(name, sizeof name - 4, "%s/bracket.old.frw", argv[2]);
    bool ok = Check(CREATE_LEAF(name, 0, 0, 4, 0, "Кронштейн") == 1, "CREATE_LEAF");
    ok &= Check(std::string(name) == std::string(argv[2]) + "/bracket.cdw", "the sheet's file name");

    // The outline: 100 x 60 mm with its lower left corner at (40, 150).
    const double outline[5][2] = {{40, 150}, {140, 150}, {140, 210}, {40, 210}, {40, 150}};
    for (int i = 0; i < 4; ++i)
        ok &= Check(LINEOLD(outline[i][0], outline[i][1], outline[i + 1][0], outline[i + 1][1], 1) != 0, "LINEOLD");
    // The corner's right angle: an arc of radius 30 about (40, 150) from 0 to 90 degrees.
    ok &= Check(DIMA(90, 1, 0, 30, 0, 0, 0, 0, 70, 150, 0, 0, 40, 180, 0, 0, "90") != 0, "DIMA");
    // A hole of 20 mm about (100, 180), its dimension line level.
    ok &= Check(DIMD(20, "H7", 0, 5, 0, 100, 180, 1, "20") != 0, "DIMD");

    ok &= Check(OPEN_STAMP() != 0, "OPEN_STAMP");
    COLUMN_STAMP(1);
    ok &= Check(STRING_OBJ("Кронштейн") == 1, "STRING_OBJ");
    COLUMN_STAMP(2);
    STRING_OBJ("АБВГ.301122.001");
    COLUMN_STAMP(3);
    STRING_OBJ("Лист 5");
    STRING_OBJ("ГОСТ 19903");
    STRING_OBJ("Ст3");
    ok &= Check(CLOSE_STAMP() != 0, "CLOSE_STAMP");

    ok &= Check(CLOSE_LEAF() != 0, "CLOSE_LEAF");
    dlclose(library);
    return ok ? 0 : 1;
}
