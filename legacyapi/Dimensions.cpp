// The older dimensions: linear, angular, diameter and radial, each one toolkit record with the
// converted dimension text at its start.
#include "legacyapi/legacyapi.h"

#include "hostapi/addinkit/AddinKit.h"
#include "hostapi/addinkit/KitRecord.h"
#include "legacyapi/DimensionText.h"
#include "legacyapi/TextItems.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

using velmar::addinkit::ByteRecord;
using namespace legacyapi;

namespace {

// The working copies of a dimension's texts.
TextBuffer<255> dimensionText;
TextBuffer<55> fitText;

// Values of a5 that choose a fixed placement of the dimension text: -1, 0, 1, 2 and -999.
bool FixedPlacement(int a5) { return (a5 >= -1 && a5 <= 2) || a5 == -999; }
unsigned char FixedPlacementCode(int a5) { return a5 == 2 || a5 == -999 ? 3 : a5 == -1 ? 2 : static_cast<unsigned char>(a5); }

std::string Without(std::string text, char c) {
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
    return text;
}

std::string WithoutLeadingR(const std::string& text) { return text.substr(std::min(text.find_first_not_of('R'), text.size())); }

// Converts and writes the text part at the record's start (or at offset).
DimensionText PutText(unsigned char* part, float value, const char* fit, const std::string& text) {
    const DimensionText converted = ConvertDimensionText(value, fit ? fitText.Assign(fit) : nullptr, text);
    PutDimensionText(part, converted);
    return converted;
}

void PutStyle(unsigned char* record) { velmar::addinkit::PutField(record, 0, std::int16_t(TextStyle::GetTextStyle(0, 3))); }

} // namespace

int DIML(float value, const char* fit, float a3, float a4, int a5, int a6, float a7, float a8, float x1, float y1,
         int a11, int a12, float x2, float y2, int a15, int a16, const char* text) {
    const double scale = GetCurrentViewScale();
    if (scale < 0) return 0;
    ByteRecord<LinDimensionRecordSize> record;
    PutText(record.bytes.data(), value, fit, Without(dimensionText.Assign(text), '!'));
    PutStyle(record.bytes.data());
    const bool large = a12 >= 1000;
    record.Put(15, static_cast<unsigned char>(large ? a12 - 1000 : a12));
    record.Put(16, static_cast<unsigned char>(a16));
    record.Put(17, static_cast<unsigned char>(a11));
    record.Put(18, static_cast<unsigned char>(a15));
    if (FixedPlacement(a5)) {
        record.Put(23, FixedPlacementCode(a5));
    } else if (a5 > 2) {
        record.Put<unsigned char>(23, 1);
        record.Put(19, int(large || a6 != 0 ? std::ceil(a5 * scale - 0.5) : std::ceil(-a5 * scale)));
    } else {
        record.Put<unsigned char>(23, 2);
        record.Put(19, int(std::ceil(-a5 * scale)));
    }
    record.Put(24, a6);
    record.Put(28, double(a7));
    record.Put(36, int(std::ceil(a8 * scale)));
    record.Put(41, double(x1));
    record.Put(49, double(y1));
    record.Put(57, double(x2));
    record.Put(65, double(y2));
    // Without a direction of its own the dimension follows its two points.
    double a = a3, b = a4;
    if (std::fabs(a3) < 0.001 && std::fabs(a4) < 0.001) a = double(y1) - y2, b = double(x1) - x2;
    if (std::fabs(a) < 0.001) {
        record.Put<unsigned char>(40, 0);
        record.Put(81, b * scale);
    } else if (std::fabs(b) < 0.001) {
        record.Put<unsigned char>(40, 1);
        record.Put(73, a * scale);
    } else {
        record.Put<unsigned char>(40, 3);
        record.Put(73, a * scale);
        record.Put(81, b * scale);
    }
    record.Put<unsigned char>(89, 2);
    return LINDIMENSION(record.data());
}

int DIMA(float value, int a2, float a3, float a4, int a5, int a6, float a7, float a8, float x1, float y1, int a11,
         int a12, float x2, float y2, int a15, int a16, const char* text) {
    const double scale = GetCurrentViewScale();
    if (scale < 0) return 0;
    const int dir = a2 > 0 ? 1 : -1;
    ByteRecord<AngDimensionRecordSize> record;
    PutText(record.bytes.data(), value, nullptr, Without(dimensionText.Assign(text), '!'));
    PutStyle(record.bytes.data());
    const double angle = std::fabs(double(value));
    record.Put(15, static_cast<unsigned char>(a12));
    record.Put(16, static_cast<unsigned char>(a16));
    record.Put(17, static_cast<unsigned char>(a11));
    record.Put(18, static_cast<unsigned char>(a15));
    // A dimension with its own text place (a6) keeps no placement code.
    if (a6 == 0) {
        if (FixedPlacement(a5)) {
            record.Put(23, FixedPlacementCode(a5));
        } else {
            record.Put<unsigned char>(23, a5 * dir > 0 ? 1 : 2);
            record.Put(19, -a5 * dir);
        }
    }
    record.Put(24, a6);
    record.Put(28, double(a7));
    record.Put(36, int(a8 * scale));
    record.Put(56, a4 * scale);
    record.Put(64, double(a3));
    record.Put(72, a3 + dir * angle);
    record.Put(80, dir);
    record.Put(84, double(x1));
    record.Put(92, double(y1));
    record.Put(100, double(x2));
    record.Put(108, double(y2));
    double vx = x1, vy = y1;
    if (std::fabs(double(x1) - x2) > 0.0001 || std::fabs(double(y1) - y2) > 0.0001) {
        int found = 0;
        INTERSECTLINLIN(x1, y1, a3, x2, y2, a3 + dir * angle, &found, &vx, &vy);
        if (!found) return 0;
    }
    record.Put(40, vx);
    record.Put(48, vy);
    return ANGDIMENSION(record.data());
}

int DIMD(float value, const char* fit, float a3, int a4, int a5, float x, float y, int a8, const char* text) {
    const double scale = GetCurrentViewScale();
    if (scale < 0) return 0;
    ByteRecord<DiamDimensionRecordSize> record;
    int shelf = int(std::ceil(a4 * scale));
    if (shelf == 1 || shelf == -1) shelf *= 2;
    record.Put(17, shelf);
    const std::string t = WithoutLeadingR(Without(dimensionText.Assign(text), '!'));
    if (PutText(record.bytes.data(), value, fit, t).sign == 0 && !t.empty()) record.Put(2, 1);
    PutStyle(record.bytes.data());
    record.Put(33, double(x));
    record.Put(41, double(y));
    record.Put(49, std::fabs(double(value)) * 0.5);
    record.Put(15, static_cast<unsigned char>(a8));
    record.Put(16, static_cast<unsigned char>(a8));
    record.Put(21, a5);
    record.Put(25, double(a3));
    return DIAMDIMENSION(record.data());
}

int DIMR(float value, const char* fit, float a3, float a4, int a5, int a6, float x, float y, int a9, int a10,
         const char* text) {
    const double scale = GetCurrentViewScale();
    if (scale < 0) return 0;
    const std::string raw = dimensionText.Assign(text);
    if (a10 == 1 && a6 == 0 && a5 != 0) {
        ByteRecord<RadBreakRecordSize> record;
        record.Put(33, std::abs(int(std::ceil(a5 * scale))));
        const std::string t = Without(WithoutLeadingR(raw), '!');
        if (PutText(record.bytes.data() + 37, value, fit, t).sign == 0 && !t.empty()) record.Put(37 + 2, 3);
        record.Put(0, double(x));
        record.Put(8, double(y));
        record.Put(16, std::fabs(double(value)));
        record.Put(24, static_cast<unsigned char>(a9));
        record.Put(25, double(static_cast<unsigned char>(int(a3))));
        return RADBREAKDIMENSION(record.data());
    }
    ByteRecord<RadDimensionRecordSize> record;
    const double v = a10 == 1 && a6 == 0 ? value * scale + (a4 > 0 ? 1 : -1) : a5 * scale;
    record.Put(17, int(std::ceil(v)));
    const std::string t = WithoutLeadingR(Without(raw, '!'));
    if (PutText(record.bytes.data(), value, fit, t).sign == 0 && !t.empty()) record.Put(2, 3);
    PutStyle(record.bytes.data());
    record.Put(33, double(x));
    record.Put(41, double(y));
    record.Put(49, std::fabs(double(value)));
    record.Put(15, static_cast<unsigned char>(a9 == 1 && a10 == 1 ? 2 : a9));
    record.Put(16, static_cast<unsigned char>(a10));
    record.Put(21, a6);
    record.Put(25, double(a3));
    return RADDIMENSION(record.data());
}
