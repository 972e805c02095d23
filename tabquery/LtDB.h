#pragma once

// What the two table back ends share: the database base class with the live list its handles are
// checked against, the column descriptor, the relation that describes a record, and the
// module-wide state of the relation being described.

#include "shared/containers/PArray.h"
#include "shared/containers/SArray.h"

#include <cstdint>
#include <vector>

namespace tabquery {

// Handles are small integers, unique for the life of the process; a destroyed object's handle is
// never given out again, so a stale handle cannot reach a newer object.
int32_t NewHandle();

// The column kinds of the describing exports.
struct ColumnKind {
    int textType; // text-table value type
    int textSize;
    int sqlType; // ODBC SQL type, application type and size
    int cType;
    int size;
};
extern const ColumnKind kDoubleColumn, kFloatColumn, kIntColumn, kLongColumn;

class ColType {
public:
    ColType(int sqlType, int valueType, int size);
    virtual ~ColType() = default;

    // A character array is copied as a terminated text (at most size - 1 characters kept), any
    // other value as its size in bytes.
    virtual void GetValue(void* dst) const;
    virtual void SetValue(const void* src, long length);
    virtual bool IsType(int sqlType) const;
    virtual bool ThisType(int sqlType, long length) const;
    virtual void SetIndex(int column);
    virtual int IsItMyName(const char* name) const;
    virtual int GetIndex() const;

    int sqlType;
    int valueType;
    std::vector<char> value; // size bytes
    int size;
    bool arrayFlag = false;
};

// The description of one statement's records: its columns in record-buffer order.
class ColRelation {
public:
    ColRelation();
    virtual ~ColRelation();
    ColRelation(const ColRelation&) = delete;
    ColRelation& operator=(const ColRelation&) = delete;

    int32_t Handle() const { return handle; }
    // Copies every column's value into buffer at the running offset.
    void FullFill(void* buffer) const;

    PArray<ColType> columns{0, 1};

private:
    int32_t handle;
};

class LtDB {
public:
    explicit LtDB(unsigned char kind);
    virtual ~LtDB();
    LtDB(const LtDB&) = delete;
    LtDB& operator=(const LtDB&) = delete;

    virtual int ConnectBase(const char* source) = 0;
    virtual int DisconnectBase() = 0;
    virtual int FreeStatement(int32_t relation, unsigned short option) = 0;
    virtual int DoStatement(const char* statement, int32_t relation) = 0;
    virtual int ReadRecord(short flag, int32_t relation, void* columns) = 0;
    virtual int Condition(const char* condition, int32_t relation) = 0;
    virtual void FullFill(int32_t relation, void* buffer) = 0;
    virtual ColRelation* CreateRelation() = 0;
    virtual int IsOkey() const { return connected; }
    virtual int TableName(char* buffer, int size, unsigned char flag) = 0;
    virtual int ColumnName(const char* table, char* buffer, int size, unsigned char flag) = 0;
    // The column a describing export adds to this back end's relation.
    virtual ColType* MakeColumn(const ColumnKind& kind, const char* name) = 0;
    virtual ColType* MakeCharColumn(const char* name, int length, int sqlType) = 0;

    int32_t Handle() const { return handle; }

    // 1 when handle names a live database.
    static int CheckBD(int32_t handle);
    static LtDB* Find(int32_t handle);
    static SArray<LtDB*> arrBD;

    unsigned char kind; // 1 text tables, 0 ODBC
    int columnCursor = -1;
    int connected = 0;

protected:
    // Copies a catalogue name, cut to size - 1 characters and terminated; 0 when size is below 1.
    static int CopyName(const char* name, char* buffer, int size);
    // Message 122 for an operation on a database that is not connected.
    virtual void NotConnected() const = 0;

    // The relation of relations with that handle, or null.
    template <class Relation> static Relation* Held(const PArray<Relation>& relations, int32_t handle) {
        for (uint32_t i = 0; i < relations.count; ++i)
            if (handle != 0 && relations[i]->Handle() == handle) return relations[i];
        return nullptr;
    }
    // The relation when connected and held; else null after message 122 or 115.
    template <class Relation> Relation* ConnectedRelation(const PArray<Relation>& relations, int32_t handle) const {
        Relation* relation = nullptr;
        if (!connected)
            NotConnected();
        else if (!(relation = Held(relations, handle)))
            BadRelation();
        return relation;
    }
    static void BadRelation();

private:
    int32_t handle;
};

// The relation being described and its database; set by CreateRelation, cleared by ENDRELATION
// and by the destruction of either.
struct Description {
    ColRelation* relation = nullptr;
    LtDB* database = nullptr;
};
Description& CurrentDescription();
void SetDescription(ColRelation* relation, LtDB* database);
void EndDescription();

} // namespace tabquery
