#pragma once

// Runs a shell command: what it printed (standard error too) and its wait status.
#include <cstdio>
#include <string>

inline std::string CommandOutput(const std::string& command, int& status) {
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        status = pclose(pipe);
    }
    return out;
}
