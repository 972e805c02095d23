#pragma once

#include <string>

namespace velmar::platform {

// The system's texts are CP1251 bytes; a person on this machine reads UTF-8.
std::string Cp1251ToUtf8(const std::string& text);

} // namespace velmar::platform
