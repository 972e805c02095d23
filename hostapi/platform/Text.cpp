#include "hostapi/platform/Text.h"

#include <iconv.h>

namespace velmar::platform {

std::string Cp1251ToUtf8(const std::string& text) {
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    std::string out(text.size() * 3 + 1, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    // Every CP1251 byte maps to at most three UTF-8 bytes, so the output never runs short; an
    // undefined byte (0x98) stops the conversion and the rest is kept as it stands.
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) {
        out.resize(out.size() - outLeft);
        out.append(in, inLeft);
    } else {
        out.resize(out.size() - outLeft);
    }
    iconv_close(cd);
    return out;
}

} // namespace velmar::platform
