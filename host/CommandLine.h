#pragma once

// The grammar every subcommand shares: CLI11 parsing, one footer stating the exit statuses, and
// the checks of the files a command reads and the folders it writes in.
#include "host/ExitStatus.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

// The one range of every --dpi option, dots per inch.
constexpr int minDpi = 10, maxDpi = 2400;

// Whether a picture of a page (mm) at dpi can be made: a PNG is an image of at most
// velmar::win::MaxPictureDots a side; tells the user the limit and the largest dpi that keeps to it
// ("velmar COMMAND: --dpi N: ...") when not.
bool CheckPictureSize(const char* command, const std::string& out, double widthMm, double heightMm, int dpi);

// Sets the command's help: its example session and the exit statuses.
void DescribeCommand(CLI::App& app, const char* example);

// The --log option of the commands that read models (see ConversionLog).
void AddLogOption(CLI::App& app, std::string& log);

// Parses the arguments after the command's name. False when the command is to end at once: help
// asked (status 0) or a bad argument (status 2, the reason on standard error).
bool ParseArguments(CLI::App& app, int argc, char** argv, int& status);

// Whether the file can be read; tells the user why not ("velmar COMMAND: FILE: reason").
bool CheckInput(const char* command, const std::string& path);

// Text quoted from a file as it goes to stream: on a terminal its control characters show as '?',
// so that a file cannot move the cursor or send escape sequences to it; a file or a pipe gets the
// bytes as they are.
std::string Shown(std::string text, std::FILE* stream);
