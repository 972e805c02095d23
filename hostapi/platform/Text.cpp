#include "hostapi/platform/Text.h"

#include <cerrno>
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

std::string Utf8ToCp1251(const std::string& text) {
    iconv_t cd = iconv_open("CP1251", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    std::string out;
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
        char buffer[256];
        char* dst = buffer;
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(cd, &in, &inLeft, &dst, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            // A byte that is no UTF-8, or a character without a CP1251 form: one '?' for it.
            out += '?';
            ++in;
            --inLeft;
            while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) ++in, --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

bool KeptInCp1251(const std::string& text) {
    return Cp1251ToUtf8(Utf8ToCp1251(text)) == text;
}

std::string AsciiName(const std::string& name) {
    const auto outside = [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F;
    };
    bool escaped = false;
    for (char c : name) escaped = escaped || outside(c);
    if (!escaped) return name;
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (outside(c) || c == '%')
            out += {'%', hex[byte >> 4], hex[byte & 15]};
        else
            out += c;
    }
    return out;
}

} // namespace velmar::platform

namespace {

// The upper half of code page 1251 in code page 866: the Russian alphabet moves as a block, the
// few other characters 866 has are listed, the rest has no OEM form.
struct OemTable {
    unsigned char map[128];
    OemTable() {
        for (unsigned char& c : map) c = '?';
        for (int i = 0; i < 32; ++i) map[0x40 + i] = static_cast<unsigned char>(0x80 + i); // А..Я
        for (int i = 0; i < 16; ++i) map[0x60 + i] = static_cast<unsigned char>(0xA0 + i); // а..п
        for (int i = 0; i < 16; ++i) map[0x70 + i] = static_cast<unsigned char>(0xE0 + i); // р..я
        static const unsigned char others[][2] = {
            {0xA8, 0xF0}, {0xB8, 0xF1}, {0xAA, 0xF2}, {0xBA, 0xF3}, {0xAF, 0xF4}, {0xBF, 0xF5}, {0xA1, 0xF6},
            {0xA2, 0xF7}, {0xB0, 0xF8}, {0xB7, 0xFA}, {0xB9, 0xFC}, {0xA4, 0xFD}, {0xA0, 0xFF}};
        for (const auto& pair : others) map[pair[0] - 0x80] = pair[1];
    }
};

} // namespace

int CharToOemA(const char* source, char* destination) {
    static const OemTable table;
    if (!source || !destination) return 0;
    for (;; ++source, ++destination) {
        const unsigned char c = static_cast<unsigned char>(*source);
        *destination = static_cast<char>(c < 0x80 ? c : table.map[c - 0x80]);
        if (c == 0) return 1;
    }
}
