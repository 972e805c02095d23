#pragma once

// The last system error of the calling thread, as the window system keeps it for the functions
// that fail without saying why in their result.
#include <cstdint>

constexpr std::uint32_t ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

std::uint32_t GetLastError();
void SetLastError(std::uint32_t code);
