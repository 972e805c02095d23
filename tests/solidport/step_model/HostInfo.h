#pragma once

// The host program's listing of a model file, as a user reads it: one row per body under the table
// of its kind (solids with their volume, surface models with their area).

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct HostBody {
    bool surface = false; // a surface model (an open body), its value an area
    std::size_t faces = 0;
    std::size_t edges = 0;
    bool valid = false;
    double value = 0.0; // the volume of a solid, the area of a surface model
};

// velmar info's rows of the file, what it said and whether it succeeded.
inline std::vector<HostBody> HostInfoBodies(const std::string& path, bool& succeeded, std::string& said) {
    std::vector<HostBody> bodies;
    said.clear();
    succeeded = false;
    FILE* pipe = popen((std::string(VELMAR_BINARY) + " info '" + path + "' 2>&1").c_str(), "r");
    if (!pipe) return bodies;
    char line[512];
    bool surfaces = false;
    while (std::fgets(line, sizeof line, pipe)) {
        said += line;
        if (std::strncmp(line, "body ", 5) == 0) surfaces = std::strstr(line, "area, mm2") != nullptr;
        unsigned lump = 0, solid = 0;
        HostBody body;
        char valid[8];
        if (std::sscanf(line, "%u %u %zu %zu %7s %lf", &lump, &solid, &body.faces, &body.edges, valid,
                        &body.value) != 6)
            continue;
        body.surface = surfaces;
        body.valid = std::string(valid) == "yes";
        bodies.push_back(body);
    }
    succeeded = pclose(pipe) == 0;
    return bodies;
}
