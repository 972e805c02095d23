/*
 * Runs SQL through the ODBC driver manager over one connection. CreateRelation makes an empty
 * relation to be described; DoStatement then executes a selection, checks the result against that
 * description and binds a buffer to each column. ReadRecord fetches a row into those buffers and
 * copies it to the column descriptors, from which FullFill packs a record. Condition runs the
 * stored text again with another where part. Statements without rows go in with handle 0.
 * Statements have to be released before the connection, and the connection before the environment.
 */
#include "tabquery/LtDataBase.h"

#include "tabquery/Messages.h"
#include "tabquery/TextLines.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace tabquery {
namespace {

using odbc::Char;
constexpr size_t npos = std::string::npos;
constexpr int kMaxDisplaySize = 10001;
constexpr int32_t kWideCharacterSize = 99;
constexpr size_t kNumberBuffer = 8; // the largest numeric application type

Char* Text(const std::string& text) {
    return reinterpret_cast<Char*>(const_cast<char*>(text.c_str()));
}

// Whether the statement's first keyword is SELECT: such a statement needs a relation for its rows.
bool IsSelection(const char* statement) {
    const char* at = statement;
    while (*at && (std::isspace(static_cast<unsigned char>(*at)) || *at == '(')) ++at;
    // Six matching letters guarantee that at[6] is still a character of the text or its
    // terminator. Testing it lets "(select*" pass and keeps "selected" out.
    return strncasecmp(at, "select", 6) == 0 && !std::isalnum(static_cast<unsigned char>(at[6])) && at[6] != '_';
}

int32_t Clamp32(odbc::Len value) {
    // An oversized length is pinned to the limit: 3000000000 becomes 2147483647 instead of
    // wrapping to a negative number.
    return int32_t(std::clamp<odbc::Len>(value, INT32_MIN, INT32_MAX));
}

} // namespace

int CreateODBCDataBase() {
    if (!ODBCLibrary().usable) return 0;
    // The base constructor lists the new object in LtDB::arrBD; the handle is the way back to it,
    // as the pointer is not kept here.
    return (new LtDataBase(0))->Handle();
}

LtDataBase::LtDataBase(unsigned char kind) : LtDB(kind) {}

LtDataBase::~LtDataBase() {
    DisconnectBase();
    relations.Flush(DeleteIfOwned);
    // A connection is left here only if DisconnectBase failed. It is cut once more, and its handle
    // is released while environment still exists.
    if (connection) {
        ODBCLibrary().SQLDisconnect(connection->Get());
        connection.reset();
    }
}

void LtDataBase::NotConnected() const {
    if (ReportedFlag() == 0) Warning(kNotConnected);
}

int LtDataBase::IsValid(int32_t handle, StmtRelation** relation) const {
    StmtRelation* held = Held(relations, handle);
    if (relation) *relation = held;
    return held ? 1 : 0;
}

int LtDataBase::IsOkey() const {
    // Looks at the environment and not at connected, as the base class does, so the answer can be
    // 1 before ConnectBase has run.
    return environment.code == odbc::kSuccess ? 1 : 0;
}

int LtDataBase::ConnectBase(const char* source) {
    if (connected && !DisconnectBase()) return 0;
    // The new handle stays in a local until the connect succeeds, so an early return below
    // releases it and leaves connection empty.
    auto made = std::make_unique<CDBC>(environment);
    if (made->Failed()) return 0;
    const std::string name = source ? source : "";
    ODBCModule& odbc = ODBCLibrary();
    const odbc::Return code = odbc.SQLConnect(made->Get(), Text(name), odbc::kNts, nullptr, odbc::kNts, nullptr, odbc::kNts);
    // CheckFailed lets code 100 pass, so kNoData needs a test of its own.
    if (code == odbc::kNoData || CheckFailed(code, environment.Get(), made->Get(), nullptr)) {
        FileWarning(name.c_str(), kDatabaseMissing);
        return 0;
    }
    odbc::SmallInt length = 0;
    // A failure to read the name is shown but does not undo the connection.
    CheckFailed(odbc.SQLGetInfo(made->Get(), odbc::kDataSourceName, dataSourceName, sizeof dataSourceName, &length),
                environment.Get(), made->Get(), nullptr);
    connection = std::move(made);
    connected = 1;
    return 1;
}

int LtDataBase::DisconnectBase() {
    if (!connected) return 1;
    // ODBC wants the statements gone before the connection is cut. The relations go as well, so if
    // the disconnect then fails, the database stays connected but its old relation handles no
    // longer resolve.
    for (uint32_t i = 0; i < relations.count; ++i) FreeStep(*relations[i], odbc::kDrop);
    relations.Flush(DeleteIfOwned);
    if (CheckFailed(ODBCLibrary().SQLDisconnect(connection->Get()), environment.Get(), connection->Get(), nullptr))
        return 0;
    connection.reset();
    connected = 0;
    dataSourceName[0] = '\0';
    tableNames.Flush(DeleteIfOwned);
    columnNames.Flush(DeleteIfOwned);
    tableCursor = -1;
    columnCursor = -1;
    return 1;
}

ColRelation* LtDataBase::CreateRelation() {
    if (!connected) {
        NotConnected();
        return nullptr;
    }
    auto* relation = new StmtRelation;
    relations.Add(relation);
    // The list keeps the relation until DisconnectBase flushes it. A second CreateRelation makes
    // the newer relation the one being described.
    SetDescription(relation, this);
    return relation;
}

ColType* LtDataBase::MakeColumn(const ColumnKind& kind, const char*) {
    // The name is not needed here: Select pairs described columns with result columns by position.
    return new SQLType(kind.sqlType, kind.cType, kind.size, true);
}

ColType* LtDataBase::MakeCharColumn(const char*, int length, int sqlType) {
    return new SQLType(sqlType, odbc::kCChar, length, length > 0);
}

void LtDataBase::FreeStep(StmtRelation& relation, unsigned short option) {
    if (!relation.statement) return;
    ODBCModule& odbc = ODBCLibrary();
    CSTMT& statement = *relation.statement;
    // The cursor is closed first, whatever the option; if that fails, nothing else changes and the
    // statement stays with the relation.
    if (statement.Check(odbc.SQLFreeStmt(statement.Get(), odbc::kClose))) return;
    if (option != odbc::kDrop) {
        if (statement.Check(odbc.SQLFreeStmt(statement.Get(), option))) return;
    } else {
        // Cleared together with the statement, since Fetch and Condition take executed as proof
        // that there is a statement to use.
        relation.executed = 0;
        relation.statement.reset();
    }
    relation.fetched = 0;
    relation.fetchedRows = 0;
}

int LtDataBase::FreeStatement(int32_t handle, unsigned short option) {
    StmtRelation* relation = nullptr;
    if (!IsValid(handle, &relation)) return 0;
    FreeStep(*relation, option);
    return 1;
}

int LtDataBase::DoStatement(const char* statement, int32_t handle) {
    if (!connected) {
        NotConnected();
        return 0;
    }
    if (handle == 0) return Direct(statement);
    StmtRelation* relation = nullptr;
    if (!IsValid(handle, &relation)) {
        Warning(kBadRelation);
        return 0;
    }
    return Select(statement, *relation);
}

int LtDataBase::Select(const char* text, StmtRelation& relation) {
    if (!text || !*text) {
        Warning(kNoSelection);
        return 0;
    }
    if (relation.statement) {
        Warning(kStatementStands);
        return 0;
    }
    relation.statement = std::make_unique<CSTMT>(*connection);
    if (relation.statement->Failed()) {
        relation.statement.reset();
        return 0;
    }
    ODBCModule& odbc = ODBCLibrary();
    CSTMT& statement = *relation.statement;
    // Kept with the relation because Condition later edits this text and executes it again.
    relation.statementText = text;
    odbc::SmallInt count = 0;
    // A statement the data source refuses leaves the relation free for the next one.
    if (statement.Check(odbc.SQLExecDirect(statement.Get(), Text(relation.statementText), odbc::kNts)) ||
        statement.Check(odbc.SQLNumResultCols(statement.Get(), &count))) {
        FreeStep(relation, odbc::kDrop);
        return 0;
    }
    relation.resultColumns = count;
    if (count == 0) {
        // By now the statement has run, an update for example. It stays with the relation, so the
        // next DoStatement on it is refused until FreeStatement drops this one.
        Notice(kNoResultColumns);
        return 0;
    }
    // Fetch stores values in the described columns by position, so a result of 3 columns needs
    // exactly 3 described ones.
    if (uint32_t(count) != relation.columns.count) {
        Warning(kRelationMismatch);
        FreeStep(relation, odbc::kDrop);
        return 0;
    }
    relation.executed = 1;
    relation.AllocateBindings(count);
    for (odbc::SmallInt i = 0; i < count; ++i) {
        Binding& binding = relation.bindings[size_t(i)];
        const auto column = odbc::USmallInt(i + 1);
        odbc::SmallInt nameLength = 0;
        odbc::Len length = 0, display = 0, type = 0;
        if (statement.Check(odbc.SQLColAttributes(statement.Get(), column, odbc::kColumnName, binding.name,
                                                  sizeof binding.name, &nameLength, nullptr)) ||
            statement.Check(odbc.SQLColAttributes(statement.Get(), column, odbc::kColumnLength, nullptr, 0, nullptr,
                                                  &length)) ||
            statement.Check(odbc.SQLColAttributes(statement.Get(), column, odbc::kColumnDisplaySize, nullptr, 0,
                                                  nullptr, &display)) ||
            statement.Check(
                odbc.SQLColAttributes(statement.Get(), column, odbc::kColumnType, nullptr, 0, nullptr, &type))) {
            FreeStep(relation, odbc::kDrop);
            return 0;
        }
        SQLType& described = *relation.Column(uint32_t(i));
        // The binding record holds names of 255 characters; a longer one is not cut silently.
        if (size_t(nameLength) >= sizeof binding.name || !described.ThisType(int(type), length)) {
            Warning(kRelationMismatch);
            FreeStep(relation, odbc::kDrop);
            return 0;
        }
        binding.sqlType = int32_t(type);
        binding.cType = described.valueType;
        if ((type == 1 || type == 12 || type == -1) && display < length) display = length;
        size_t buffer = 0;
        if (binding.cType == odbc::kCChar) {
            // The buffer has to hold the wider of value and column name plus a terminator, rounded
            // up to a multiple of 4: a display size of 10 gives 11, then 12. From 10001 on, a
            // fixed 99 is used instead, which rounds to 100, and the driver cuts longer values to
            // fit.
            display = std::max<odbc::Len>(display, odbc::Len(std::strlen(binding.name)));
            if (display < kMaxDisplaySize)
                length = display + 1;
            else
                display = length = kWideCharacterSize;
            length = (length + 3) / 4 * 4;
            buffer = size_t(length);
        } else {
            // The driver writes the whole numeric type, whatever the column's own length.
            length = std::max<odbc::Len>(length, odbc::Len(kNumberBuffer));
            buffer = size_t(length);
        }
        binding.length = Clamp32(length);
        binding.displaySize = Clamp32(display);
        relation.AllocateBuffer(size_t(i), buffer);
    }
    return BindColumns(relation) ? 1 : 0;
}

bool LtDataBase::BindColumns(StmtRelation& relation) {
    ODBCModule& odbc = ODBCLibrary();
    CSTMT& statement = *relation.statement;
    for (size_t i = 0; i < relation.bindings.size(); ++i) {
        Binding& binding = relation.bindings[i];
        // ODBC counts columns from 1. The driver keeps these addresses and writes through them on
        // later fetches, so the buffers must neither move nor be freed while bound. A failure half
        // way unbinds the columns already done.
        if (statement.Check(odbc.SQLBindCol(statement.Get(), odbc::USmallInt(i + 1), odbc::SmallInt(binding.cType),
                                            binding.value, binding.length, binding.returnedLength))) {
            FreeStep(relation, odbc::kUnbind);
            return false;
        }
    }
    return true;
}

int LtDataBase::Direct(const char* text) {
    if (!text) {
        Warning(kNoSelection);
        return 0;
    }
    if (IsSelection(text)) {
        Warning(kBadRelation);
        return 0;
    }
    // A relation of its own, never the one being described.
    StmtRelation relation;
    // This relation is on the stack and in no list, so its statement is released on each return,
    // and its destructor leaves the current description alone because that points elsewhere.
    relation.statement = std::make_unique<CSTMT>(*connection);
    if (relation.statement->Failed()) return 0;
    ODBCModule& odbc = ODBCLibrary();
    CSTMT& statement = *relation.statement;
    relation.statementText = text;
    odbc::Len rows = 0;
    if (statement.Check(odbc.SQLExecDirect(statement.Get(), Text(relation.statementText), odbc::kNts)) ||
        statement.Check(odbc.SQLRowCount(statement.Get(), &rows)))
        return 0;
    return 1;
}

int LtDataBase::Condition(const char* condition, int32_t handle) {
    StmtRelation* relation = ConnectedRelation(relations, handle);
    if (!relation) return 0;
    if (!relation->executed) {
        NotConnected();
        return 0;
    }
    if (!condition) return 1;
    const std::string_view text(condition);
    const size_t where = FindFirstSpelling(text, {"where", "WHERE"});
    const std::string wherePart(where == npos ? std::string_view() : text.substr(where));
    // ODBC does not execute a statement again while its cursor is open, so the cursor is closed
    // first; BindColumns binds the columns afresh at the end.
    FreeStep(*relation, odbc::kUnbind);
    // The stored statement is a string: a long condition can never run past it.
    std::string& stored = relation->statementText;
    // Everything from the where to the end is exchanged: "select a from t where a=1 order by a"
    // with the condition "where a=2" becomes "select a from t where a=2", so an ordering has to be
    // given again. A condition without a where removes the old part.
    const size_t old = FindFirstSpelling(stored, {"where", "WHERE"});
    if (old == npos)
        stored += " " + wherePart;
    else if (wherePart.empty())
        stored.erase(old);
    else
        stored.replace(old, npos, wherePart);
    CSTMT& statement = *relation->statement;
    if (statement.Check(ODBCLibrary().SQLExecDirect(statement.Get(), Text(stored), odbc::kNts))) return 0;
    return BindColumns(*relation) ? 1 : 0;
}

int LtDataBase::ReadRecord(short flag, int32_t handle, void* columns) {
    StmtRelation* relation = ConnectedRelation(relations, handle);
    return relation ? Fetch(*relation, flag, columns) : 0;
}

int LtDataBase::Fetch(StmtRelation& relation, short flag, void* columns) {
    if (!relation.executed) {
        if (ReportedFlag() == 0) Warning(kNoSelection);
        return 0;
    }
    ODBCModule& odbc = ODBCLibrary();
    CSTMT& statement = *relation.statement;
    size_t first = 0;
    for (;;) {
        const odbc::Return code = odbc.SQLFetch(statement.Get());
        // The end of the rows is caught before Check, which would let code 100 pass; the previous
        // row would then be handed out again.
        if (code == odbc::kNoData || statement.Check(code)) return 0;
        const Binding& lead = relation.bindings[0];
        if (flag == 0 || std::strcmp(lead.name, "Expr1000") != 0) break;
        // A first column "Expr1000" marks the rows to take with -1 and is not handed out.
        first = 1;
        int32_t marker = 0;
        std::memcpy(&marker, lead.value, sizeof marker);
        if (lead.cType == odbc::kCChar ? std::strcmp(static_cast<const char*>(lead.value), "-1") == 0
                                       : lead.cType == odbc::kCDefault && marker == -1)
            break;
    }
    // The caller gets the binding records, whose pointers lead to the live buffers, so the next
    // fetch changes the values behind them. There must be room for one Binding per column handed
    // out.
    if (columns)
        std::memcpy(columns, relation.bindings.data() + first, (relation.bindings.size() - first) * sizeof(Binding));
    for (size_t i = first; i < relation.bindings.size(); ++i) {
        Binding& binding = relation.bindings[i];
        char* value = static_cast<char*>(binding.value);
        odbc::Len length = *binding.returnedLength;
        // A null value is empty or 0, never what the buffer held from the row before.
        if (length == odbc::kNullData) std::memset(value, 0, size_t(binding.length));
        // When the driver cuts a text, the returned length can exceed the buffer, and a negative
        // one is a code and not a length, so the buffer's own content is measured instead.
        if (length < 0 || binding.cType == odbc::kCChar) length = odbc::Len(strnlen(value, size_t(binding.length)));
        // With the marker column left out, binding 1 fills described column 0, binding 2 column 1,
        // and so on.
        relation.Column(uint32_t(i - first))->SetValue(value, length);
    }
    relation.fetched = 1;
    ++relation.fetchedRows;
    return 1;
}

void LtDataBase::FullFill(int32_t handle, void* buffer) {
    StmtRelation* relation = nullptr;
    if (IsValid(handle, &relation) && buffer) relation->FullFill(buffer);
}

// Answers -1 when the statement cannot be made or bound, 0 when the catalogue call gives anything
// but plain success, otherwise the rows read plus 1, kept or not: 5 rows with 3 kept give 6.
template <class Call, class Keep>
int LtDataBase::List(Call call, int wanted, int typeColumn, Keep keep, PArray<std::string>& names) {
    StmtRelation relation;
    relation.statement = std::make_unique<CSTMT>(*connection);
    if (relation.statement->Failed()) return -1;
    ODBCModule& odbc = ODBCLibrary();
    CSTMT& statement = *relation.statement;
    const odbc::Return code = call(statement.Get());
    if (code != odbc::kSuccess) {
        statement.Check(code);
        return 0;
    }
    constexpr odbc::Len kNameSize = 255;
    char name[kNameSize + 1] = {}, type[kNameSize + 1] = {};
    odbc::Len nameLength = 0, typeLength = 0;
    if ((typeColumn && statement.Check(odbc.SQLBindCol(statement.Get(), odbc::USmallInt(typeColumn), odbc::kCChar,
                                                       type, kNameSize, &typeLength))) ||
        statement.Check(
            odbc.SQLBindCol(statement.Get(), odbc::USmallInt(wanted), odbc::kCChar, name, kNameSize, &nameLength)))
        return -1;
    int rows = 0;
    for (;;) {
        // A null column leaves its buffer untouched, so without clearing, a row could repeat the
        // name or type of the one before.
        std::memset(name, 0, sizeof name);
        std::memset(type, 0, sizeof type);
        const odbc::Return fetched = odbc.SQLFetch(statement.Get());
        if (fetched != odbc::kSuccess && fetched != odbc::kSuccessWithInfo) break;
        ++rows;
        if (keep(name, type)) names.Add(new std::string(name));
    }
    return rows + 1;
}

int LtDataBase::CopyListed(PArray<std::string>& names, int& cursor, char* buffer, int size) {
    // The cursor is -1 until a listing has found names, and moves on with each copy: of three
    // names, 'F' gives the first, two more calls the others, and the next answers 0.
    if (cursor < 0 || uint32_t(cursor) >= names.count) return 0;
    return CopyName(names[uint32_t(cursor++)]->c_str(), buffer, size);
}

int LtDataBase::TableName(char* buffer, int size, unsigned char flag) {
    if (!connected) {
        NotConnected();
        return 0;
    }
    if (flag != 'F') return CopyListed(tableNames, tableCursor, buffer, size);
    tableNames.Flush(DeleteIfOwned);
    tableCursor = -1;
    const std::string table = MessageText(kTableType);
    ODBCModule& odbc = ODBCLibrary();
    const int listed = List(
        [&odbc](odbc::Handle statement) {
            // No filter is sent, so entries of other types come back too. In this result column 3
            // is the table name and column 4 its type, which the last function compares with the
            // message text.
            return odbc.SQLTables(statement, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
        },
        3, 4, [&table](const char*, const char* type) { return table == type; }, tableNames);
    if (listed < 0) return 0;
    // With no table kept, buffer is left untouched although the answer is 1, and the cursor stays
    // at -1, so continuing calls answer 0.
    if (tableNames.count) {
        tableCursor = 0;
        CopyListed(tableNames, tableCursor, buffer, size);
    }
    return 1;
}

int LtDataBase::ColumnName(const char* table, char* buffer, int size, unsigned char flag) {
    if (!*table) return 0;
    if (!connected) {
        NotConnected();
        return 0;
    }
    // A continuing call walks the names of the last 'F' call and does not compare table with the
    // one listed then.
    if (flag != 'F') return CopyListed(columnNames, columnCursor, buffer, size);
    columnNames.Flush(DeleteIfOwned);
    columnCursor = -1;
    const std::string code = MessageText(kCodeColumn);
    const std::string name = table;
    ODBCModule& odbc = ODBCLibrary();
    const int listed = List(
        [&odbc, &name](odbc::Handle statement) {
            return odbc.SQLColumns(statement, nullptr, 0, nullptr, 0, Text(name), odbc::kNts, nullptr, 0);
        },
        4, 0, [&code](const char* column, const char*) { return code != column; }, columnNames);
    // Below 2 covers a failed setup (-1), a catalogue call without success (0) and a table for
    // which no row came back (1).
    if (listed < 2) return 0;
    if (columnNames.count) {
        columnCursor = 0;
        CopyListed(columnNames, columnCursor, buffer, size);
    }
    return 1;
}

} // namespace tabquery
