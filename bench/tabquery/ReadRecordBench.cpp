// Reading 100,000 records of an SQLite table: through READRECORD, against the same reading done
// directly with the ODBC calls (bound columns, one fetch per row, the values copied into the same
// packed record).
#include "OdbcSandbox.h"
#include "hostapi/platform/MessageBox.h"
#include "tabquery/ODBCModule.h"
#include "tabquery/tabquery.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kRecords = 100000;
const char* const kSelect = "SELECT id, name, weight FROM records";

#pragma pack(push, 1)
// Packed, the fields lie at offsets 0, 4 and 20 and the record takes 28 bytes; the usual alignment
// would move weight to 24. READRECORD gets only the address, so order and sizes here must agree
// with the fields declared between RELATION and ENDRELATION.
struct Record {
    int32_t id;
    char name[16];
    double weight;
};
#pragma pack(pop)

// The data source with its table, made once.
const std::string& Source() {
    static const std::string source = [] {
        velmar::platform::SetMessageBoxEcho(false);
        std::string why;
        std::string name = tabquery_test::OdbcSandbox::Get().DataSource(tabquery_test::Backend::SQLite, why);
        const int db = CREATEDB("ODBC_DB");
        if (name.empty() || !CONNECTDB(db, name.c_str())) std::abort();
        // A table left by an earlier run has to go first, or its rows would add to the new ones
        // and the count checks would abort.
        DOSTATEMENT(db, 0, "DROP TABLE IF EXISTS records");
        DOSTATEMENT(db, 0, "CREATE TABLE records (id INTEGER, name VARCHAR(15), weight DOUBLE PRECISION)");
        // The recursive query counts x from 1 to kRecords and makes one row of each: x = 5 gives
        // (5, 'part 5', 1.25). The longest name, 'part 100000', has 11 characters and fits the
        // column's 15.
        const std::string fill = "INSERT INTO records WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                                 "WHERE x < " + std::to_string(kRecords) +
                                 ") SELECT x, 'part ' || x, x * 0.25 FROM n";
        if (!DOSTATEMENT(db, 0, fill.c_str())) std::abort();
        DELETEDB(db);
        return name;
    }();
    return source;
}

void ReadRecordThroughTabquery(benchmark::State& state) {
    const int db = CREATEDB("ODBC_DB");
    if (!CONNECTDB(db, Source().c_str())) std::abort();
    const int relation = RELATION(db);
    RLONG("id");
    RCHAR("name", 16, 12);
    RDOUBLE("weight");
    ENDRELATION();
    // Adding the id and name[5], the first digit after 'part ', makes the loop use what it read:
    // record 42 adds 42 + 52 (the character '4') = 94. The direct version forms the same sum.
    int64_t sum = 0;
    for (auto _ : state) {
        if (!DOSTATEMENT(db, relation, kSelect)) std::abort();
        Record record;
        int count = 0;
        while (READRECORD(db, relation, &record)) sum += record.id + record.name[5], ++count;
        if (count != kRecords) std::abort();
        FREESTATEMENT(db, relation, 1);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRecords);
    DELETEDB(db);
}
BENCHMARK(ReadRecordThroughTabquery)->Unit(benchmark::kMillisecond);

void ReadDirectlyWithOdbc(benchmark::State& state) {
    using namespace tabquery::odbc;
    const std::string source = Source();
    tabquery::ODBCModule& odbc = tabquery::ODBCLibrary();
    Handle environment = nullptr, connection = nullptr;
    odbc.SQLAllocEnv(&environment);
    odbc.SQLAllocConnect(environment, &connection);
    const Return connected = odbc.SQLConnect(connection, (Char*)source.c_str(), kNts, nullptr, kNts, nullptr, kNts);
    if (connected != kSuccess && connected != kSuccessWithInfo) std::abort();
    int64_t sum = 0;
    for (auto _ : state) {
        Handle statement = nullptr;
        odbc.SQLAllocStmt(connection, &statement);
        if (odbc.SQLExecDirect(statement, (Char*)kSelect, kNts) != kSuccess) std::abort();
        int32_t id;
        char name[16];
        double weight;
        Len lengths[3];
        // Bound once per statement, the variables are refilled by each SQLFetch, so they must
        // outlive the fetch loop.
        odbc.SQLBindCol(statement, 1, 4, &id, 4, &lengths[0]);
        odbc.SQLBindCol(statement, 2, kCChar, name, sizeof name, &lengths[1]);
        odbc.SQLBindCol(statement, 3, 8, &weight, 8, &lengths[2]);
        Record record;
        int count = 0;
        // Any other code ends the loop, an error as well as the end of the data; the count check
        // after it catches a short read.
        for (Return code; (code = odbc.SQLFetch(statement)) == kSuccess || code == kSuccessWithInfo;) {
            record.id = id;
            // Copies up to and including the terminator, 8 bytes for 'part 42', not the whole 16.
            std::memcpy(record.name, name, std::strlen(name) + 1);
            record.weight = weight;
            sum += record.id + record.name[5], ++count;
        }
        if (count != kRecords) std::abort();
        odbc.SQLFreeStmt(statement, kDrop);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRecords);
    // ODBC needs this order: a connection is closed before it is freed, and freed before its
    // environment.
    odbc.SQLDisconnect(connection);
    odbc.SQLFreeConnect(connection);
    odbc.SQLFreeEnv(environment);
}
BENCHMARK(ReadDirectlyWithOdbc)->Unit(benchmark::kMillisecond);

} // namespace
