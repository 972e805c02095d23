#pragma once

// The words of one line of the host's text files (documents, scripts): separated by blanks,
// texts in double quotes with \" and \\ inside, # starting a comment.
#include <string>
#include <vector>

struct LineWord {
    std::string text;
    bool quoted = false;
};

// False with a reason for a text without its closing quote.
bool SplitLineWords(const std::string& line, std::vector<LineWord>& words, std::string& error);
