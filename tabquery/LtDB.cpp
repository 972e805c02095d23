/*
 * Keeps the link between the handles given to callers and the objects behind them: a database
 * enters itself in arrBD when built, leaves it when destroyed, and is found by handle only in
 * between. Column descriptors hold one value each, and a relation packs them into a record. The
 * destructors clear the module-wide description when it points to the object going away, so it
 * does not dangle.
 */
#include "tabquery/LtDB.h"

#include "tabquery/Messages.h"

#include <climits>
#include <cstring>

namespace tabquery {

const ColumnKind kDoubleColumn{8, 8, 8, 8, 8};
const ColumnKind kFloatColumn{7, 4, 6, 7, 4};
const ColumnKind kIntColumn{9, 2, 5, -15, 2};
const ColumnKind kLongColumn{6, 4, 4, 4, 4};

int32_t NewHandle() {
    static int32_t last = 0;
    // Files, databases and relations draw on this one counter. It restarts at 1, so 0 stays free
    // to mean no handle.
    last = last == INT32_MAX ? 1 : last + 1;
    return last;
}

ColType::ColType(int sqlType, int valueType, int size)
    : sqlType(sqlType), valueType(valueType), value(size_t(size > 0 ? size : 0)), size(size) {}

void ColType::GetValue(void* dst) const {
    if (arrayFlag)
        std::memcpy(dst, value.data(), strnlen(value.data(), value.size() - 1) + 1);
    else
        std::memcpy(dst, value.data(), value.size());
}

void ColType::SetValue(const void* src, long length) {
    if (arrayFlag) {
        // One byte is reserved for the terminator: with a size of 5, "abcdefg" is kept as "abcd".
        // GetValue relies on that terminator.
        const size_t n = std::min(size_t(length < 0 ? 0 : length), value.size() - 1);
        std::memcpy(value.data(), src, n);
        value[n] = '\0';
    } else {
        std::memcpy(value.data(), src, value.size());
    }
}
bool ColType::IsType(int) const {
    return false;
}
bool ColType::ThisType(int, long) const {
    return false;
}
void ColType::SetIndex(int) {}
int ColType::IsItMyName(const char*) const {
    return 0;
}
int ColType::GetIndex() const {
    return 0;
}

ColRelation::ColRelation() : handle(NewHandle()) {}

ColRelation::~ColRelation() {
    if (CurrentDescription().relation == this) EndDescription();
}

void ColRelation::FullFill(void* buffer) const {
    char* at = static_cast<char*>(buffer);
    for (uint32_t i = 0; i < columns.count; ++i) {
        // Values are packed without padding: sizes 2, 8 and 20 start at offsets 0, 2 and 10, and
        // buffer needs 30 bytes. A short text still takes its full size.
        columns[i]->GetValue(at);
        at += columns[i]->size;
    }
}

SArray<LtDB*> LtDB::arrBD(0, 1);

LtDB::LtDB(unsigned char kind) : kind(kind), handle(NewHandle()) {
    arrBD.Add(this);
}

LtDB::~LtDB() {
    arrBD.RemoveValue(this);
    if (CurrentDescription().database == this) EndDescription();
}

int LtDB::CheckBD(int32_t handle) {
    return Find(handle) ? 1 : 0;
}

LtDB* LtDB::Find(int32_t handle) {
    if (handle == 0) return nullptr;
    for (uint32_t i = 0; i < arrBD.count; ++i)
        if (arrBD[i]->handle == handle) return arrBD[i];
    return nullptr;
}

void LtDB::BadRelation() {
    Warning(kBadRelation);
}

int LtDB::CopyName(const char* name, char* buffer, int size) {
    if (size < 1) return 0;
    const size_t length = std::min(std::strlen(name), size_t(size - 1));
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
    return 1;
}

Description& CurrentDescription() {
    static Description description;
    return description;
}

void SetDescription(ColRelation* relation, LtDB* database) {
    CurrentDescription() = {relation, database};
}

void EndDescription() {
    CurrentDescription() = {};
}

} // namespace tabquery
