// An add-on program as the host's add-ons are written: it knows tabquery only through its public
// header, loads the library with dlopen and runs a whole sequence of calls on a parts table.
//   tabquery_addon LIBRARY TXT_DB            (makes its own table file in a temporary folder)
//   tabquery_addon LIBRARY ODBC_DB SOURCE    (makes its own table in the data source)
// Exit status 0 when every call answered as expected.
#include "tabquery/tabquery.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Entry points looked up in the loaded library, one pointer for each exported name. main binds the
// whole set before Run gets it, so the calls below use the pointers without a null check.
struct Library {
    TQ_CREATEDB_FN CREATEDB;
    TQ_DELETEDB_FN DELETEDB;
    TQ_CONNECTDB_FN CONNECTDB;
    TQ_DISCONNECTDB_FN DISCONNECTDB;
    TQ_RELATION_FN RELATION;
    // RLONG and RDOUBLE share a function type because both take just a column name; RCHAR has its
    // own because it also takes sizes.
    TQ_RNUMBER_FN RLONG;
    TQ_RNUMBER_FN RDOUBLE;
    TQ_RCHAR_FN RCHAR;
    TQ_ENDRELATION_FN ENDRELATION;
    TQ_DOSTATEMENT_FN DOSTATEMENT;
    TQ_READRECORD_FN READRECORD;
    TQ_FREESTATEMENT_FN FREESTATEMENT;
};

// The statements of one kind of database; change statements take the selection's relation when
// byRelation is set (text tables read their where-part into it), else relation 0.
struct Dialect {
    const char* kind;
    // Run in this order with relation 0 before the relation is declared. Empty for text tables,
    // whose file main writes instead.
    std::vector<const char*> setUp;
    const char* selectLight;
    const char* insert;
    const char* update;
    const char* remove;
    const char* selectAll;
    bool byRelation;
};

// The select lists name columns by number, while the where-parts use the names that Run declares
// for the relation, such as weight and id.
const Dialect kText = {
    "TXT_DB", {}, "Select 1, 2, 3 where weight < 1", "Insert into parts (1, 2, 3) Values (4, bracket, 1.75)",
    "Update parts Set 3 = 0.75 Where id = 2", "Delete where id = 1", "Select 1, 2, 3", true,
};

// The DROP comes first so that a table left in the data source by an earlier run does not make
// CREATE fail. Both selections order by id because Same compares rows by position.
const Dialect kOdbc = {
    "ODBC_DB",
    {"DROP TABLE IF EXISTS parts", "CREATE TABLE parts (id INTEGER, name VARCHAR(15), weight DOUBLE PRECISION)",
     "INSERT INTO parts VALUES (1, 'bolt', 2.5)", "INSERT INTO parts VALUES (2, 'nut', 0.5)",
     "INSERT INTO parts VALUES (3, 'washer', 0.25)"},
    "SELECT id, name, weight FROM parts WHERE weight < 1 ORDER BY id",
    "INSERT INTO parts VALUES (4, 'bracket', 1.75)",
    "UPDATE parts SET weight = 0.75 WHERE id = 2",
    "DELETE FROM parts WHERE id = 1",
    "SELECT id, name, weight FROM parts ORDER BY id",
    false,
};

#pragma pack(push, 1)
// The fields follow the order in which Run declares the columns: 4 bytes, then 16, then 8, which
// makes 28. With default alignment the double would move from offset 20 to 24 and weight would be
// read from the wrong place.
struct Part {
    int32_t id;
    char name[16];
    double weight;
};
#pragma pack(pop)
static_assert(sizeof(Part) == 28, "the record buffer has no gaps");

// Compares position by position, so row order matters. The sizes are compared first, which keeps
// the index inside both vectors. Weights may differ by 1e-9, as they pass through text or a
// driver.
bool Same(const std::vector<Part>& read, const std::vector<Part>& expected) {
    if (read.size() != expected.size()) return false;
    for (size_t i = 0; i < read.size(); ++i)
        if (read[i].id != expected[i].id || std::strcmp(read[i].name, expected[i].name) ||
            std::fabs(read[i].weight - expected[i].weight) > 1e-9)
            return false;
    return true;
}

// The fixed result 1 lets a caller either stop with "return fail(...)" or keep it in status and go
// on with the sequence.
int fail(const char* what) {
    std::fprintf(stderr, "tabquery_addon: %s\n", what);
    return 1;
}

// The cast accepts whatever address dlsym gives, so the type of the member passed in must match
// the exported function. False ends the chain of calls in main at the first name not found.
template <class F> bool Bind(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (!function) std::fprintf(stderr, "tabquery_addon: %s is not exported\n", name);
    return function != nullptr;
}

// A result of 0 ends the loop whether the records ran out or a read failed; a failure shows up
// later as a wrong record count in Same. One buffer is reused, and push_back copies it before the
// next read overwrites it.
std::vector<Part> ReadAll(const Library& tq, int db, int relation) {
    std::vector<Part> parts;
    Part part;
    while (tq.READRECORD(db, relation, &part)) {
        parts.push_back(part);
        std::printf("%d %s %g\n", part.id, part.name, part.weight);
    }
    return parts;
}

// The sequence on a database made for it; 0 when every call answered as expected.
int Run(const Library& tq, const Dialect& dialect, int db, const std::string& source) {
    if (!tq.CONNECTDB(db, source.c_str())) return fail("CONNECTDB");
    for (const char* statement : dialect.setUp)
        if (!tq.DOSTATEMENT(db, 0, statement)) return fail(statement);

    // RELATION starts a declaration and the column calls that follow add to it, without naming it,
    // until ENDRELATION. Their order must be that of the fields in Part.
    const int relation = tq.RELATION(db);
    if (!relation || !tq.RLONG("id") || !tq.RCHAR("name", 16, 12) || !tq.RDOUBLE("weight")) return fail("RELATION");
    tq.ENDRELATION();
    if (!tq.DOSTATEMENT(db, relation, dialect.selectLight)) return fail(dialect.selectLight);
    int status = 0;
    // Bolt weighs 2.5 and fails the condition; nut at 0.5 and washer at 0.25 pass. From here a
    // wrong answer is kept in status, so the later calls still run.
    if (!Same(ReadAll(tq, db, relation), {{2, "nut", 0.5}, {3, "washer", 0.25}})) status = fail("light parts");

    const int changing = dialect.byRelation ? relation : 0;
    // An insert has no where-part, so relation 0 serves both kinds of database.
    if (!tq.DOSTATEMENT(db, 0, dialect.insert)) status = fail(dialect.insert);
    if (!tq.DOSTATEMENT(db, changing, dialect.update)) status = fail(dialect.update);
    if (!tq.DOSTATEMENT(db, changing, dialect.remove)) status = fail(dialect.remove);

    // Ends the first selection so that the same relation, with its declared columns, can carry the
    // second one.
    if (!tq.FREESTATEMENT(db, relation, 1)) status = fail("FREESTATEMENT");
    if (!tq.DOSTATEMENT(db, relation, dialect.selectAll)) return fail(dialect.selectAll);
    // Bolt was deleted, nut went from 0.5 to 0.75 and bracket was added, so one read checks the
    // three changes together.
    if (!Same(ReadAll(tq, db, relation), {{2, "nut", 0.75}, {3, "washer", 0.25}, {4, "bracket", 1.75}}))
        status = fail("parts after the changes");
    if (!tq.DISCONNECTDB(db)) status = fail("DISCONNECTDB");
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return fail("usage: tabquery_addon LIBRARY TXT_DB | LIBRARY ODBC_DB SOURCE");
    // strcmp gives 0 on equality, so exactly "ODBC_DB" picks the ODBC statements and any other
    // word picks the text table.
    const Dialect& dialect = std::strcmp(argv[2], "ODBC_DB") ? kText : kOdbc;
    // RTLD_NOW makes an unresolved function fail here and not in the middle of the sequence.
    // RTLD_LOCAL keeps the library's names out of the program's global scope, so dlsym is the way
    // to reach them.
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) return fail(dlerror());
    Library tq;
    if (!Bind(library, "CREATEDB", tq.CREATEDB) || !Bind(library, "DELETEDB", tq.DELETEDB) ||
        !Bind(library, "CONNECTDB", tq.CONNECTDB) || !Bind(library, "DISCONNECTDB", tq.DISCONNECTDB) ||
        !Bind(library, "RELATION", tq.RELATION) || !Bind(library, "RLONG", tq.RLONG) ||
        !Bind(library, "RDOUBLE", tq.RDOUBLE) || !Bind(library, "RCHAR", tq.RCHAR) ||
        !Bind(library, "ENDRELATION", tq.ENDRELATION) || !Bind(library, "DOSTATEMENT", tq.DOSTATEMENT) ||
        !Bind(library, "READRECORD", tq.READRECORD) || !Bind(library, "FREESTATEMENT", tq.FREESTATEMENT))
        return 1;

    std::string source;
    std::string folder;
    // The reference is bound to one of the two constants, so comparing addresses tells which kind
    // was chosen.
    if (&dialect == &kText) {
        char pattern[] = "/tmp/tabquery-addon-XXXXXX";
        // mkdtemp writes the unique name into the array it is given, which is why pattern is a
        // local array and not a pointer to a literal.
        if (!mkdtemp(pattern)) return fail("no temporary folder");
        folder = pattern;
        source = folder + "/parts.txt";
        FILE* table = std::fopen(source.c_str(), "wb");
        if (!table) return fail("cannot write the table");
        // The same three parts that the ODBC set-up inserts, so Run can expect the same records
        // from both kinds.
        std::fputs("// id name weight\n1 bolt 2.5\n2 nut 0.5\n3 washer 0.25\n", table);
        std::fclose(table);
    } else {
        if (argc < 4) return fail("ODBC_DB needs a data source name");
        source = argv[3];
    }

    const int db = tq.CREATEDB(dialect.kind);
    if (!db) return fail("CREATEDB");
    const int status = Run(tq, dialect, db, source);
    // The first delete must answer 1 and a second one with the same number 0: a number is dead
    // once its database is gone.
    if (tq.DELETEDB(db) != 1) return fail("DELETEDB");
    if (tq.DELETEDB(db)) return fail("a deleted database answered");
    // The folder name is empty for ODBC, where no file was made and nothing is to be removed.
    if (!folder.empty()) std::system(("rm -rf '" + folder + "'").c_str());
    return status;
}
