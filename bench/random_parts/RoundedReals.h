#pragma once

// The reals of a STEP or IGES file rewritten with fewer significant digits, as writers that print
// fewer digits write them: its vertices, curve ends and 2D curves then miss each other by the
// rounding. Kept apart so that a test can read a part of the generator written so.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace random_parts {

// A real with the given significant digits, always with its decimal point as STEP and IGES want it.
inline std::string RoundedReal(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*G", digits, value);
    std::string real = text;
    if (real.find('.') == std::string::npos) real.insert(std::min(real.find('E'), real.size()), ".");
    return real;
}

// The number at the start of text (sign, digits, point, exponent with E or D) and whether it is
// real; its length is 0 where text does not start with a number.
inline size_t NumberLength(const std::string& text, size_t at, bool& real) {
    size_t i = at + (at < text.size() && (text[at] == '+' || text[at] == '-'));
    const size_t digitsFrom = i;
    while (i < text.size() && std::isdigit((unsigned char)text[i])) ++i;
    real = i < text.size() && text[i] == '.';
    if (real)
        for (++i; i < text.size() && std::isdigit((unsigned char)text[i]);) ++i;
    if (i == digitsFrom || (i == digitsFrom + 1 && real)) return 0;
    if (i < text.size() && std::strchr("EeDd", text[i])) {
        size_t e = i + 1 + (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-'));
        if (e < text.size() && std::isdigit((unsigned char)text[e])) {
            while (e < text.size() && std::isdigit((unsigned char)text[e])) ++e;
            real = true, i = e;
        }
    }
    return i - at;
}

// A parameter's text with its reals rounded, Hollerith strings left as they are.
inline std::string RoundedReals(const std::string& text, size_t from, size_t to, int digits) {
    const std::string piece = text.substr(from, to - from);
    size_t lead = piece.find_first_not_of(' ');
    bool real = false;
    const size_t length = lead == std::string::npos ? 0 : NumberLength(piece, lead, real);
    if (!real || piece.find_first_not_of(' ', lead + length) != std::string::npos) return piece;
    std::string number = piece.substr(lead, length);
    std::replace(number.begin(), number.end(), 'D', 'E');
    std::replace(number.begin(), number.end(), 'd', 'E');
    return RoundedReal(std::strtod(number.c_str(), nullptr), digits);
}

// STEP: every real of the DATA section, outside strings. A real is a number with a point; one
// that follows a letter, a digit, '_' or '#' is part of a name or a reference.
inline std::string RoundStep(const std::string& file, int digits) {
    const size_t data = file.find("DATA;");
    if (data == std::string::npos) return file;
    std::string out = file.substr(0, data);
    bool quoted = false;
    for (size_t i = data; i < file.size();) {
        const char c = file[i];
        bool real = false;
        const char before = out.empty() ? ' ' : out.back();
        const size_t length =
            quoted || std::isalnum((unsigned char)before) || before == '_' || before == '#' || before == '.'
                ? 0
                : NumberLength(file, i, real);
        if (c == '\'') quoted = !quoted; // '' within a string closes and reopens it
        if (length && real)
            out += RoundedReal(std::strtod(file.substr(i, length).c_str(), nullptr), digits), i += length;
        else if (length)
            out.append(file, i, length), i += length;
        else
            out += c, ++i;
    }
    return out;
}

// IGES: every real of the Parameter Data section, outside Hollerith strings (the delimiters are
// Open CASCADE's comma and semicolon). The entities' parameter lines are laid out again, broken
// after a delimiter, and the directory entries' pointers and line counts and the Terminate
// record's count follow.
inline std::string RoundIges(const std::string& file, int digits) {
    std::vector<std::string> lines;
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 80) return file;
        lines.push_back(line);
    }
    std::vector<std::string> sections[7];
    const std::string letters = " SGDPT";
    for (const std::string& line : lines) {
        const size_t section = letters.find(line[72]);
        if (section == std::string::npos || !section) return file;
        sections[section].push_back(line);
    }
    std::vector<std::string>& entries = sections[3];
    std::vector<std::string> parameters;
    for (size_t e = 0; e + 1 < entries.size(); e += 2) {
        const long first = std::atol(entries[e].substr(8, 8).c_str()),
                   count = std::atol(entries[e + 1].substr(24, 8).c_str());
        if (first < 1 || count < 1 || size_t(first - 1 + count) > sections[4].size()) return file;
        std::string text;
        for (long l = first - 1; l < first - 1 + count; ++l) text += sections[4][l].substr(0, 64);
        // Parameters in turn: a Hollerith string runs its count of characters past its H.
        std::string rounded;
        for (size_t at = 0; at < text.size();) {
            size_t h = text.find_first_not_of(" 0123456789", at);
            size_t end = h;
            if (h != std::string::npos && text[h] == 'H' && h > text.find_first_not_of(' ', at))
                end = std::min(text.size(), h + 1 + size_t(std::atol(text.c_str() + at)));
            end = text.find_first_of(",;", std::min(end, text.size()));
            if (end == std::string::npos) end = text.size();
            rounded += RoundedReals(text, at, end, digits);
            if (end < text.size()) rounded += text[end];
            at = end + 1;
        }
        while (!rounded.empty() && rounded.back() == ' ') rounded.pop_back();
        const std::string pointer = entries[e].substr(72, 8).substr(1);
        const size_t newFirst = parameters.size() + 1;
        for (size_t at = 0; at < rounded.size();) {
            size_t take = std::min<size_t>(64, rounded.size() - at);
            if (at + take < rounded.size()) {
                const size_t cut = rounded.find_last_of(",;", at + take - 1);
                if (cut != std::string::npos && cut >= at) take = cut + 1 - at;
            }
            char tail[32];
            std::snprintf(tail, sizeof tail, " %7ldP%7zu", std::atol(pointer.c_str()), parameters.size() + 1);
            std::string line = rounded.substr(at, take);
            parameters.push_back(line.append(64 - line.size(), ' ') + tail);
            at += take;
        }
        char field[16];
        std::snprintf(field, sizeof field, "%8zu", newFirst);
        entries[e].replace(8, 8, field);
        std::snprintf(field, sizeof field, "%8zu", parameters.size() + 1 - newFirst);
        entries[e + 1].replace(24, 8, field);
    }
    sections[4] = parameters;
    if (sections[5].size() == 1) {
        char field[16];
        std::snprintf(field, sizeof field, "P%7zu", parameters.size());
        sections[5][0].replace(24, 8, field);
    }
    std::string out;
    for (const auto& section : sections)
        for (const std::string& line : section) out += line + "\n";
    return out;
}

} // namespace random_parts
