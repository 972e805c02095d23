#include "tabquery/ODBCModule.h"

#include "tabquery/Messages.h"

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <type_traits>

namespace tabquery {
namespace odbc {

// Our declarations must be the driver manager's own, argument by argument.
#define TABQUERY_ODBC_SAME(name, parameters)                                                           \
    static_assert(std::is_same_v<Return(*) parameters, decltype(&::name)>, #name);
TABQUERY_ODBC_FUNCTIONS(TABQUERY_ODBC_SAME)
#undef TABQUERY_ODBC_SAME

} // namespace odbc

namespace {

static_assert(sizeof(SQLLEN) == 8 && sizeof(SQLHANDLE) == 8, "64-bit ODBC");
static_assert(odbc::kNts == SQL_NTS && odbc::kNullData == SQL_NULL_DATA && odbc::kNoData == SQL_NO_DATA);
static_assert(odbc::kColumnName == SQL_COLUMN_NAME && odbc::kColumnType == SQL_COLUMN_TYPE &&
              odbc::kColumnLength == SQL_COLUMN_LENGTH && odbc::kColumnDisplaySize == SQL_COLUMN_DISPLAY_SIZE);
static_assert(odbc::kDataSourceName == SQL_DATA_SOURCE_NAME && odbc::kCChar == SQL_C_CHAR &&
              odbc::kCDefault == SQL_C_DEFAULT);

std::string& LibraryName() {
    static std::string name = "libodbc.so.2";
    return name;
}

} // namespace

ODBCModule::ODBCModule() {
    // By name only: the dynamic loader's own search paths, never a folder from outside.
    // Kept mapped after release: the drivers it loaded and its caches stay valid to the end.
    library = dlopen(LibraryName().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) {
        Warning(kNoOdbcLibrary);
        return;
    }
    usable = true;
#define TABQUERY_ODBC_LOOKUP(name, parameters)                                                         \
    name = reinterpret_cast<decltype(name)>(dlsym(library, #name));                                    \
    usable = usable && name;
    TABQUERY_ODBC_FUNCTIONS(TABQUERY_ODBC_LOOKUP)
#undef TABQUERY_ODBC_LOOKUP
}

ODBCModule::~ODBCModule() {
    if (library) dlclose(library);
}

ODBCModule& ODBCLibrary() {
    static const std::unique_ptr<ODBCModule> module = std::make_unique<ODBCModule>();
    return *module;
}

int ODBCUsable() {
    return ODBCLibrary().usable ? 1 : 0;
}

void SetODBCLibraryName(const char* name) {
    LibraryName() = name;
}

} // namespace tabquery
