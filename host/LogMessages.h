#pragma once

// The modules' log lines, progress stages, message boxes and status lines in English for the
// terminal (those of the model exchange, the table database and the print preview). A module writes its own
// texts (code page 1251) from its string table; the host knows their numbers, finds which text a line was
// formatted from and says the same in English.

#include <string>

// The English of one line of the module's texts, its values carried over; empty when the line
// was not formatted from a text the host knows.
std::string EnglishMessage(const std::string& cp1251Line);

// A module's text as the terminal shows it: in English where the host knows it, else as it is,
// in UTF-8.
std::string TerminalText(const std::string& cp1251Text);

// Shows the modules' message boxes on standard error as "velmar COMMAND: English" (the module's own
// text where the host knows no English for it) rather than as the platform's plain echo, for the
// life of the object.
class EnglishMessageBoxes {
public:
    explicit EnglishMessageBoxes(const char* command);
    ~EnglishMessageBoxes();
    EnglishMessageBoxes(const EnglishMessageBoxes&) = delete;
    EnglishMessageBoxes& operator=(const EnglishMessageBoxes&) = delete;
};
