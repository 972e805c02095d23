#pragma once

// The toolkit's call log, scripted answers and array table: what an add-on library asked of the
// toolkit, in order, with every argument as it was passed (records and texts as owned copies of
// their bytes), so that a caller's records can be compared byte for byte.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace velmar::addinkit {

struct KitArg {
    enum Kind { Int, Real, Text, Bytes, Address, Null } kind = Null;
    long long integer = 0; // Int; the address of Address
    double real = 0;       // Real
    std::string bytes;     // Text (without its terminator) and Bytes (a record)
};

struct KitCall {
    std::string name;
    std::vector<KitArg> args;
    double answer = 0;

    long long Int(size_t i) const { return args.at(i).integer; }
    double Real(size_t i) const { return args.at(i).real; }
    const std::string& Bytes(size_t i) const { return args.at(i).bytes; }
    bool IsNull(size_t i) const { return args.at(i).kind == KitArg::Null; }
};

// Builds one log entry argument by argument.
class CallRecord {
public:
    explicit CallRecord(const char* name) { call_.name = name; }
    CallRecord& Int(long long v);
    CallRecord& Real(double v);
    CallRecord& Text(const char* s); // null kept as Null
    CallRecord& Bytes(const void* p, int size); // null kept as Null
    CallRecord& Address(const void* p);
    // The answer: the scripted one for this name when there is one, else computed; logged.
    double Answer(double computed);
    int Answer(int computed) { return int(Answer(double(computed))); }

private:
    KitCall call_;
};

const std::vector<KitCall>& Calls();
// The calls of one name, in order.
std::vector<const KitCall*> CallsOf(const std::string& name);
// Names of the calls in order, blank-separated (to compare sequences).
std::string CallNames();
void ClearCalls();
// The next call of this name answers value (queued per name, first in first out).
void ScriptAnswer(const std::string& name, double value);

// Toolkit arrays. Adding an item copies its bytes; where the item holds an array handle
// (text items, leader branches) the referenced array is copied too and the item gets the copy's
// handle, so that the caller may clear and refill its array for the next item. Deleted arrays
// refuse further changes but keep their items for inspection.
struct KitArray {
    int type = 0;
    bool deleted = false;
    std::vector<std::string> items;
    std::vector<int> owned; // copies made for the items
};
const KitArray* FindArray(int handle);
// Adds an item as ADDARRAYITEM does, for the toolkit's own use (not logged): 1, or 0 for a dead
// array or a bad index.
int AddItem(int array, int index, const void* item, int size);
// The items of an array as texts (up to their first 0 byte).
std::vector<std::string> ArrayTexts(int handle);

// Forgets the log, the scripts, the arrays and the current drawing with its views and layers.
void ResetAddinKit();

} // namespace velmar::addinkit
