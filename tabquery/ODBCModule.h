#pragma once

// The ODBC driver manager, loaded by its library name on first use. Only ODBCModule.cpp sees the
// driver manager's own headers (they define Windows type names); everything else uses the types
// below, which that file checks against the headers' declarations.

#include <cstdint>
#include <memory>

namespace tabquery::odbc {

using Return = short;
using Handle = void*;
using Char = unsigned char;
using SmallInt = short;
using USmallInt = unsigned short;
using Integer = int;
using Len = long;            // SQLLEN: 8 bytes here
using ULen = unsigned long;  // SQLULEN
using Pointer = void*;

// Return codes and constants of the call-level interface that tabquery uses.
constexpr Return kSuccess = 0;
constexpr Return kSuccessWithInfo = 1;
constexpr Return kStillExecuting = 2;
constexpr Return kNoData = 100;
constexpr SmallInt kNts = -3;
constexpr Len kNullData = -1;
constexpr USmallInt kClose = 0, kDrop = 1, kUnbind = 2;
constexpr USmallInt kColumnName = 1, kColumnType = 2, kColumnLength = 3, kColumnDisplaySize = 6;
constexpr USmallInt kDataSourceName = 2;
constexpr SmallInt kCChar = 1, kCDefault = 99;

// The functions taken by name, in the order they are looked up.
#define TABQUERY_ODBC_FUNCTIONS(X)                                                                        \
    X(SQLError, (Handle, Handle, Handle, Char*, Integer*, Char*, SmallInt, SmallInt*))                    \
    X(SQLFreeStmt, (Handle, USmallInt))                                                                   \
    X(SQLExecDirect, (Handle, Char*, Integer))                                                            \
    X(SQLNumResultCols, (Handle, SmallInt*))                                                              \
    X(SQLBindCol, (Handle, USmallInt, SmallInt, Pointer, Len, Len*))                                      \
    X(SQLFetch, (Handle))                                                                                 \
    X(SQLAllocEnv, (Handle*))                                                                             \
    X(SQLDisconnect, (Handle))                                                                            \
    X(SQLSetConnectOption, (Handle, USmallInt, ULen))                                                     \
    X(SQLGetInfo, (Handle, USmallInt, Pointer, SmallInt, SmallInt*))                                      \
    X(SQLColAttributes, (Handle, USmallInt, USmallInt, Pointer, SmallInt, SmallInt*, Len*))               \
    X(SQLConnect, (Handle, Char*, SmallInt, Char*, SmallInt, Char*, SmallInt))                            \
    X(SQLDriverConnect, (Handle, Handle, Char*, SmallInt, Char*, SmallInt, SmallInt*, USmallInt))         \
    X(SQLAllocStmt, (Handle, Handle*))                                                                    \
    X(SQLAllocConnect, (Handle, Handle*))                                                                 \
    X(SQLFreeConnect, (Handle))                                                                           \
    X(SQLFreeEnv, (Handle))                                                                               \
    X(SQLSetEnvAttr, (Handle, Integer, Pointer, Integer))                                                 \
    X(SQLRowCount, (Handle, Len*))                                                                        \
    X(SQLTables, (Handle, Char*, SmallInt, Char*, SmallInt, Char*, SmallInt, Char*, SmallInt))            \
    X(SQLColumns, (Handle, Char*, SmallInt, Char*, SmallInt, Char*, SmallInt, Char*, SmallInt))

// The functions' addresses; all null until the library is loaded.
struct Functions {
#define TABQUERY_ODBC_POINTER(name, parameters) Return(*name) parameters = nullptr;
    TABQUERY_ODBC_FUNCTIONS(TABQUERY_ODBC_POINTER)
#undef TABQUERY_ODBC_POINTER
};

} // namespace tabquery::odbc

namespace tabquery {

class ODBCModule : public odbc::Functions {
public:
    // Loads the driver manager; message 128 when it cannot be loaded.
    ODBCModule();
    ~ODBCModule();
    ODBCModule(const ODBCModule&) = delete;
    ODBCModule& operator=(const ODBCModule&) = delete;

    // The library and all its functions were found.
    bool usable = false;

private:
    void* library = nullptr;
};

// The one driver manager of the module, made on the first call and kept until unload; a failed
// load is not tried again.
ODBCModule& ODBCLibrary();
// 1 when the driver manager is usable.
int ODBCUsable();

// The library name looked up in the system's paths; tests that must show a missing driver manager
// change it before the first use.
void SetODBCLibraryName(const char* name);

} // namespace tabquery
