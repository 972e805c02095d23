// The call log, the scripted answers and the array table of the toolkit.
#include "hostapi/addinkit/KitLog.h"

#include "hostapi/addinkit/AddinKit.h"
#include "hostapi/addinkit/KitDrawing.h"
#include "hostapi/addinkit/KitRecord.h"
#include "hostapi/addinkit/KitSheet.h"

#include <cstring>

namespace velmar::addinkit {
namespace {

std::vector<KitCall> calls;
std::map<std::string, std::deque<double>> scripts;
// Deleted arrays stay in the map, marked, until ResetAddinKit.
std::map<int, KitArray> arrays;
// Not set back by ResetAddinKit, so a handle from before a reset does not come to mean a new
// array. Handle 0 is not given out.
int nextArray = 1;

// Where an item of an array kind holds an array handle, -1 when it holds none.
int HandleOffset(int type) {
    // These offsets must agree with the readers: ItemsText takes the handle at byte 2, DrawLeader
    // the one at byte 0.
    switch (type) {
    case TextItemArray: return 2;
    case BranchArray: return 0;
    default: return -1;
    }
}

// For callers that change an array. The pointer survives the adding of other arrays, because
// std::map does not move its entries.
KitArray* LiveArray(int handle) {
    auto it = arrays.find(handle);
    return it == arrays.end() || it->second.deleted ? nullptr : &it->second;
}

// A new array with the items of another, nested copies included.
int CopyArray(int handle);

std::string CopyItem(int type, std::string item, std::vector<int>& owned) {
    const int at = HandleOffset(type);
    // An item too short to hold the handle, under 6 bytes for a text item, is kept as it came.
    if (at < 0 || item.size() < size_t(at) + 4) return item;
    const int referenced = GetField<int>(item.data(), size_t(at));
    // A handle of an unknown or deleted array stays in the item unchanged, and nothing is copied
    // or owned.
    if (!LiveArray(referenced)) return item;
    const int copy = CopyArray(referenced);
    owned.push_back(copy);
    PutField(item.data(), size_t(at), copy);
    return item;
}

int CopyArray(int handle) {
    // at() throws for an unknown handle; CopyItem checks that the array is live before calling.
    const KitArray source = arrays.at(handle);
    const int copy = nextArray++;
    KitArray made;
    made.type = source.type;
    // Goes back through CopyItem, so arrays nested deeper are copied as well and belong to the new
    // array.
    for (const std::string& item : source.items) made.items.push_back(CopyItem(source.type, item, made.owned));
    arrays[copy] = std::move(made);
    return copy;
}

void DeleteArray(int handle) {
    KitArray* a = LiveArray(handle);
    if (!a) return;
    // Marked before descending, so that a repeated visit stops at the LiveArray test. Just the
    // copies made for the items go with it, not the arrays the caller made.
    a->deleted = true;
    for (int owned : a->owned) DeleteArray(owned);
}

} // namespace

CallRecord& CallRecord::Int(long long v) {
    KitArg a;
    a.kind = KitArg::Int;
    a.integer = v;
    call_.args.push_back(std::move(a));
    return *this;
}

CallRecord& CallRecord::Real(double v) {
    KitArg a;
    a.kind = KitArg::Real;
    a.real = v;
    call_.args.push_back(std::move(a));
    return *this;
}

CallRecord& CallRecord::Text(const char* s) {
    KitArg a;
    if (s) a.kind = KitArg::Text, a.bytes = s;
    call_.args.push_back(std::move(a));
    return *this;
}

CallRecord& CallRecord::Bytes(const void* p, int size) {
    KitArg a;
    // A size of zero or below is logged as Null, like a null pointer.
    if (p && size > 0) a.kind = KitArg::Bytes, a.bytes.assign(static_cast<const char*>(p), size_t(size));
    call_.args.push_back(std::move(a));
    return *this;
}

CallRecord& CallRecord::Address(const void* p) {
    KitArg a;
    // Keeps the address as a number; what it points to is not read.
    if (p) a.kind = KitArg::Address, a.integer = static_cast<long long>(reinterpret_cast<std::uintptr_t>(p));
    call_.args.push_back(std::move(a));
    return *this;
}

double CallRecord::Answer(double computed) {
    // The script is looked up after the call has done its work. If a call computes 1 and 0 is
    // queued, the work stands but the caller and the log both get 0.
    auto it = scripts.find(call_.name);
    if (it != scripts.end() && !it->second.empty()) {
        computed = it->second.front();
        it->second.pop_front();
    }
    call_.answer = computed;
    // The entry is moved into the log, so a record can answer once. The log's order is therefore
    // the order of answers.
    calls.push_back(std::move(call_));
    return computed;
}

const std::vector<KitCall>& Calls() { return calls; }

// The pointers lead into the log itself and may dangle after the next logged call or ClearCalls.
std::vector<const KitCall*> CallsOf(const std::string& name) {
    std::vector<const KitCall*> out;
    for (const KitCall& c : calls)
        if (c.name == name) out.push_back(&c);
    return out;
}

std::string CallNames() {
    std::string out;
    for (const KitCall& c : calls) out += (out.empty() ? "" : " ") + c.name;
    return out;
}

void ClearCalls() { calls.clear(); }

void ScriptAnswer(const std::string& name, double value) { scripts[name].push_back(value); }

int AddItem(int array, int index, const void* item, int size) {
    KitArray* a = LiveArray(array);
    // Index -1 appends, and an index equal to the item count is accepted and also puts the item at
    // the end.
    if (!a || !item || size <= 0 || index < -1 || index > int(a->items.size())) return 0;
    std::vector<int> owned;
    // The nested array is copied as it stands now; later changes by the caller do not reach the
    // item.
    std::string copy = CopyItem(a->type, std::string(static_cast<const char*>(item), size_t(size)), owned);
    a->owned.insert(a->owned.end(), owned.begin(), owned.end());
    if (index == -1) a->items.push_back(std::move(copy));
    else a->items.insert(a->items.begin() + index, std::move(copy));
    return 1;
}

const KitArray* FindArray(int handle) {
    auto it = arrays.find(handle);
    return it == arrays.end() ? nullptr : &it->second;
}

std::vector<std::string> ArrayTexts(int handle) {
    std::vector<std::string> out;
    // An unknown handle gives an empty list; a deleted array still gives its texts.
    if (const KitArray* a = FindArray(handle))
        for (const std::string& item : a->items) out.emplace_back(item.c_str());
    return out;
}

void ResetAddinKit() {
    calls.clear();
    scripts.clear();
    arrays.clear();
    ResetDrawing();
    ResetStyles();
}

} // namespace velmar::addinkit

using namespace velmar::addinkit;

int CREATEARRAY(int type, int param) {
    const int handle = nextArray++;
    arrays[handle].type = type;
    return CallRecord("CREATEARRAY").Int(type).Int(param).Answer(handle);
}

int ADDARRAYITEM(int array, int index, const void* item, int size) {
    CallRecord call("ADDARRAYITEM");
    call.Int(array).Int(index).Bytes(item, size).Int(size);
    return call.Answer(AddItem(array, index, item, size));
}

int CLEARARRAY(int array) {
    CallRecord call("CLEARARRAY");
    call.Int(array);
    KitArray* a = LiveArray(array);
    if (!a) return call.Answer(0);
    // The copies made for the items are deleted with them, while the array itself stays live for
    // refilling.
    for (int owned : a->owned) DeleteArray(owned);
    a->owned.clear();
    a->items.clear();
    return call.Answer(1);
}

int DELETEARRAY(int array) {
    CallRecord call("DELETEARRAY");
    call.Int(array);
    // Must be asked before DeleteArray, which would make it false. A second deletion thus answers
    // 0.
    const bool live = LiveArray(array) != nullptr;
    DeleteArray(array);
    return call.Answer(live ? 1 : 0);
}
