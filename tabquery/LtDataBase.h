#pragma once

// The ODBC back end: statements passed to a data source through the driver manager, the rows of a
// selection bound column by column and handed out record by record.

#include "tabquery/CODBC.h"
#include "tabquery/LtDB.h"
#include "tabquery/SQLType.h"

#include <memory>
#include <string>

namespace tabquery {

class LtDataBase : public LtDB {
public:
    explicit LtDataBase(unsigned char kind = 0);
    ~LtDataBase() override;

    int ConnectBase(const char* source) override;
    int DisconnectBase() override;
    int FreeStatement(int32_t relation, unsigned short option) override;
    int DoStatement(const char* statement, int32_t relation) override;
    int ReadRecord(short flag, int32_t relation, void* columns) override;
    int Condition(const char* condition, int32_t relation) override;
    void FullFill(int32_t relation, void* buffer) override;
    ColRelation* CreateRelation() override;
    int IsOkey() const override;
    int TableName(char* buffer, int size, unsigned char flag) override;
    int ColumnName(const char* table, char* buffer, int size, unsigned char flag) override;
    ColType* MakeColumn(const ColumnKind& kind, const char* name) override;
    ColType* MakeCharColumn(const char* name, int length, int sqlType) override;

    // 1 and the relation when handle is one of this database's relations.
    int IsValid(int32_t handle, StmtRelation** relation) const;

private:
    // Message 122, while no failure has been reported.
    void NotConnected() const override;
    void FreeStep(StmtRelation& relation, unsigned short option);
    int Select(const char* statement, StmtRelation& relation);
    int Direct(const char* statement);
    bool BindColumns(StmtRelation& relation);
    int Fetch(StmtRelation& relation, short flag, void* columns);
    // Runs a catalogue call on a statement of its own and collects column `wanted` of the rows
    // that keep answers true.
    template <class Call, class Keep>
    int List(Call call, int wanted, int typeColumn, Keep keep, PArray<std::string>& names);
    int CopyListed(PArray<std::string>& names, int& cursor, char* buffer, int size);

    CENV environment;
    std::unique_ptr<CDBC> connection;
    char dataSourceName[33] = {};
    PArray<StmtRelation> relations{0, 1};
    int tableCursor = -1;
    PArray<std::string> tableNames{0, 1};
    PArray<std::string> columnNames{0, 1};
};

// A new ODBC database when the driver manager is usable (made on this first use), else 0.
int CreateODBCDataBase();

} // namespace tabquery
