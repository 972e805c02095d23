#pragma once

// Owners of ODBC handles, and the check every ODBC return code goes through.

#include "tabquery/ODBCModule.h"

namespace tabquery {

// 0 after the last tested ODBC call succeeded, 1 after it answered anything else; messages 122 and
// (when reading) 123 are shown only while it is 0, so a failure is not reported twice.
int& ReportedFlag();

// Tests a return code: 0 passes; 100 and 2 show 116 and 117 and pass; otherwise every error record
// of the three handles (state "01004" excepted) is shown in format 119, and the call failed unless
// the code was 1. Answers whether the call failed.
bool CheckFailed(odbc::Return code, odbc::Handle environment, odbc::Handle connection, odbc::Handle statement);

class CODBC {
public:
    virtual ~CODBC() = default;
    odbc::Handle Get() const { return handle; }
    // The allocation failed.
    bool Failed() const { return failed; }

    odbc::Return code = odbc::kSuccess; // of the last call made on the handle

protected:
    ODBCModule& odbc = ODBCLibrary();
    odbc::Handle handle = nullptr;
    bool failed = true;
};

class CENV : public CODBC {
public:
    CENV();
    ~CENV() override;
};

class CDBC : public CODBC {
public:
    explicit CDBC(CENV& environment);
    ~CDBC() override;
    CENV& environment;
};

class CSTMT : public CODBC {
public:
    explicit CSTMT(CDBC& connection);
    ~CSTMT() override;
    // Tests a code of a call on this statement.
    bool Check(odbc::Return result);
    CDBC& connection;
};

} // namespace tabquery
