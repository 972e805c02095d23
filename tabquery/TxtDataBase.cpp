/*
 * Runs short SQL-like statements on one text file held in memory. A selection only prepares a
 * relation with field numbers and conditions; ReadRecord then walks the text, tests each data line
 * and reads its fields into the relation's columns. Changes make a second text during the same
 * kind of walk, and WriteToFile puts it on disk first and in memory after. The scan position,
 * current line, record counter and comment flag belong to the database, not to a relation, so
 * relations read in turn restart the scan. ConnectBase must succeed before any statement.
 */
#include "tabquery/TxtDataBase.h"

#include "tabquery/Messages.h"
#include "tabquery/TableFiles.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace tabquery {
namespace {

constexpr size_t npos = std::string_view::npos;
constexpr int kMaxListedColumns = 49;
constexpr size_t kMaxName = 127;
// Written with added and changed lines whatever line end the file uses; copied lines keep their
// own.
const char* const kLineEnd = "\r\n";

enum class StatementKind { Selection, Insert, Delete, Update };

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> spellings) {
    for (std::string_view spelling : spellings)
        if (word == spelling) return true;
    return false;
}

// The kind of a statement is told by its first word alone, so that a value or a condition that
// happens to hold a keyword never turns a selection into a change.
StatementKind KindOf(std::string_view statement) {
    size_t begin = 0;
    while (begin < statement.size() && std::isspace(static_cast<unsigned char>(statement[begin]))) ++begin;
    size_t end = begin;
    while (end < statement.size() && std::isalpha(static_cast<unsigned char>(statement[end]))) ++end;
    const std::string_view word = statement.substr(begin, end - begin);
    if (IsOneOf(word, {"Insert", "insert", "INSERT"})) return StatementKind::Insert;
    if (IsOneOf(word, {"Delete", "delete", "DELETE"})) return StatementKind::Delete;
    if (IsOneOf(word, {"Update", "update", "UPDATE"})) return StatementKind::Update;
    // Everything else selects, even an empty statement or a bare list of column numbers.
    return StatementKind::Selection;
}

// The first letter is left out so that two spellings cover "Where", "where" and "WHERE".
bool HasWherePart(std::string_view statement) {
    return FindFirstSpelling(statement, {"here", "HERE"}) != npos;
}

// A connective word starts at pos: " and ", " AND ", " or " and their spellings.
bool ConnectiveAt(std::string_view s, size_t pos) {
    // The blank in front is required so that the end of a name such as "brand" is not taken for
    // "and".
    if (pos == 0 || s[pos - 1] != ' ') return false;
    const std::string_view rest = s.substr(pos);
    if (rest.substr(0, 4) == "and " || rest.substr(0, 4) == "And " || rest.substr(0, 4) == "AND ") return true;
    return rest.size() >= 3 && (rest[0] == 'O' || rest[0] == 'o') && (rest[1] == 'r' || rest[1] == 'R') &&
           rest[2] == ' ';
}

// A blank already ends a name, so the connective test matters at a name's first character: in "1=5
// and 2=7" the name before "and" comes out empty, and ReadOperator then reads "and" as the
// operator.
bool EndsName(std::string_view s, size_t pos) {
    return std::strchr(" &<=>|", s[pos]) || ConnectiveAt(s, pos);
}

bool IsOperatorChar(char c) {
    // strchr also finds the terminating zero, which ReadOperator uses for "nothing follows";
    // without the first test an operator at the end of the text would be refused.
    return c != '\0' && std::strchr("=<>&|", c);
}

// The operator at pos, which moves past it; 0 when there is none.
unsigned char ReadOperator(std::string_view s, size_t& pos) {
    const char c = s[pos];
    const char next = pos + 1 < s.size() ? s[pos + 1] : '\0';
    // A single-character operator followed by another operator character is an error: "=>" answers
    // 0, while ">=" is taken as a pair.
    auto single = [&](unsigned char op) -> unsigned char {
        ++pos;
        return IsOperatorChar(next) ? 0 : op;
    };
    auto pair = [&](unsigned char op) -> unsigned char {
        pos += 2;
        return op;
    };
    switch (c) {
    case '=': return single(kEqual);
    case '>': return next == '=' ? pair(kGreaterEqual) : single(kGreater);
    case '<': return next == '=' ? pair(kLessEqual) : single(kLess);
    case '&': return next == '&' ? pair(kAnd) : single(kAnd);
    case '|': return next == '|' ? pair(kOr) : single(kOr);
    default: break;
    }
    const std::string_view rest = s.substr(pos);
    // The comma expression moves pos past the word first and then answers the operator.
    if (IsOneOf(rest.substr(0, 3), {"AND", "and", "And"})) return pos += 3, kAnd;
    if (IsOneOf(rest.substr(0, 2), {"OR", "or", "Or", "oR"})) return pos += 2, kOr;
    return 0;
}

// c has to be exactly -1, 0 or 1; any other value meets no operator, and neither do kAnd and kOr.
bool Compare(int c, unsigned char op) {
    return (c == 0 && (op == kEqual || op == kGreaterEqual || op == kLessEqual)) ||
           (c == 1 && (op == kGreater || op == kGreaterEqual)) || (c == -1 && (op == kLess || op == kLessEqual));
}

// The text between the first "(" and the first ")" of part: 1 found, 0 when part lacks either,
// -1 when ")" comes first.
int Parenthesised(std::string_view part, std::string_view& inside) {
    const size_t open = part.find('(');
    const size_t close = part.find(')');
    if (open == npos || close == npos) return 0;
    if (close < open) return -1;
    inside = part.substr(open + 1, close - open - 1);
    return 1;
}

// The result has at least one item: an empty text gives one empty item, and "1,,2" gives three
// with the middle one empty.
std::vector<std::string_view> SplitCommas(std::string_view text) {
    std::vector<std::string_view> items;
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(',', from);
        items.push_back(text.substr(from, comma == npos ? npos : comma - from));
        if (comma == npos) return items;
        from = comma + 1;
    }
}

// The first data line turned into the pattern of a new line: the first character of each field
// becomes "0", its other characters blanks; blanks and commas stay.
std::string TemplateOf(std::string_view line) {
    std::string pattern(line);
    // The tests read line because pattern is already changed to the left of i: testing pattern
    // would turn "abc" into "0 0" instead of a "0" and two blanks.
    for (size_t i = 0; i < pattern.size(); ++i)
        if (!IsSeparator(line[i])) pattern[i] = i == 0 || IsSeparator(line[i - 1]) ? '0' : ' ';
    return pattern;
}

double RealOf(std::string_view text) {
    size_t pos = 0;
    double value = 0;
    return ReadRealValue(text, pos, value) ? value : 0;
}

} // namespace

// Field n counts from 1. The field and the separators after it are replaced by text and a fresh
// separator: field 2 of "1, 2, 3" set to "9" gives "1, 9, 3". In a line with a comma, blanks do
// not start a new field while counting; in a line without one, they do. When n is below 1 or
// beyond the last field, the line is left unchanged.
bool ReplaceField(std::string& line, int n, std::string_view text) {
    const bool hasComma = line.find(',') != std::string::npos;
    int count = 0;
    bool afterSeparator = true;
    size_t start = std::string::npos;
    for (size_t i = 0; i < line.size() && start == std::string::npos; ++i) {
        const char c = line[i];
        if (c == ',' || (c == ' ' && !hasComma))
            afterSeparator = true;
        else if (c != ' ' && afterSeparator) {
            afterSeparator = false;
            if (++count == n) start = i;
        }
    }
    if (start == std::string::npos) return false;
    size_t end = start;
    while (end < line.size() && !IsSeparator(line[end])) ++end;
    size_t rest = end;
    while (rest < line.size() && IsSeparator(line[rest])) ++rest;
    line = line.substr(0, start) + std::string(text) + (hasComma ? ", " : "  ") + line.substr(rest);
    return true;
}

TxtDataBase::TxtDataBase(unsigned char kind) : LtDB(kind) {}

TxtDataBase::~TxtDataBase() {
    DisconnectBase();
}

int TxtDataBase::ConnectBase(const char* source) {
    // The open connection is closed before the new source is examined, so a failed call leaves the
    // database disconnected.
    if (connected && !DisconnectBase()) return 0;
    struct stat info;
    if (!source || stat(source, &info) != 0) {
        FileWarning(source, kDatabaseMissing);
        return 0;
    }
    // The resolved path is kept because WriteToFile needs it later: a changed working directory
    // does not matter, and the renames act on the file itself, not on a symbolic link to it.
    char* full = realpath(source, nullptr);
    std::string content;
    const bool read = full && ReadWholeFile(full, content);
    if (read) path = full;
    std::free(full);
    if (!read) {
        FileWarning(source, kDatabaseMissing);
        return 0;
    }
    text = std::move(content);
    ResetScan();
    lastRelation = nullptr;
    connected = 1;
    return 1;
}

int TxtDataBase::DisconnectBase() {
    if (!connected) return 1;
    // Relations do not outlive the connection. lastRelation is cleared below so that it does not
    // name a flushed one.
    relations.Flush(DeleteIfOwned);
    path.clear();
    text.clear();
    newContent.reset();
    lastRelation = nullptr;
    ResetScan();
    connected = 0;
    return 1;
}

ColRelation* TxtDataBase::CreateRelation() {
    if (!connected) {
        Warning(kNotConnected);
        return nullptr;
    }
    auto* relation = new TxtStmtRelation;
    relations.Add(relation);
    SetDescription(relation, this);
    return relation;
}

void TxtDataBase::NotConnected() const {
    Warning(kNotConnected);
}

int TxtDataBase::IsValid(int32_t handle, TxtStmtRelation** relation) const {
    TxtStmtRelation* held = Held(relations, handle);
    // The pointer is written for an unknown handle too, as null, so callers can rely on either the
    // answer or the pointer.
    if (relation) *relation = held;
    return held ? 1 : 0;
}

int TxtDataBase::FreeStatement(int32_t handle, unsigned short) {
    TxtStmtRelation* relation = nullptr;
    if (!IsValid(handle, &relation)) return 0;
    // The relation stays in the list, so its handle can be used for another Select.
    relation->Unselect();
    return 1;
}

int TxtDataBase::DoStatement(const char* statement, int32_t relation) {
    if (!connected) {
        Warning(kNotConnected);
        return 0;
    }
    // This has to come before KindOf, because a string_view must not be built from a null pointer.
    if (!statement) {
        Warning(kBadRelation);
        return 0;
    }
    switch (KindOf(statement)) {
    case StatementKind::Insert: return DoStatementInsert(statement, relation);
    case StatementKind::Delete: return DoStatementDelete(statement, relation);
    case StatementKind::Update: return DoStatementUpdate(statement, relation);
    case StatementKind::Selection: break;
    }
    return Select(statement, relation);
}

// The listed numbers are fields of the file and go to the relation's columns in order: "select
// 3,1" makes column 0 read field 3 and column 1 read field 1. With an empty list, column i reads
// field i + 1.
int TxtDataBase::Select(const char* statement, int32_t handle) {
    TxtStmtRelation* relation = nullptr;
    if (!IsValid(handle, &relation)) {
        Warning(kBadRelation);
        return 0;
    }
    const std::string_view s(statement);
    size_t keyword = 0;
    size_t begin = FindFirstSpelling(s, {"Select", "SELECT", "select"}, &keyword);
    begin = begin == npos ? 0 : begin + keyword;
    std::string_view list = s.substr(begin);
    // When none of the words follows, npos as the length keeps the whole rest as the list.
    list = list.substr(0, FindFirstSpelling(list, {"FROM", "from", "From", "WHERE", "where", "Where"}));

    std::vector<int> listed;
    for (size_t pos = 0; pos < list.size();) {
        long column = 0;
        // A fiftieth number, or anything that is no number, refuses the statement before the
        // relation is touched.
        if (int(listed.size()) == kMaxListedColumns || !ReadIntegerValue(list, pos, column)) {
            Warning(kBadRelation);
            return 0;
        }
        listed.push_back(int(column));
        if (pos < list.size() && list[pos] == ',') ++pos;
        while (pos < list.size() && IsBlank(list[pos])) ++pos;
    }

    // The old selection is undone before the counts are compared, so a mismatch does not bring it
    // back.
    if (relation->selected) relation->Unselect();
    if (!listed.empty() && listed.size() != relation->columns.count) {
        Warning(kRelationMismatch);
        Warning(kBadRelation);
        return 0;
    }
    for (uint32_t i = 0; i < relation->columns.count; ++i)
        relation->Column(i)->SetIndex(listed.empty() ? int(i) + 1 : listed[i]);
    relation->selected = 1;
    relation->active = 1;
    // Since the scan is shared, this also sends any other relation that was being read back to the
    // first line.
    ResetScan();
    // A condition that cannot be read has shown its message; the selection itself stands.
    if (HasWherePart(s)) ReadCondition(*relation, statement);
    return 1;
}

// Turns the text into a flat list: "1=5 and 2=7" becomes a value item, a connective item without a
// value, and a second value item. A null or empty condition clears the list, and every data line
// then qualifies.
int TxtDataBase::ReadCondition(TxtStmtRelation& relation, const char* condition) {
    if (!relation.selected) {
        Warning(kNotConnected);
        return 0;
    }
    relation.active = 1;
    relation.conditions.Flush(DeleteIfOwned);
    relation.recordNumber = 0;
    if (!condition || !*condition) return 1;

    const std::string_view s(condition);
    const size_t here = FindFirstSpelling(s, {"here", "HERE"});
    // Condition may pass the bare condition without the keyword; it is then read from its first
    // character.
    size_t pos = here == npos ? 0 : here + 4;
    auto fail = [&relation]() {
        Warning(kBadCondition);
        relation.conditions.Flush(DeleteIfOwned);
        // An empty list would let every line through, so the relation is made inactive and
        // ReadRecord answers 0 until a new condition or selection is set.
        relation.active = 0;
        return 0;
    };

    // This name stands for the record number, not a field: "Index1000=3" picks the third data
    // line, and nothing else of the condition is read. Zero is refused because a recordNumber of 0
    // means that none is set.
    if (s.find("Index1000") != npos) {
        const size_t equal = s.find('=', pos);
        if (equal == npos) return fail();
        size_t at = equal + 1;
        long number = 0;
        if (!ReadIntegerValue(s, at, number) || number == 0) return fail();
        relation.recordNumber = int(number);
        return 1;
    }

    for (;;) {
        while (pos < s.size() && IsBlank(s[pos])) ++pos;
        if (pos >= s.size()) break;
        const size_t nameStart = pos;
        while (pos < s.size() && pos - nameStart < kMaxName && !EndsName(s, pos)) ++pos;
        const std::string name(s.substr(nameStart, pos - nameStart));
        while (pos < s.size() && IsBlank(s[pos])) ++pos;
        // The text may end before a new item but not after a name. The test also keeps
        // ReadOperator from indexing past the end.
        if (pos >= s.size()) return fail();
        const unsigned char op = ReadOperator(s, pos);
        if (op == 0) return fail();
        if (op == kAnd || op == kOr) {
            relation.conditions.Add(new ItemCondition{nullptr, op});
            continue;
        }
        const int index = relation.GetIndexType(name.c_str());
        if (index < 0) return fail();
        const TxtType& column = *relation.Column(uint32_t(index));
        auto value = std::make_unique<TxtType>(nullptr, column.valueType, column.IsText() ? kDefaultTextSize : 0);
        if (!value->ReadValue(s, pos)) return fail();
        // The field number is copied at this moment, so Select has to number the columns before it
        // reads the condition.
        value->SetIndex(column.GetIndex());
        relation.conditions.Add(new ItemCondition{std::move(value), op});
    }
    return 1;
}

int TxtDataBase::Condition(const char* condition, int32_t handle) {
    TxtStmtRelation* relation = ConnectedRelation(relations, handle);
    if (!relation) return 0;
    ResetScan();
    return ReadCondition(*relation, condition);
}

// These values describe one position and must change together; a counter or comment flag left from
// elsewhere would number records wrongly or hide data lines.
void TxtDataBase::ResetScan() {
    readPosition = 0;
    line = TextLine{};
    recordCounter = 0;
    inComment = 0;
}

// Answers 1 for a data line and 0 for a blank or comment line. Because inComment carries over from
// line to line, the lines must be passed in file order, each once. The line that closes a comment
// is not data, even if text follows the closing pair.
int TxtDataBase::CheckCommentary(std::string_view current) {
    // The closing pair: a "*" and the one character after it, which is not itself tried as a "*".
    auto closes = [current](size_t from) {
        for (size_t i = from; i < current.size(); ++i)
            if (current[i] == '*') {
                if (i + 1 < current.size() && current[i + 1] == '/') return true;
                ++i;
            }
        return false;
    };
    if (inComment) {
        if (closes(0)) inComment = 0;
        return 0;
    }
    size_t first = 0;
    while (first < current.size() && IsBlank(current[first])) ++first;
    if (first == current.size()) return 0;
    const std::string_view start = current.substr(first, 2);
    if (start == "//") return 0;
    if (start == "/*") {
        if (!closes(first + 2)) inComment = 1;
        return 0;
    }
    return 1;
}

// Records are numbered from 1, and blank and comment lines get no number. After the last line the
// answer stays false until ResetScan.
bool TxtDataBase::NextDataLine() {
    TextLine next;
    while (NextLine(text, readPosition, next)) {
        readPosition = next.next;
        line = next;
        if (CheckCommentary(CurrentLine())) {
            ++recordCounter;
            return true;
        }
    }
    return false;
}

// The view points into text and is invalid once text is replaced. Changes are collected in
// newContent, so it holds throughout a scan.
std::string_view TxtDataBase::CurrentLine() const {
    return std::string_view(text).substr(line.start, line.length);
}

int TxtDataBase::ReadCountColumnInBD() {
    ResetScan();
    // The scan has been moved for counting; forgetting the relation makes the next ReadRecord
    // start from the top.
    lastRelation = nullptr;
    return NextDataLine() ? CountColumns(CurrentLine()) : 0;
}

bool TxtDataBase::ReadFields(TxtStmtRelation& relation, std::string_view current) {
    FieldCursor cursor(current);
    for (uint32_t i = 0; i < relation.columns.count; ++i) {
        TxtType& column = *relation.Column(i);
        // A line with too few fields is no error: the column is passed over and keeps the value it
        // had.
        if (!cursor.MoveTo(column.GetIndex())) continue;
        size_t pos = cursor.Position();
        if (!column.ReadValue(current, pos)) {
            Warning(kBadField);
            return false;
        }
    }
    return true;
}

// Items are taken from left to right. At an "or" a true result accepts the line at once, and a
// false one is set back to true so that the items after it decide. With "1=5 or 1=7" the line "7,
// 2" fails the first item, starts afresh at the "or" and passes the second.
bool TxtDataBase::Qualifies(const TxtStmtRelation& relation, std::string_view current) const {
    if (relation.recordNumber) return recordCounter == relation.recordNumber;
    bool result = true;
    FieldCursor cursor(current);
    for (uint32_t i = 0; i < relation.conditions.count; ++i) {
        const ItemCondition& item = *relation.conditions[i];
        if (!item.value) {
            if (item.op == kOr) {
                if (result) return true;
                result = true;
            }
            continue;
        }
        if (!result) return false;
        const TxtType& value = *item.value;
        // A line without the field does not decide the item.
        if (!cursor.MoveTo(value.GetIndex())) continue;
        size_t pos = cursor.Position();
        // The field is read into a temporary of the condition value's type and size, so testing a
        // line does not disturb the relation's columns.
        TxtType field(nullptr, value.valueType, value.size);
        if (!field.ReadValue(current, pos)) return false;
        // Texts know equality only, with case counting; any other operator on a text is false.
        if (value.IsText())
            result = item.op == kEqual && std::strcmp(field.value.data(), value.value.data()) == 0;
        else
            result = Compare(value.EqualValue(field.value.data()), item.op);
    }
    return result;
}

int TxtDataBase::ReadRecord(short, int32_t handle, void*) {
    TxtStmtRelation* relation = ConnectedRelation(relations, handle);
    if (!relation) return 0;
    // Another relation may have moved the shared scan, so a change of relation starts at the first
    // line.
    if (relation != lastRelation) {
        ResetScan();
        lastRelation = relation;
    }
    while (NextDataLine()) {
        if (!relation->selected) {
            Warning(kNotConnected);
            return 0;
        }
        if (!relation->active) return 0;
        // A qualifying line with an unreadable field also answers 0, after its message; the next
        // call goes on with the line after it.
        if (Qualifies(*relation, CurrentLine())) return ReadFields(*relation, CurrentLine()) ? 1 : 0;
    }
    return 0;
}

void TxtDataBase::FullFill(int32_t handle, void* buffer) {
    TxtStmtRelation* relation = nullptr;
    if (IsValid(handle, &relation) && buffer) relation->FullFill(buffer);
}

int TxtDataBase::TableName(char*, int, unsigned char) {
    return 0;
}

// The flag 'F' builds the list and gives the first name, other flags give the next one. Names are
// the field numbers: three fields give "1", "2", "3" and then 0. Building the list restarts the
// scan.
int TxtDataBase::ColumnName(const char*, char* buffer, int size, unsigned char flag) {
    if (!connected) {
        Warning(kNotConnected);
        return 0;
    }
    if (flag == 'F') {
        columnNames.Flush(DeleteIfOwned);
        columnCursor = -1;
        const int count = ReadCountColumnInBD();
        for (int i = 1; i <= count; ++i) columnNames.Add(new std::string(std::to_string(i)));
        if (count == 0) return 0;
        columnCursor = 1;
        return CopyName(columnNames[0]->c_str(), buffer, size);
    }
    if (columnCursor < 0 || uint32_t(columnCursor) >= columnNames.count) return 0;
    return CopyName(columnNames[uint32_t(columnCursor++)]->c_str(), buffer, size);
}

ColType* TxtDataBase::MakeColumn(const ColumnKind& kind, const char* name) {
    return new TxtType(name, kind.textType, kind.textSize);
}

ColType* TxtDataBase::MakeCharColumn(const char* name, int length, int) {
    return new TxtType(name, kText, length);
}

// Changes. Each statement builds a new content from the loaded text, line by line in the order
// of the scan, and writes it back once at its end.

void TxtDataBase::BeginChange() {
    // Each editing step calls this, and only the first one starts a new text. From then on copied
    // is the offset in text up to which everything has been either taken over or left out.
    if (newContent) return;
    newContent.emplace();
    copied = 0;
}

void TxtDataBase::CopyUpTo(size_t offset) {
    // offset must not lie before copied: the unsigned difference would wrap and append the whole
    // rest of the text. Edits therefore have to follow file order.
    newContent->append(text, copied, offset - copied);
    copied = offset;
}

void TxtDataBase::UpdateStrFromFile(const std::string& changed) {
    BeginChange();
    CopyUpTo(line.start);
    *newContent += changed;
    // A last line that had no line end gets none after the change either.
    const bool endsText = line.next == text.size() && !line.HasEnd();
    if (!endsText) *newContent += kLineEnd;
    copied = line.next;
}

void TxtDataBase::DeleteStrFromFile() {
    BeginChange();
    CopyUpTo(line.start);
    // Moving copied without appending is what removes the line together with its line end.
    copied = line.next;
}

void TxtDataBase::InsertStrToFile(const std::string& added, bool append) {
    BeginChange();
    if (append) {
        CopyUpTo(text.size());
        // When the last line is unfinished, the line end goes in front of the added line, which
        // then stays without one as its predecessor did.
        if (text.empty() || text.back() == '\n')
            *newContent += added + kLineEnd;
        else
            *newContent += kLineEnd + added;
        return;
    }
    CopyUpTo(line.next);
    if (line.next == text.size() && !line.HasEnd())
        *newContent += kLineEnd + added;
    else
        *newContent += added + kLineEnd;
}

bool TxtDataBase::WriteToFile() {
    // No line was changed: that counts as success, and neither the file nor its backup is touched.
    if (!newContent) {
        ResetScan();
        return true;
    }
    CopyUpTo(text.size());
    std::string content = std::move(*newContent);
    // The pending change is dropped before the file is written, so a failed write leaves nothing
    // behind for the next statement to pick up.
    newContent.reset();
    ResetScan();
    // text takes the new content only after the file has it; on failure the memory still holds the
    // earlier content.
    if (!ReplaceWithBackup(path, content)) {
        FileWarning(path.c_str(), kDatabaseMissing);
        return false;
    }
    text = std::move(content);
    return true;
}

// Builds the line to insert by filling a pattern of the first data line. With the line "12, abc",
// "(2,1)" and "(x,7)", the pattern first takes x as field 2 and then 7 as field 1, giving "7, x,
// ". Without an into list the values go to fields 1, 2, 3 and so on.
int TxtDataBase::FormStr(std::string_view intoPart, std::string_view valuesPart, std::string& newLine,
                         std::vector<int>& into) {
    into.clear();
    std::string_view intoList;
    const int hasInto = Parenthesised(intoPart, intoList);
    if (hasInto < 0) return 0;
    if (hasInto) {
        if (intoList.find_first_not_of("0123456789 ,") != npos) return 0;
        for (std::string_view item : SplitCommas(intoList)) into.push_back(std::atoi(std::string(item).c_str()));
    }
    std::string_view values;
    if (Parenthesised(valuesPart, values) <= 0) return 0;
    const std::vector<std::string_view> items = SplitCommas(values);
    if (!into.empty() && into.size() != items.size()) return 0;

    ResetScan();
    lastRelation = nullptr;
    std::string pattern;
    // With no data line to copy, the into list sets the number of fields. If that is missing too,
    // the pattern is empty and any value is refused.
    if (NextDataLine())
        pattern = TemplateOf(CurrentLine());
    else
        for (size_t i = 0; i < into.size(); ++i) pattern += "  0";
    ResetScan();

    size_t k = 0;
    for (std::string_view item : items) {
        // Blanks are dropped because one inside a value would split it into two fields.
        std::string value;
        for (char c : item)
            if (c != ' ' && c != '(') value += c;
        if (value.empty()) continue;
        const int field = k < into.size() ? into[k] : int(k) + 1;
        if (!ReplaceField(pattern, field, value)) return 0;
        ++k;
    }
    newLine = std::move(pattern);
    return 1;
}

int TxtDataBase::DoStatementInsert(const char* statement, int32_t handle) {
    const std::string_view s(statement);
    const size_t values = FindFirstSpelling(s, {"Values", "values", "VALUES"});
    if (FindFirstSpelling(s, {"Into", "INTO", "into"}) == npos || values == npos) {
        Warning(kBadChange);
        return 0;
    }
    // The character before the keyword is left out. At offset 0 the subtraction would wrap and
    // take the whole statement.
    const std::string_view intoPart = s.substr(0, values == 0 ? 0 : values - 1);
    const std::string_view valuesPart = s.substr(values);
    std::string newLine;
    std::vector<int> into;
    if (!FormStr(intoPart, valuesPart, newLine, into)) {
        Warning(kBadChange);
        return 0;
    }

    bool placed = false;
    TxtStmtRelation* relation = nullptr;
    if (IsValid(handle, &relation)) {
        lastRelation = relation;
        ResetScan();
        // Key values: the numeric named columns of the relation that the into list names.
        std::string_view inside;
        Parenthesised(valuesPart, inside);
        const std::vector<std::string_view> items = SplitCommas(inside);
        std::vector<ColVal> keys;
        for (uint32_t i = 0; i < relation->columns.count; ++i) {
            const TxtType& column = *relation->Column(i);
            if (column.IsText() || column.IsNameEmpty()) continue;
            for (size_t j = 0; j < into.size(); ++j)
                if (into[j] == column.GetIndex()) {
                    // items[j] exists because FormStr refuses an into list whose length differs
                    // from the number of values.
                    keys.push_back({column.GetIndex(), RealOf(items[j])});
                    break;
                }
        }
        while (!keys.empty() && !placed && NextDataLine()) {
            if (!ReadFields(*relation, CurrentLine())) continue;
            // placed is tested in the inner loop as well, so further keys on the same line cannot
            // insert the new line twice.
            for (const ColVal& key : keys)
                for (uint32_t i = 0; i < relation->columns.count && !placed; ++i) {
                    const TxtType& column = *relation->Column(i);
                    if (column.GetIndex() == key.column && !column.IsText() &&
                        std::fabs(column.GetDouble() - key.value) > 0.0001) {
                        InsertStrToFile(newLine, false);
                        placed = true;
                    }
                }
        }
    }
    // This also serves a handle that names no relation, and a statement that yields no numeric
    // keys.
    if (!placed) InsertStrToFile(newLine, true);
    return WriteToFile() ? 1 : 0;
}

// Applies the assignments one after another to the same line: "2=9,1=5" turns "1, 2, 3" into "1,
// 9, 3" and then "5, 9, 3". On failure changed may hold some of them, so the caller has to discard
// it.
int TxtDataBase::UpdateStr(std::string_view assignments, std::string& changed) {
    size_t pos = 0;
    for (;;) {
        const size_t comma = assignments.find(',', pos);
        const size_t end = comma == npos ? assignments.size() : comma;
        const size_t equal = assignments.find('=', pos);
        // An equals sign behind the next comma belongs to a later assignment: in "2,3=4" the first
        // part has none, and the list is refused.
        if (equal == npos || equal == pos || equal > end) return 0;
        std::string number;
        for (char c : assignments.substr(pos, equal - pos))
            if (c != ' ') number += c;
        const int column = std::atoi(number.c_str());
        if (column == 0 || !ReplaceField(changed, column, assignments.substr(equal + 1, end - equal - 1))) return 0;
        if (comma == npos) return 1;
        pos = comma + 1;
    }
}

int TxtDataBase::DoStatementUpdate(const char* statement, int32_t handle) {
    const std::string_view s(statement);
    const size_t set = FindFirstSpelling(s, {"Set", "SET", "set"});
    const size_t where = FindFirstSpelling(s, {"Where", "where", "WHERE"});
    if (set == npos || where == npos) {
        Warning(kBadChange);
        return 0;
    }
    TxtStmtRelation* relation = nullptr;
    if (!IsValid(handle, &relation)) {
        Warning(kBadRelation);
        return 0;
    }
    // ReadCondition refuses a relation without a selection, so a Select on this handle has to come
    // first.
    if (HasWherePart(s) && !ReadCondition(*relation, statement)) return 0;
    // If "where" stands before "set", the length would wrap; the empty list used instead makes
    // UpdateStr refuse the first qualifying line.
    const std::string_view assignments = set + 3 <= where ? s.substr(set + 3, where - set - 3) : std::string_view();
    ResetScan();
    lastRelation = nullptr;
    while (NextDataLine()) {
        if (!Qualifies(*relation, CurrentLine())) continue;
        std::string changed(CurrentLine());
        if (!UpdateStr(assignments, changed)) {
            // Nothing of a failed update is written, now or with a later change.
            newContent.reset();
            ResetScan();
            Warning(kBadChange);
            return 0;
        }
        UpdateStrFromFile(changed);
    }
    return WriteToFile() ? 1 : 0;
}

int TxtDataBase::DoStatementDelete(const char* statement, int32_t handle) {
    TxtStmtRelation* relation = nullptr;
    // Without a relation of this database nothing tells which lines go: refused, never emptied.
    if (!IsValid(handle, &relation)) {
        Warning(kBadRelation);
        return 0;
    }
    if (HasWherePart(statement) && !ReadCondition(*relation, statement)) return 0;
    lastRelation = nullptr;
    // When the statement has no where part, conditions the relation still holds from an earlier
    // Select or Condition choose the lines. With none held, the whole text goes.
    if (relation->recordNumber || relation->conditions.count) {
        ResetScan();
        while (NextDataLine())
            if (Qualifies(*relation, CurrentLine())) DeleteStrFromFile();
    } else {
        BeginChange();
        // Everything is marked as dealt with, so WriteToFile copies nothing and the file becomes
        // empty, comment lines included.
        copied = text.size();
    }
    return WriteToFile() ? 1 : 0;
}

} // namespace tabquery
