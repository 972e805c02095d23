#pragma once

// Private ODBC data sources for tests and benchmarks: a temporary ODBCSYSINI folder naming the
// SQLite driver (a database file in the folder) and the PostgreSQL driver (a server started on
// demand in a temporary folder, reached through its socket there, stopped at exit). Nothing
// outside the temporary folders is changed.

#include <string>

namespace tabquery_test {

enum class Backend { SQLite, PostgreSQL };

class OdbcSandbox {
public:
    // The sandbox of this process, made on first use (it sets ODBCSYSINI and ODBCINI).
    static OdbcSandbox& Get();
    ~OdbcSandbox();

    // The data source name of a back end, or empty with the reason in why when it cannot be had.
    std::string DataSource(Backend backend, std::string& why);
    const std::string& Folder() const { return folder; }

private:
    OdbcSandbox();
    bool StartPostgres(std::string& why);

    std::string folder;
    std::string pgFolder;
    std::string pgBin;
    std::string runAs; // the unprivileged user the server runs as when we are root
    bool pgStarted = false;
    bool pgFailed = false;
    std::string pgWhy;
};

const char* BackendName(Backend backend);

} // namespace tabquery_test
