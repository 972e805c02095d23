#pragma once

// The words of one line of the host's text files (documents, scripts): separated by blanks,
// texts in double quotes with \" and \\ inside (\n a line break, \r a carriage return), # starting
// a comment.
#include <string>
#include <vector>

struct LineWord {
    std::string text;
    bool quoted = false;
};

// False with a reason for a text without its closing quote.
bool SplitLineWords(const std::string& line, std::vector<LineWord>& words, std::string& error);

// Texts and numbers of the document format: a UTF-8 text as CP1251 (empty when it has letters
// the code page lacks), a CP1251 text quoted as the file stores it, a number without the locale.
std::string DocUtf8ToCp1251(const std::string& text);
std::string DocQuoted(const std::string& cp1251);
std::string DocNumber(double v);
