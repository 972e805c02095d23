/*
 * Keeps one error code per thread, starting at 0 in each.
 */
#include "hostapi/platform/LastError.h"

namespace {

thread_local std::uint32_t lastError = 0;

} // namespace

std::uint32_t GetLastError() {
    return lastError;
}

void SetLastError(std::uint32_t code) {
    lastError = code;
}
