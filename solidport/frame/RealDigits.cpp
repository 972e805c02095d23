/*
 * Numbers the digits, skipping signs and the point: in 0.00120E5 the 1 is digit 3, the 2 digit 4,
 * giving 2.
 */
#include "solidport/frame/RealDigits.h"

std::int32_t SignificantDigits(std::string_view real) {
    std::int32_t first = -1, last = -1, count = 0;
    for (const char c : real) {
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd') break;
        if (c < '0' || c > '9') continue;
        if (c != '0') {
            if (first < 0) first = count;
            last = count;
        }
        ++count;
    }
    return first < 0 ? 0 : last - first + 1;
}
