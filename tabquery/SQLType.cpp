#include "tabquery/SQLType.h"

#include <cstring>

namespace tabquery {
namespace {

bool InGroup(int type, std::initializer_list<int> group) {
    for (int member : group)
        if (type == member) return true;
    return false;
}

const std::initializer_list<int> kIntegers = {4, 5, -6, -7};
const std::initializer_list<int> kReals = {6, 7, 8};
const std::initializer_list<int> kCharacters = {1, 2, 3, 12};

int ValueSize(int cType, int size, int sqlType, bool sizeGiven) {
    switch (cType) {
    case odbc::kCChar: return sizeGiven && size > 0 ? size : sqlType != 1 || size <= 0 ? 128 : size;
    case 8: return 8;
    case -15:
    case -17: return 2;
    default: return 4;
    }
}

} // namespace

SQLType::SQLType(int sqlType, int cType, int size, bool sizeGiven)
    : ColType(sqlType, cType, ValueSize(cType, size, sqlType, sizeGiven)) {
    arrayFlag = IsCharacter();
}

bool SQLType::IsType(int other) const {
    return other == sqlType || (InGroup(sqlType, kIntegers) && InGroup(other, kIntegers)) ||
           (InGroup(sqlType, kReals) && (InGroup(other, kReals) || InGroup(other, kIntegers))) ||
           (InGroup(sqlType, kCharacters) && InGroup(other, kCharacters));
}

bool SQLType::ThisType(int other, long length) const {
    // Drivers report the digits of a number as its length; a number always arrives in its
    // application type, so only a text must find room for the column.
    return IsType(other) && (!IsCharacter() || size >= length);
}

StmtRelation::~StmtRelation() {
    // The statement goes first: the driver must not hold the buffers any longer.
    statement.reset();
}

void StmtRelation::AllocateBindings(int count) {
    bindings.assign(size_t(count > 0 ? count : 0), Binding{});
    buffers.clear();
    buffers.resize(bindings.size());
}

void StmtRelation::AllocateBuffer(size_t i, size_t length) {
    buffers[i] = std::make_unique<Buffer>();
    buffers[i]->value.assign(length, '\0');
    bindings[i].value = buffers[i]->value.data();
    bindings[i].returnedLength = &buffers[i]->returned;
}

} // namespace tabquery
