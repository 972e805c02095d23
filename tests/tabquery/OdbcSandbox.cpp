/*
 * Sets up ODBC data sources that last as long as the process, and reports one that cannot be had
 * as an empty name with a reason, so that tests can skip. The first Get() makes the folders,
 * writes the driver and source lists and points the environment at them; this has to come before
 * the first ODBC connection. DataSource then only hands out names, except that the first request
 * for PostgreSQL also creates and starts a server. pgStarted, pgFailed and pgWhy keep the outcome
 * for later requests. At exit the destructor stops the server before it deletes the folders.
 */
#include "OdbcSandbox.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <glob.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabquery_test {
namespace {

std::string MakeFolder(const char* pattern) {
    // mkdtemp writes the final name over the X's, so it needs a copy that may be changed.
    std::string name = pattern;
    if (!mkdtemp(name.data())) return "";
    return name;
}

std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

// The newest PostgreSQL server programs installed.
std::string FindPostgresBin() {
    glob_t found;
    std::string bin;
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0) {
        // glob returns its matches sorted as text, so with 15 and 16 installed the last one is 16.
        // The next line cuts off "/initdb" and leaves the folder.
        bin = found.gl_pathv[found.gl_pathc - 1];
        bin = bin.substr(0, bin.rfind('/'));
    }
    globfree(&found);
    return bin;
}

} // namespace

const char* BackendName(Backend backend) {
    return backend == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

OdbcSandbox& OdbcSandbox::Get() {
    static OdbcSandbox sandbox;
    return sandbox;
}

OdbcSandbox::OdbcSandbox() {
    folder = MakeFolder("/tmp/tabquery-odbc-XXXXXX");
    // The server gets a folder of its own because StartPostgres may give it to another user; the
    // ini files stay ours.
    pgFolder = MakeFolder("/tmp/tabquery-pg-XXXXXX");
    // Drivers stay loaded to the end, so that what they keep for the process is told apart.
    std::ofstream(folder + "/odbcinst.ini") << "[SQLite3]\nDriver=" TABQUERY_SQLITE_DRIVER "\nDontDLClose=1\n\n"
                                            << "[PostgreSQL]\nDriver=" TABQUERY_POSTGRES_DRIVER "\nDontDLClose=1\n";
    // Servername is a folder: a host that begins with a slash means the Unix socket in it.
    // Username has to match the -U given to initdb.
    std::ofstream(folder + "/odbc.ini") << "[tq_sqlite]\nDriver=SQLite3\nDatabase=" << folder
                                        << "/data.sqlite\n\n[tq_postgres]\nDriver=PostgreSQL\nServername="
                                        << pgFolder
                                        << "\nDatabase=postgres\nUsername=tq\nConnSettings=SET client_encoding TO 'WIN1251'\n";
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
}

OdbcSandbox::~OdbcSandbox() {
    if (pgStarted) {
        const std::string prefix = runAs.empty() ? "" : "runuser -u " + runAs + " -- ";
        // An immediate stop skips the orderly shutdown, which is no loss as the data is deleted
        // next.
        std::system((prefix + Quote(pgBin + "/pg_ctl") + " -D " + Quote(pgFolder + "/data") +
                     " -m immediate stop >/dev/null 2>&1")
                        .c_str());
    }
    std::system(("rm -rf " + Quote(folder) + " " + Quote(pgFolder)).c_str());
}

bool OdbcSandbox::StartPostgres(std::string& why) {
    pgBin = FindPostgresBin();
    if (pgBin.empty()) return why = "no PostgreSQL server programs (initdb) are installed", false;
    if (std::string(TABQUERY_POSTGRES_DRIVER).empty()) return why = "the PostgreSQL ODBC driver is missing", false;
    if (geteuid() == 0) {
        // The server refuses to run as root: it runs as an unprivileged user owning its folder.
        for (const char* user : {"postgres", "nobody"})
            if (const passwd* entry = getpwnam(user)) {
                runAs = user;
                // mkdtemp opens the folder to its owner alone, so without the change of owner
                // initdb could not create data in it.
                if (chown(pgFolder.c_str(), entry->pw_uid, entry->pw_gid) != 0) return why = "chown failed", false;
                break;
            }
        if (runAs.empty()) return why = "no unprivileged user to run the server", false;
    }
    const std::string prefix = runAs.empty() ? "" : "runuser -u " + runAs + " -- ";
    const std::string data = Quote(pgFolder + "/data");
    const std::string initdb = prefix + Quote(pgBin + "/initdb") + " -D " + data +
                               " -A trust -U tq -E WIN1251 --locale=C --no-sync >" + Quote(pgFolder + "/initdb.log") +
                               " 2>&1";
    if (std::system(initdb.c_str()) != 0) return why = "initdb failed (see " + pgFolder + "/initdb.log)", false;
    // -k puts the socket where Servername looks for it, and the empty listen_addresses leaves TCP
    // closed, so no port can clash. -w returns only once the server accepts connections.
    const std::string start = prefix + Quote(pgBin + "/pg_ctl") + " -D " + data + " -o " +
                              Quote("-k " + pgFolder + " -c listen_addresses= -F") + " -w -l " +
                              Quote(pgFolder + "/server.log") + " start >/dev/null 2>&1";
    if (std::system(start.c_str()) != 0) return why = "the server did not start (see " + pgFolder + "/server.log)", false;
    pgStarted = true;
    return true;
}

std::string OdbcSandbox::DataSource(Backend backend, std::string& why) {
    if (backend == Backend::SQLite) {
        if (std::string(TABQUERY_SQLITE_DRIVER).empty()) return why = "the SQLite ODBC driver is missing", "";
        return "tq_sqlite";
    }
    // The server is tried once per process; after a failure each later request gets the same
    // reason at once.
    if (!pgStarted && !pgFailed) pgFailed = !StartPostgres(pgWhy);
    if (pgFailed) return why = pgWhy, "";
    return "tq_postgres";
}

} // namespace tabquery_test

// The drivers are built without frame pointers: only full stacks reach the frames by which the
// suppressions file recognises what they keep for the life of the process.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
