// The older dimension-text markup: "?" for the value the drawing measures, "&NN" codes of the
// sign before the value, "/" or letters after the value for a fit, "$upper;lower$" deviations
// and "$d" for a suffix.
#include "legacyapi/DimensionText.h"

#include "hostapi/addinkit/AddinKit.h"
#include "hostapi/addinkit/KitRecord.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace legacyapi {
namespace {

constexpr size_t npos = std::string::npos;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Letters of code page 1251 are the bytes from 192 on.
bool IsCyrillic(char c) { return static_cast<unsigned char>(c) >= 192; }
bool IsLatinRange(char c) { return c >= 'A' && c <= 'z'; }

// Where the value's number begins when the text does not hold the value as written.
size_t FindValueStart(const std::string& t) {
    size_t start = 0;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == '=' || IsCyrillic(t[i])) {
            start = i;
            break;
        }
    size_t b = start;
    while (b < t.size() && !IsDigit(t[b]) && t[b] != '&') ++b;
    // "&NN" codes stand before the number.
    if (b < t.size() && b == t.find('&')) b += 3;
    return std::min(b, t.size());
}

// The number written at b: digits, points, commas and plus signs after an optional minus.
std::string NumberAt(const std::string& t, size_t b) {
    size_t e = b;
    if (e < t.size() && t[e] == '-') ++e;
    while (e < t.size() && (IsDigit(t[e]) || t[e] == '.' || t[e] == ',' || t[e] == '+')) ++e;
    return t.substr(b, e - b);
}

} // namespace

std::string ValueString(double value) {
    char s[64];
    std::snprintf(s, sizeof s, "%.3f", value);
    std::string out = s;
    const size_t point = out.find('.');
    if (point == npos) return out;
    const size_t last = out.find_last_not_of('0');
    if (last == point) return out.substr(0, point);
    out.resize(last + 1);
    out[point] = ',';
    return out;
}

DimensionText ConvertDimensionText(double v, const char* fit, const std::string& t) {
    DimensionText r;
    if (t.empty()) return r;
    if (v < 0) r.flags |= NegativeValue;
    v = std::fabs(v);
    const bool haveFit = fit && *fit;
    if (t == "?") {
        r.flags |= NoValueString;
        if (haveFit) {
            r.flags |= FitPresent | DeviationsPresent;
            r.hasStrings = true;
            r.strings.push_back(fit);
        }
        return r;
    }

    const size_t amp = t.find('&');
    size_t b = 0;
    std::string s;
    bool haveS = false;
    if (const size_t q = t.find('?'); q != npos) {
        r.flags |= NoValueString;
        b = q;
    } else {
        s = ValueString(v);
        haveS = true;
        const size_t p = t.find(s);
        if (v > 4 && p != npos && (amp == npos || p > amp + 2)) {
            r.flags |= NoValueString;
            b = p;
        } else {
            b = FindValueStart(t);
            s = NumberAt(t, b);
        }
    }

    std::string prefix;
    size_t prefixEnd = b;
    if (b > 0 && amp != npos && amp < b) {
        const std::string code = t.substr(amp + 1, 2);
        const int n = code.size() == 2 && IsDigit(code[0]) && IsDigit(code[1]) ? std::stoi(code) : -1;
        if (n == 2 || n == 14) {
            r.sign = n == 2 ? 1 : 2;
            prefixEnd = amp;
        }
    }
    if (prefixEnd > 0) {
        r.flags |= PrefixPresent;
        prefix = t.substr(0, prefixEnd);
    }

    std::string f;
    if (haveFit) {
        if (!std::strchr(fit, 'j')) {
            r.flags |= FitPresent;
            f = fit;
            if (f.size() > 2 && f[2] == ' ') f.resize(2);
        }
    } else if (const size_t slash = t.find('/'); slash != npos) {
        r.flags |= FitPresent | DeviationsPresent;
        for (size_t i = slash + 1; i < t.size() && i <= slash + 3; ++i)
            if (t[i] != ' ') f += t[i];
    } else {
        size_t k = 0;
        while (k < t.size() && !IsLatinRange(t[k])) ++k;
        if (k < t.size() && k > b && t[k - 1] != '$') {
            r.flags |= FitPresent;
            for (size_t i = k; i < t.size() && i < k + 3; ++i)
                if (IsDigit(t[i]) || IsLatinRange(t[i])) f += t[i];
        }
    }

    std::string upper, lower, suffix;
    bool suffixFound = false;
    if (const size_t d = t.find('$'); d != npos) {
        if (d + 1 < t.size() && t[d + 1] == 'd') {
            suffix = t.substr(d);
            suffixFound = true;
        } else {
            r.flags |= DeviationsPresent;
            const size_t close = t.find('$', d + 1);
            size_t end = close == npos ? t.size() - 1 : close; // the part's last character
            if (!(r.flags & FitPresent)) {
                const size_t semi = t.find(';', d + 1);
                const size_t stop = close == npos ? t.size() : close;
                if (semi != npos && semi < stop) {
                    upper = t.substr(d + 1, semi - d - 1);
                    lower = t.substr(semi + 1, stop - semi - 1);
                } else {
                    upper = t.substr(d + 1, stop - d - 1);
                }
            }
            if (d > 0 && t[d - 1] == '(' && end + 1 < t.size() && t[end + 1] == ')') ++end;
            suffix = t.substr(end + 1);
            suffixFound = !suffix.empty();
        }
    } else {
        size_t q;
        if ((r.flags & FitPresent) && !f.empty() && (q = t.find(f)) != npos) suffix = t.substr(q + f.size());
        else suffix = t.substr(std::min(t.size(), b + (haveS ? s.size() : 1)));
        suffixFound = !suffix.empty();
    }
    if (suffixFound) r.flags |= SuffixPresent;

    r.hasStrings = true;
    if (r.flags & PrefixPresent) r.strings.push_back(prefix);
    if (!(r.flags & NoValueString)) r.strings.push_back(s);
    if (r.flags & FitPresent) r.strings.push_back(f);
    if ((r.flags & DeviationsPresent) && !(r.flags & FitPresent)) {
        r.strings.push_back(upper);
        r.strings.push_back(lower);
    }
    if (r.flags & SuffixPresent) r.strings.push_back(suffix);
    return r;
}

void PutDimensionText(unsigned char* part, const DimensionText& text) {
    using velmar::addinkit::PutField;
    PutField(part, 2, text.sign);
    PutField(part, 6, text.flags);
    int array = 0;
    if (text.hasStrings) {
        array = CREATEARRAY(StringArray, 0);
        for (const std::string& s : text.strings) ADDARRAYITEM(array, -1, s.c_str(), int(s.size() + 1));
    }
    PutField(part, 10, array);
}

} // namespace legacyapi
