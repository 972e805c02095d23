#pragma once

// The text-table back end: a text file of one record per line, read whole at connection, queried
// with a small statement language and changed by insert, update and delete statements that are
// written back at once, the previous file kept as backup.

#include "tabquery/LtDB.h"
#include "tabquery/TextLines.h"
#include "tabquery/TxtType.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabquery {

// A key value of a record being inserted: a table column and the value given for it.
struct ColVal {
    int column;
    double value;
};

class TxtDataBase : public LtDB {
public:
    explicit TxtDataBase(unsigned char kind = 1);
    ~TxtDataBase() override;

    int ConnectBase(const char* source) override;
    int DisconnectBase() override;
    int FreeStatement(int32_t relation, unsigned short option) override;
    int DoStatement(const char* statement, int32_t relation) override;
    int ReadRecord(short flag, int32_t relation, void* columns) override;
    int Condition(const char* condition, int32_t relation) override;
    void FullFill(int32_t relation, void* buffer) override;
    ColRelation* CreateRelation() override;
    int TableName(char* buffer, int size, unsigned char flag) override;
    int ColumnName(const char* table, char* buffer, int size, unsigned char flag) override;
    ColType* MakeColumn(const ColumnKind& kind, const char* name) override;
    ColType* MakeCharColumn(const char* name, int length, int sqlType) override;

    // 1 and the relation when handle is one of this database's relations.
    int IsValid(int32_t handle, TxtStmtRelation** relation) const;
    // 1 for a data line; follows comment blocks across lines.
    int CheckCommentary(std::string_view line);
    // The column count of the table: the field count of its first data line.
    int ReadCountColumnInBD();

    int DoStatementInsert(const char* statement, int32_t relation);
    int DoStatementUpdate(const char* statement, int32_t relation);
    int DoStatementDelete(const char* statement, int32_t relation);
    // The new line of an insert from its into-part and values-part, with the into list.
    int FormStr(std::string_view intoPart, std::string_view valuesPart, std::string& line, std::vector<int>& into);
    // Applies the assignments of an update to line.
    int UpdateStr(std::string_view assignments, std::string& line);
    void InsertStrToFile(const std::string& line, bool append);
    void UpdateStrFromFile(const std::string& line);
    void DeleteStrFromFile();
    bool WriteToFile();

    const std::string& Path() const { return path; }

private:
    void NotConnected() const override;
    void ResetScan();
    bool NextDataLine();
    std::string_view CurrentLine() const;
    bool ReadFields(TxtStmtRelation& relation, std::string_view line);
    bool Qualifies(const TxtStmtRelation& relation, std::string_view line) const;
    int ReadCondition(TxtStmtRelation& relation, const char* condition);
    int Select(const char* statement, int32_t relation);
    void BeginChange();
    void CopyUpTo(size_t offset);

    std::string text;
    std::optional<std::string> newContent; // pending change; copied: loaded text taken over so far
    size_t copied = 0;
    size_t readPosition = 0;
    TextLine line; // the line last read
    int recordCounter = 0;
    TxtStmtRelation* lastRelation = nullptr;
    int inComment = 0;
    PArray<TxtStmtRelation> relations{0, 1};
    std::string path;
    PArray<std::string> columnNames{0, 1};
};

// Puts text in place of field n of line; false when the line has no field n.
bool ReplaceField(std::string& line, int n, std::string_view text);

} // namespace tabquery
