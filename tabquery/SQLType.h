#pragma once

// Columns and relations of ODBC results.

#include "tabquery/CODBC.h"
#include "tabquery/LtDB.h"

#include <memory>
#include <string>
#include <vector>

namespace tabquery {

// A relation column bound by position to a result column.
class SQLType : public ColType {
public:
    // cType: the application data type; a character column takes size bytes (128 when no size was
    // given for an SQL type other than 1).
    SQLType(int sqlType, int cType, int size, bool sizeGiven);

    // Whether a result column of sqlType fits: the same type, or both integers, or a real column
    // taking a real or an integer, or both characters.
    bool IsType(int sqlType) const override;
    bool ThisType(int sqlType, long length) const override;

    bool IsCharacter() const { return valueType == odbc::kCChar; }
};

// What is known of one result column and where its value is bound. The value buffer and the
// returned length are owned by the relation and stay in place while the statement holds them.
struct Binding {
    char name[256];
    int32_t length;      // the driver's column length, then the bound buffer's length
    int32_t displaySize;
    int32_t cType;       // the relation column's application type
    int32_t sqlType;     // as the driver reports it
    odbc::Len* returnedLength;
    void* value;
};

class StmtRelation : public ColRelation {
public:
    ~StmtRelation() override;
    SQLType* Column(uint32_t i) const { return static_cast<SQLType*>(columns[i]); }
    // Makes bindings for count result columns with their buffers, all zeroed.
    void AllocateBindings(int count);

    std::unique_ptr<CSTMT> statement;
    int16_t resultColumns = 0;
    int16_t fetchedRows = 0;
    std::vector<Binding> bindings;
    std::string statementText;
    int fetched = 0;
    int executed = 0;

    // Gives binding i a zeroed buffer of length bytes.
    void AllocateBuffer(size_t i, size_t length);

private:
    struct Buffer {
        std::vector<char> value;
        odbc::Len returned = 0;
    };
    std::vector<std::unique_ptr<Buffer>> buffers;
};

} // namespace tabquery
