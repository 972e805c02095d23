#pragma once

#include <string>

namespace velmar::platform {

// The system's texts are CP1251 bytes; a person on this machine reads UTF-8.
std::string Cp1251ToUtf8(const std::string& text);
// What a person typed, as the system's texts; characters CP1251 lacks become '?'.
std::string Utf8ToCp1251(const std::string& text);
// Whether what a person typed is kept whole as the system's text: every character is one CP1251
// holds.
bool KeptInCp1251(const std::string& text);
// A name (a file's, in the file system's UTF-8) in printable ASCII alone, for files whose strings
// hold nothing else (IGES): each byte outside printable ASCII written as %XX, as a URI writes it,
// and so a '%' of such a name too; a name of printable ASCII stays as it is.
std::string AsciiName(const std::string& name);

} // namespace velmar::platform

// Windows' conversion of a text from the ANSI code page (1251) to the OEM one (866), in place when
// both point to one buffer; the length stays. Letters without an OEM form become '?'.
int CharToOemA(const char* source, char* destination);
