/*
 * Runs one statement on a text table through functions looked up by name in the tabquery module,
 * and prints the records a selection yields. RunTab connects the table, counts its columns, and
 * binds the wanted ones to a relation in the order they are listed; that order also fixes the
 * layout of the record buffer decoded at the end. The binding has to be closed with ENDRELATION
 * before any statement is run. Inserts, updates and deletes take the same path but bind the
 * table's full set of columns and print no records.
 */
#include "host/TabCommand.h"

#include "host/CommandLine.h"
#include "host/LogMessages.h"
#include "host/ModuleLoader.h"
#include "hostapi/platform/MessageBox.h"
#include "tabquery/tabquery.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const tabHelp =
    "Run a statement on a text table with libtabquery and print the selected records, fields separated by "
    "tabs.\n"
    "The table FILE has one record per line, fields separated by blanks or commas, // and /* */ comments.\n"
    "Columns are named by their number in the table: \"Select 3, 1 where 3 = bolt\".\n"
    "Changes: \"Insert into t (1, 2) Values (5, nut)\", \"Update t Set 2 = 7 Where 1 = 5\",\n"
    "\"Delete where 1 = 5\"; the previous file is kept with the extension .bak.";

// The module's functions as found by Load. The four number bindings share one signature and differ
// only in the type they store.
struct Api {
    TQ_CREATEDB_FN CREATEDB;
    TQ_CONNECTDB_FN CONNECTDB;
    TQ_RELATION_FN RELATION;
    TQ_RNUMBER_FN RDOUBLE, RFLOAT, RINT, RLONG;
    TQ_RCHAR_FN RCHAR;
    TQ_ENDRELATION_FN ENDRELATION;
    TQ_DOSTATEMENT_FN DOSTATEMENT;
    TQ_READRECORD_FN READRECORD;
    TQ_GETCOLUMNNAME_FN GETCOLUMNNAME;
    TQ_DELETEDB_FN DELETEDB;
};

// The chain of && stops at the first name that is not found and leaves the pointers after it
// unset, so api must not be used once this has returned false.
bool Load(Api& api) {
    void* module = LoadModule("tabquery");
    if (!module) return false;
    return (api.CREATEDB = FindFunction<TQ_CREATEDB_FN>(module, "CREATEDB")) &&
           (api.CONNECTDB = FindFunction<TQ_CONNECTDB_FN>(module, "CONNECTDB")) &&
           (api.RELATION = FindFunction<TQ_RELATION_FN>(module, "RELATION")) &&
           (api.RDOUBLE = FindFunction<TQ_RNUMBER_FN>(module, "RDOUBLE")) &&
           (api.RFLOAT = FindFunction<TQ_RNUMBER_FN>(module, "RFLOAT")) &&
           (api.RINT = FindFunction<TQ_RNUMBER_FN>(module, "RINT")) &&
           (api.RLONG = FindFunction<TQ_RNUMBER_FN>(module, "RLONG")) &&
           (api.RCHAR = FindFunction<TQ_RCHAR_FN>(module, "RCHAR")) &&
           (api.ENDRELATION = FindFunction<TQ_ENDRELATION_FN>(module, "ENDRELATION")) &&
           (api.DOSTATEMENT = FindFunction<TQ_DOSTATEMENT_FN>(module, "DOSTATEMENT")) &&
           (api.READRECORD = FindFunction<TQ_READRECORD_FN>(module, "READRECORD")) &&
           (api.GETCOLUMNNAME = FindFunction<TQ_GETCOLUMNNAME_FN>(module, "GETCOLUMNNAME")) &&
           (api.DELETEDB = FindFunction<TQ_DELETEDB_FN>(module, "DELETEDB"));
}

std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Takes letters only, in lower case: "  Delete where 1 = 5" gives "delete". A statement that
// begins with anything but a letter gives an empty word, which RunTab treats as no change.
std::string FirstWord(const std::string& statement) {
    size_t begin = statement.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    size_t end = begin;
    while (end < statement.size() && std::isalpha(static_cast<unsigned char>(statement[end]))) ++end;
    return Lower(statement.substr(begin, end - begin));
}

// The table columns a selection lists, in order; empty when it lists none (every column).
std::vector<int> ListedColumns(const std::string& statement) {
    // Lower replaces byte by byte, so a position found in the copy is also right in the original
    // statement.
    const std::string lower = Lower(statement);
    size_t begin = lower.find("select");
    begin = begin == std::string::npos ? 0 : begin + 6;
    // npos is the largest size_t, so min takes whichever word is present, or the earlier of the
    // two. In "Select 3, 1 where 3 = bolt" the list runs from 6 to 12, which gives 3 and 1 and
    // keeps the 3 of the condition out.
    size_t end = std::min(lower.find("from", begin), lower.find("where", begin));
    std::vector<int> columns;
    const std::string list = statement.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    // Each run of digits is one column number and everything between the runs is skipped, so "12,
    // 3" gives 12 and 3 whatever separates them.
    for (size_t i = 0; i < list.size();) {
        if (!std::isdigit(static_cast<unsigned char>(list[i]))) {
            ++i;
            continue;
        }
        size_t next = i;
        while (next < list.size() && std::isdigit(static_cast<unsigned char>(list[next]))) ++next;
        columns.push_back(std::stoi(list.substr(i, next - i)));
        i = next;
    }
    return columns;
}

// How one bound field lies in the record: its type letter and its width in bytes. The entries
// stand in binding order.
struct Column {
    char type;
    int size;
};

int Fail(const char* what) {
    std::fprintf(stderr, "velmar tab: %s\n", what);
    return 1;
}

} // namespace

int RunTab(int argc, char** argv) {
    CLI::App app(tabHelp, "velmar tab");
    std::string file, statement, types;
    app.add_option("FILE", file, "the text table")->required();
    app.add_option("STATEMENT", statement, "the statement")->required();
    app.add_option(
           "--types", types,
           "one letter per selected column: c text (default), l 32-bit integer, i 16-bit integer, d double, "
           "f float; numbers compare with = < > <= >=, texts with = only")
        ->check([](const std::string& letters) {
            // To CLI11 an empty string means the value is accepted; any other string is the reason
            // shown for refusing it.
            return letters.find_first_not_of("cdfil") == std::string::npos
                       ? std::string()
                       : std::string("letters c, d, f, i, l");
        });
    DescribeCommand(app, "velmar tab parts.txt \"Select 2, 1 where 2 = nut\"");
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;
    if (!CheckInput("tab", file)) return 1;
    // The library tells its faults in message boxes of its own texts.
    EnglishMessageBoxes boxes("tab");
    Api api;
    if (!Load(api)) return 1;
    const int db = api.CREATEDB("TXT_DB");
    if (!db || !api.CONNECTDB(db, file.c_str())) return Fail(("cannot read the table " + file).c_str());

    std::vector<int> listed = ListedColumns(statement);
    const std::string word = FirstWord(statement);
    const bool change = word == "insert" || word == "update" || word == "delete";
    // A change reads its where-part into a relation over every column, named by number.
    if (change) listed.clear();
    int tableColumns = 0;
    char name[16];
    // 'F' asks for the first column and 'N' for the next one, until the call returns zero. Only
    // the count is kept; name is overwritten on each turn.
    for (int flag = 'F'; api.GETCOLUMNNAME(db, file.c_str(), name, sizeof name, (unsigned char)flag);
         flag = 'N')
        ++tableColumns;
    // Columns are numbered from 1, so with three columns both 0 and 4 are refused, before anything
    // is bound. For a change the list is empty here and the check passes.
    for (int column : listed)
        if (column < 1 || column > tableColumns) {
            api.DELETEDB(db);
            std::fprintf(stderr, "velmar tab: %s has %d column%s; there is no column %d\n", file.c_str(),
                         tableColumns, tableColumns == 1 ? "" : "s", column);
            return 1;
        }
    if (listed.empty())
        for (int column = 1; column <= tableColumns; ++column) listed.push_back(column);
    const int relation = api.RELATION(db);
    std::vector<Column> columns;
    for (size_t i = 0; i < listed.size(); ++i) {
        // Letters go with the listed columns by position, not by column number: "Select 3, 1" with
        // --types l reads column 3 as a 32-bit integer and column 1 as text. Surplus letters are
        // ignored.
        const char type = i < types.size() ? types[i] : 'c';
        const std::string name = std::to_string(listed[i]);
        switch (type) {
        case 'd': api.RDOUBLE(name.c_str()), columns.push_back({type, 8}); break;
        case 'f': api.RFLOAT(name.c_str()), columns.push_back({type, 4}); break;
        case 'i': api.RINT(name.c_str()), columns.push_back({type, 2}); break;
        case 'l': api.RLONG(name.c_str()), columns.push_back({type, 4}); break;
        // The width given to the binding and the one noted in columns must stay equal, here 128,
        // or each field after this one would be read from the wrong place.
        default: api.RCHAR(name.c_str(), 128, 1), columns.push_back({'c', 128}); break;
        }
    }
    api.ENDRELATION();
    // A change needs the empty statement accepted first; if that is refused, || ends the test and
    // the change itself is never run.
    if ((change && !api.DOSTATEMENT(db, relation, "")) || !api.DOSTATEMENT(db, relation, statement.c_str())) {
        api.DELETEDB(db);
        return Fail("the statement was refused");
    }
    if (change) {
        api.DELETEDB(db);
        std::printf("%s changed\n", file.c_str());
        return 0;
    }
    // The fields lie end to end without padding: types l and d followed by a text take 4 + 8 + 128
    // = 140 bytes.
    size_t size = 0;
    for (const Column& c : columns) size += size_t(c.size);
    std::vector<char> record(size);
    while (api.READRECORD(db, relation, record.data())) {
        const char* at = record.data();
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i) std::printf("\t");
            double d;
            float f;
            int16_t s;
            int32_t l;
            switch (columns[i].type) {
            // Copied out rather than read through a cast pointer, because a packed field may be
            // misaligned: a double after a 32-bit integer starts at byte 4.
            case 'd': std::memcpy(&d, at, 8), std::printf("%.15g", d); break;
            case 'f': std::memcpy(&f, at, 4), std::printf("%.7g", double(f)); break;
            case 'i': std::memcpy(&s, at, 2), std::printf("%d", s); break;
            case 'l': std::memcpy(&l, at, 4), std::printf("%d", l); break;
            // A text field as far as its terminator, within its column.
            default:
                std::printf(
                    "%s", Shown(std::string(at, strnlen(at, std::size_t(columns[i].size))), stdout).c_str());
                break;
            }
            // Moves on by the bound width, not by the length of the text printed, to reach the
            // next field.
            at += columns[i].size;
        }
        std::printf("\n");
    }
    api.DELETEDB(db);
    // A message (a condition that cannot be read, a field that is not a number) means the
    // records printed may not be all that were asked for.
    return velmar::platform::RecordedMessageBoxes().empty() ? 0 : 1;
}
