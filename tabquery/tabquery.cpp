// The flat exports of tabquery: handle checks, then the database's own operation.
#include "tabquery/tabquery.h"

#include "tabquery/FileText.h"
#include "tabquery/LtDB.h"
#include "tabquery/LtDataBase.h"
#include "tabquery/ODBCModule.h"
#include "tabquery/TxtDataBase.h"

#include <cstring>

using namespace tabquery;

namespace {

// The describing exports name no database or relation: both come from the current description, so
// a call outside one answers 0 and adds nothing. Columns are appended in call order.
int Describe(ColType* (*make)(LtDB& database, const char* name, int length, int sqlType), const char* name,
             int length, int sqlType) {
    const Description& description = CurrentDescription();
    if (!description.relation || !description.database) return 0;
    description.relation->columns.Add(make(*description.database, name, length, sqlType));
    return 1;
}

// With the kind as a template argument, each instance has the plain function type Describe takes;
// length and SQL type are there only to match it, so the number exports pass 0, 0.
template <const ColumnKind& kind> ColType* MakeColumn(LtDB& database, const char* name, int, int) {
    return database.MakeColumn(kind, name);
}

ColType* MakeCharColumn(LtDB& database, const char* name, int length, int sqlType) {
    return database.MakeCharColumn(name, length, sqlType);
}

} // namespace

extern "C" {

int CREATEDB(const char* kind) {
    if (!kind) return 0;
    // No variable here keeps the new object; the caller holds it through its handle until DELETEDB
    // destroys it.
    if (!std::strcmp(kind, "TXT_DB")) return (new TxtDataBase(1))->Handle();
    if (!std::strcmp(kind, "ODBC_DB")) return CreateODBCDataBase();
    return 0;
}

int DELETEDB(int db) {
    LtDB* database = LtDB::Find(db);
    if (!database) return 0;
    // LtDB has a virtual destructor, so for a text database this runs the one of TxtDataBase.
    delete database;
    return 1;
}

int CONNECTDB(int db, const char* source) {
    LtDB* database = LtDB::Find(db);
    return database ? database->ConnectBase(source) : 0;
}

int DISCONNECTDB(int db) {
    LtDB* database = LtDB::Find(db);
    return database ? database->DisconnectBase() : 0;
}

int RELATION(int db) {
    // A new description ends any earlier one, also when this one cannot start.
    EndDescription();
    LtDB* database = LtDB::Find(db);
    if (!database) return 0;
    ColRelation* relation = database->CreateRelation();
    return relation ? relation->Handle() : 0;
}

int RDOUBLE(const char* name) {
    return Describe(MakeColumn<kDoubleColumn>, name, 0, 0);
}

int RFLOAT(const char* name) {
    return Describe(MakeColumn<kFloatColumn>, name, 0, 0);
}

int RINT(const char* name) {
    return Describe(MakeColumn<kIntColumn>, name, 0, 0);
}

int RLONG(const char* name) {
    return Describe(MakeColumn<kLongColumn>, name, 0, 0);
}

int RCHAR(const char* name, int length, int sqlType) {
    return Describe(MakeCharColumn, name, length, sqlType);
}

int ENDRELATION(void) {
    // With no description open this does nothing, and the call still answers 1.
    if (CurrentDescription().database) EndDescription();
    return 1;
}

int DOSTATEMENT(int db, int relation, const char* statement) {
    LtDB* database = LtDB::Find(db);
    return database ? database->DoStatement(statement, relation) : 0;
}

int CONDITION(int db, int relation, const char* condition) {
    LtDB* database = LtDB::Find(db);
    return database ? database->Condition(condition, relation) : 0;
}

int READRECORD(int db, int relation, void* buffer) {
    LtDB* database = LtDB::Find(db);
    // Reading and copying out are two steps: ReadRecord moves to the next record without being
    // given the buffer, and FullFill runs only if that succeeded, so the call that answers 0 after
    // the last record copies nothing.
    if (!database || !database->ReadRecord(0, relation, nullptr)) return 0;
    database->FullFill(relation, buffer);
    return 1;
}

int FREESTATEMENT(int db, int relation, unsigned short option) {
    LtDB* database = LtDB::Find(db);
    return database ? database->FreeStatement(relation, option) : 0;
}

int GETTABLENAME(int db, char* buffer, int size, unsigned char flag) {
    LtDB* database = LtDB::Find(db);
    return database && buffer ? database->TableName(buffer, size, flag) : 0;
}

int GETCOLUMNNAME(int db, const char* table, char* buffer, int size, unsigned char flag) {
    LtDB* database = LtDB::Find(db);
    // The table name must not be null even for a text database, which has no table names.
    return database && table && buffer ? database->ColumnName(table, buffer, size, flag) : 0;
}

// Needs no handle, so a host can ask before it tries CREATEDB with "ODBC_DB".
int ISODBCOKEY(void) {
    return ODBCUsable();
}

int OPENTEXTFILE(const char* path) {
    // A constructor has no return value, so the object is asked afterwards whether it failed; a
    // failed one is deleted at once and its handle is never given out.
    auto* file = new FileText(path);
    if (!file->Failed()) return file->Handle();
    delete file;
    return 0;
}

int READSTRFROMTEXTFILE(int file, char* buffer, int number) {
    FileText* text = FileText::Find(file);
    // Both pointers are tested before ReadStr runs, so an unknown handle or a null buffer answers
    // 0 without a read.
    return text && buffer && text->ReadStr(buffer, number) ? 1 : 0;
}

int CLOSETEXTFILE(int file) {
    FileText* text = FileText::Find(file);
    if (!text) return 0;
    delete text;
    return 1;
}

} // extern "C"
