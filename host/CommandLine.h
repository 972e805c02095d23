#pragma once

// Parsing of a subcommand's arguments with CLI11.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>
#include <vector>

// Parses the arguments after the command's name. False when the command is to end at once (help
// asked, or a bad argument): status then holds its exit status.
inline bool ParseArguments(CLI::App& app, int argc, char** argv, int& status) {
    try {
        // CLI11 takes a vector of arguments last first.
        std::vector<std::string> args(argv, argv + argc);
        std::reverse(args.begin(), args.end());
        app.parse(args);
        return true;
    } catch (const CLI::ParseError& e) {
        status = app.exit(e);
        return false;
    }
}
