/*
 * Keeps one typed value of a text table as raw bytes, for a named column or for a condition's
 * nameless value. ReadValue parses text into those bytes, and EqualValue compares text as strings
 * but numbers through GetDouble, so integers and reals share one path. The byte size fixed at
 * construction decides which width is stored and loaded.
 */
#include "tabquery/TxtType.h"

#include "tabquery/TextLines.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace tabquery {
namespace {

// A given size counts only for text, where zero or less becomes 128; numbers take their width from
// the type, so kShort3 with size 10 still gets 2 bytes.
int ValueSize(int valueType, int size) {
    switch (valueType) {
    case kText: return size > 0 ? size : kDefaultTextSize;
    case kShort2:
    case kShort3:
    case kShort9: return 2;
    case kFloat:
    case kLong4:
    case kLong5:
    case kLong6: return 4;
    default: return 8;
    }
}

template <class T> T Load(const std::vector<char>& bytes) {
    T value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

// NaN gives 0, so in EqualValue two infinities of the same sign, whose difference is NaN, come out
// equal.
int Sign(double d) {
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

} // namespace

TxtType::TxtType(const char* name, int valueType, int size)
    : ColType(0, valueType, ValueSize(valueType, size)), hasName(name != nullptr), name(name ? name : "") {
    arrayFlag = valueType == kText;
}

int TxtType::IsItMyName(const char* other) const {
    return hasName && other && name == other ? 1 : 0;
}

double TxtType::GetDouble() const {
    if (IsText()) return 0;
    switch (size) {
    case 2: return Load<int16_t>(value);
    case 4: return valueType == kFloat ? double(Load<float>(value)) : double(Load<int32_t>(value));
    case 8: return Load<double>(value);
    default: return 0;
    }
}

int TxtType::EqualValue(const void* other) const {
    if (IsText()) {
        const int c = std::strcmp(static_cast<const char*>(other), value.data());
        return c > 0 ? 1 : c < 0 ? -1 : 0;
    }
    // The probe has the same type and size, so both sides are decoded alike: 7 against a stored 5
    // differs by 2 and answers 1.
    TxtType probe(nullptr, valueType, size);
    probe.SetValue(other, size);
    const double difference = probe.GetDouble() - GetDouble();
    if (valueType == kFloat || valueType == kDouble) return std::fabs(difference) < 0.001 ? 0 : Sign(difference);
    return Sign(difference);
}

bool TxtType::ReadValue(std::string_view text, size_t& pos) {
    if (IsText()) {
        const std::string read = ReadTextValue(text, pos);
        SetValue(read.c_str(), long(read.size()));
        return true;
    }
    if (valueType == kFloat || valueType == kDouble) {
        double real = 0;
        if (!ReadRealValue(text, pos, real)) return false;
        // A real beyond the single range reads as an infinity, as the conversion gives on the FPU.
        const float single = std::fabs(real) > FLT_MAX && std::isfinite(real) ? float(std::copysign(INFINITY, real))
                                                                             : float(real);
        // Casting a double beyond FLT_MAX to float is undefined in C++, hence the explicit
        // infinity: -1e39 becomes minus infinity in a float column, while a double column keeps
        // the real as read.
        if (valueType == kFloat)
            SetValue(&single, 4);
        else
            SetValue(&real, 8);
        return true;
    }
    long integer = 0;
    if (!ReadIntegerValue(text, pos, integer)) return false;
    const int16_t small = int16_t(integer);
    const int32_t large = int32_t(integer);
    if (size == 2)
        SetValue(&small, 2);
    else
        SetValue(&large, 4);
    return true;
}

// With duplicate names the first column wins; the answer is a position in columns, not the table
// column that GetIndex gives.
int TxtStmtRelation::GetIndexType(const char* name) const {
    for (uint32_t i = 0; i < columns.count; ++i)
        if (columns[i]->IsItMyName(name)) return int(i);
    return -1;
}

void TxtStmtRelation::Unselect() {
    conditions.Flush(DeleteIfOwned);
    selected = 0;
    active = 0;
}

} // namespace tabquery
