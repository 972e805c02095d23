/*
 * Wraps ODBC environment, connection and statement handles in objects that allocate on
 * construction and free on destruction, and turns return codes into warnings. Each constructor
 * passes its result through CheckFailed and keeps the outcome in failed. A connection refers to
 * its environment and a statement to its connection, so they must be created in that order and
 * destroyed in reverse.
 */
#include "tabquery/CODBC.h"

#include "hostapi/platform/TextFormat.h"
#include "tabquery/Messages.h"

#include <strings.h>

namespace tabquery {

int& ReportedFlag() {
    static int reported = 0;
    return reported;
}

bool CheckFailed(odbc::Return code, odbc::Handle environment, odbc::Handle connection, odbc::Handle statement) {
    if (code == odbc::kSuccess) {
        ReportedFlag() = 0;
        return false;
    }
    ReportedFlag() = 1;
    // No data and still executing warn and set the flag, yet return false; callers tell them apart
    // by the code.
    if (code == odbc::kNoData) {
        Warning(kNoData);
        return false;
    }
    if (code == odbc::kStillExecuting) {
        Warning(kStillExecuting);
        return false;
    }
    std::string format = MessageText(kErrorRecord).substr(0, 128);
    ODBCModule& odbc = ODBCLibrary();
    // A driver that never runs out of records must not hold the caller forever.
    constexpr int kMaxRecords = 64;
    for (int i = 0; i < kMaxRecords; ++i) {
        odbc::Char state[6] = {};
        odbc::Char message[512] = {};
        odbc::Integer native = 0;
        odbc::SmallInt length = 0;
        // Each SQLError call removes the record it returns, so repeating the same call walks the
        // list.
        const odbc::Return got =
            odbc.SQLError(environment, connection, statement, state, &native, message, 511, &length);
        if (got != odbc::kSuccess && got != odbc::kSuccessWithInfo) break;
        const char* stateText = reinterpret_cast<const char*>(state);
        // 01004 reports truncated data; it is skipped without a warning but still uses up one of
        // the 64 passes.
        if (strcasecmp(stateText, "01004") == 0) continue;
        WarningText(velmar::platform::FormatText(
            format.c_str(), {stateText, native, reinterpret_cast<const char*>(message)}));
    }
    // Success with info has its records shown but does not count as failure.
    return code != odbc::kSuccessWithInfo;
}

CENV::CENV() {
    code = odbc.SQLAllocEnv(&handle);
    failed = CheckFailed(code, nullptr, nullptr, nullptr) || !handle;
}

CENV::~CENV() {
    if (handle) odbc.SQLFreeEnv(handle);
}

CDBC::CDBC(CENV& environment) : environment(environment) {
    code = odbc.SQLAllocConnect(environment.Get(), &handle);
    failed = CheckFailed(code, environment.Get(), nullptr, nullptr) || !handle;
}

CDBC::~CDBC() {
    if (handle) odbc.SQLFreeConnect(handle);
}

CSTMT::CSTMT(CDBC& connection) : connection(connection) {
    code = odbc.SQLAllocStmt(connection.Get(), &handle);
    // No statement exists yet, so the errors are read from the connection.
    failed = CheckFailed(code, connection.environment.Get(), connection.Get(), nullptr) || !handle;
}

CSTMT::~CSTMT() {
    if (handle) odbc.SQLFreeStmt(handle, odbc::kDrop);
}

bool CSTMT::Check(odbc::Return result) {
    code = result;
    return CheckFailed(result, connection.environment.Get(), connection.Get(), handle);
}

} // namespace tabquery
