#include "solidport/iges_read/StoreIGES.h"

#include "solidport/iges_read/ParameterReaders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

IGESSection SectionOf(char letter) {
    switch (letter) {
    case 'F':
        return sectionFlag;
    case 'S':
        return sectionStart;
    case 'G':
        return sectionGlobal;
    case 'D':
        return sectionDirectory;
    case 'P':
        return sectionParameter;
    case 'T':
        return sectionTerminate;
    default:
        return sectionNone;
    }
}

// The four two-column groups of the status number; only the exact pairs listed count.
std::uint16_t DecodeStatus(const std::string& field) {
    struct Group {
        int offset, shift, largest;
    };
    static const Group groups[] = {{0, 0, 1}, {2, 1, 3}, {4, 3, 5}, {6, 6, 2}};
    std::uint16_t bits = 0;
    for (const Group& group : groups) {
        const char first = field[std::size_t(group.offset)], second = field[std::size_t(group.offset) + 1];
        if (first == '0' && second >= '0' && second <= '0' + group.largest)
            bits = std::uint16_t(bits | ((second - '0') << group.shift));
    }
    return bits;
}

// Position of the first CR or LF from at on, or size. The library's vector search looks within
// a record's width first, where the line end of a well-formed record lies.
std::size_t LineEnd(const char* data, std::size_t at, std::size_t size) {
    for (std::size_t window = 96;; window = size - at) {
        const std::size_t n = std::min(window, size - at);
        const void* lf = std::memchr(data + at, '\n', n);
        const void* cr =
            std::memchr(data + at, '\r', lf ? std::size_t(static_cast<const char*>(lf) - (data + at)) : n);
        if (cr) return std::size_t(static_cast<const char*>(cr) - data);
        if (lf) return std::size_t(static_cast<const char*>(lf) - data);
        if (n == size - at) return size;
    }
}

} // namespace

IfStoreIGES* CreateStoreIGES() {
    auto* store = new StoreIGES;
    store->AddRef();
    return store;
}

StoreIGES::~StoreIGES() {
    for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot)
        if (slot->record) slot->record->Release();
}

IfSomething* StoreIGES::QueryInterface(std::int32_t id) {
    IfSomething* view = nullptr;
    if (id == idDefaultView || id == idReadFileIGES)
        view = static_cast<IfReadFileIGES*>(this);
    else if (id == idStoreIGES)
        view = static_cast<IfStoreIGES*>(this);
    if (view) AddRef();
    return view;
}

std::int32_t StoreIGES::Release() {
    if (references >= 2) return --references;
    delete this;
    return 0;
}

void StoreIGES::Reset() {
    for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot)
        if (slot->record) slot->record->Release();
    slots.clear();
    globalText.clear();
    globalRead = false;
    global = GlobalSectionParameter();
    state = ParseState();
    errorRecord = -1;
    recordCursor = 0;
    entityCursor = 0;
    depth = 0;
    wireframeOnly = true;
    assembly = false;
    brep = false;
    tallies.clear();
    realDigits = 0;
    recordCount = 0;
    regular = 0;
    stride = 0;
    spans.clear();
    runs.clear();
    directoryRecords = 0;
    std::memset(sectionRecords, 0, sizeof sectionRecords);
    tornStart = tornLength = 0;
    refusal = igesOk;
    scan = IndexScan();
    std::memset(firstRecord, 0, sizeof firstRecord);
}

template <class Fill> std::int32_t StoreIGES::Load(std::size_t size, std::size_t piece, Fill fill) {
    // The block is not cleared first: a large file would otherwise be written twice.
    int error = storage.Allocate(size) ? 0 : ENOMEM;
    bool indexed = true;
    for (std::size_t got = 0; !error && got < size;) {
        const long n = fill(storage.Data() + got, std::min(std::max<std::size_t>(piece, 1), size - got));
        if (n < 0) error = int(-n);
        if (n <= 0)
            size = got; // a file that shrank ends where its bytes ended
        else
            got += std::size_t(n);
        bytes = std::string_view(storage.Data(), got);
        // After a bad record the rest is still read: an error of reading outranks it.
        if (indexed && !error && got < size) indexed = Index(got, false);
    }
    if (error) {
        Reset();
        storage.Free();
        bytes = std::string_view();
        state.status = error;
        return 1;
    }
    fileOpen = true;
    if (indexed) indexed = Index(size, true);
    return indexed ? 0 : 1;
}

std::int32_t StoreIGES::Open(const char* path) {
    // The whole file is kept, so that parameter data and referenced entries are reached by index.
    Reset();
    storage.Free();
    bytes = std::string_view();
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        state.status = errno;
        return 1;
    }
    struct stat info;
    int error = 0;
    if (::fstat(file, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    std::int32_t result = 1;
    if (error)
        state.status = error;
    else
        result = Load(std::size_t(info.st_size), readPiece, [file](char* data, std::size_t count) -> long {
            for (;;) {
                const ssize_t n = ::read(file, data, count);
                if (n >= 0) return long(n);
                if (errno != EINTR) return -long(errno);
            }
        });
    ::close(file);
    return result;
}

std::int32_t StoreIGES::OpenBytes(const std::string& content, std::size_t piece) {
    Reset();
    std::size_t at = 0;
    const std::int32_t result = Load(content.size(), piece, [&](char* data, std::size_t count) -> long {
        std::memcpy(data, content.data() + at, count);
        at += count;
        return long(count);
    });
    if (result && state.status == ENOMEM) throw std::bad_alloc();
    return result;
}

std::int32_t StoreIGES::Close() {
    fileOpen = false;
    return 0;
}

bool StoreIGES::FailAt(std::int32_t code, std::size_t record) {
    state.status = code;
    errorRecord = std::int32_t(record);
    state.errorText = Columns(record, 1, 80);
    return false;
}

// Records end with LF, CR LF or nothing: a file with a line end among its first 82 bytes is read
// line by line (blank lines skipped, a line longer than 80 columns cut there); one without any is
// read as 80-column records run together. A record is taken only once the bytes after it show
// where it ends, so the file may arrive in pieces cut anywhere.
bool StoreIGES::Index(std::size_t loaded, bool complete) {
    const char* data = bytes.data();
    auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
    if (scan.layout == IndexScan::unknown) {
        const std::size_t head = std::min<std::size_t>(loaded, 82);
        if (head < 82 && !complete) return true;
        scan.layout =
            std::find_if(data, data + head, lineEnd) != data + head ? IndexScan::lines : IndexScan::fixed;
    }
    while (scan.at < loaded) {
        const std::size_t at = scan.at;
        std::size_t length;
        std::size_t next;
        if (scan.layout == IndexScan::lines) {
            if (scan.lineEnd == std::string_view::npos) {
                const std::size_t end = LineEnd(data, scan.searched, loaded);
                scan.searched = end;
                if (end == loaded && !complete) return true;
                scan.lineEnd = end;
            }
            next = scan.searched;
            while (next < loaded && lineEnd(data[next])) ++next;
            scan.searched = next;
            if (next == loaded && !complete) return true;
            length = scan.lineEnd - at;
            scan.lineEnd = std::string_view::npos;
            if (length == 0) {
                scan.at = next;
                continue;
            }
        } else {
            if (loaded - at < 80 && !complete) return true;
            length = std::min<std::size_t>(80, loaded - at);
            next = at + length;
        }
        scan.at = scan.searched = next;
        if (length < 73) {
            // A torn last record ends the file; a record without its section letter elsewhere is bad.
            if (next >= loaded) {
                tornStart = at, tornLength = length;
                break;
            }
            AddRecord(at, length, next);
            return FailAt(igesBadIndex, recordCount - 1);
        }
        if (!AddRecord(at, std::min<std::size_t>(length, 80), next))
            return FailAt(igesBadIndex, recordCount - 1);
    }
    if (!complete) return true;
    if (firstRecord[sectionParameter] == 0) {
        state.status = igesBadIndex;
        errorRecord = -1;
        state.errorText.clear();
        return false;
    }
    if (!CheckComplete()) return false;
    slots.assign(directoryRecords, Slot());
    return true;
}

// A file cut short would otherwise be read as a smaller model: the entities whose parameter data
// was lost are left out one by one, as bad entities are. The Terminate section tells: it stands
// last, and it counts the records of each section. The counts of the Start and Global sections
// carry no part of the model and are known to be wrong in files of some writers; those of the
// Directory Entry and Parameter Data sections must hold.
bool StoreIGES::CheckComplete() {
    std::string terminate;
    if (!runs.empty() && runs.back().section == sectionTerminate)
        terminate = Columns(recordCount - 1, 1, 32);
    else if (tornLength >= 32)
        terminate = std::string(bytes.substr(tornStart, 32)); // a Terminate record that lost its letter
    std::int32_t counts[7] = {};
    bool readable = terminate.size() == 32;
    for (int group = 0; readable && group < 4; ++group) {
        const IGESSection section = SectionOf(terminate[std::size_t(group) * 8]);
        std::int32_t count = 0;
        bool digits = false;
        for (std::size_t i = std::size_t(group) * 8 + 1; i < std::size_t(group + 1) * 8; ++i) {
            const char c = terminate[i];
            if (c >= '0' && c <= '9')
                count = count * 10 + (c - '0'), digits = true;
            else if (c != ' ' || digits)
                readable = false;
        }
        readable = readable && digits && section != sectionNone;
        if (readable) counts[section] = count;
    }
    const bool terminated = !runs.empty() && runs.back().section == sectionTerminate;
    if (!terminated && !readable) {
        // Where the file ends: its last line, torn or whole, and the section it stands in.
        const std::size_t last = tornLength ? recordCount : recordCount - 1;
        state.status = igesCutShort;
        errorRecord = std::int32_t(last);
        state.errorText = std::string(1, " FSGDPT"[runs.back().section]);
        return false;
    }
    if (readable && (std::size_t(counts[sectionDirectory]) != sectionRecords[sectionDirectory] ||
                     std::size_t(counts[sectionParameter]) != sectionRecords[sectionParameter])) {
        state.status = igesCountsDisagree;
        errorRecord = std::int32_t(terminated ? recordCount - 1 : recordCount);
        state.errorText = terminate;
        return false;
    }
    return true;
}

// Appends a record; false when its section letter is unknown.
bool StoreIGES::AddRecord(std::size_t start, std::size_t length, std::size_t next) {
    const std::size_t index = recordCount++;
    if (index == 0 && start == 0 && length == 80) stride = next;
    if (regular == index && length == 80 && stride && start == index * stride) {
        ++regular;
    } else {
        spans.push_back({start, std::uint32_t(length)});
    }
    if (length < 73) return false;
    const IGESSection section = SectionOf(bytes[start + 72]);
    if (section == sectionNone) return false;
    if (runs.empty() || runs.back().section != section) {
        runs.push_back({index, directoryRecords, section});
        firstRecord[section] = index;
    }
    if (section == sectionDirectory) ++directoryRecords;
    ++sectionRecords[section];
    return true;
}

StoreIGES::RecordSpan StoreIGES::Span(std::size_t record) const {
    if (record < regular) return {record * stride, 80};
    return spans[record - regular];
}

const StoreIGES::SectionRun& StoreIGES::RunOf(std::size_t record) const {
    const auto after = std::upper_bound(runs.begin(), runs.end(), record,
                                        [](std::size_t at, const SectionRun& run) { return at < run.first; });
    return *(after - 1);
}

std::size_t StoreIGES::RunEnd(const SectionRun& run) const {
    return &run == &runs.back() ? recordCount : (&run + 1)->first;
}

char StoreIGES::Column(std::size_t record, int column) const {
    const RecordSpan span = Span(record);
    return std::uint32_t(column) <= span.length ? bytes[span.start + std::size_t(column) - 1] : ' ';
}

std::string StoreIGES::Columns(std::size_t record, int first, int last) const {
    const RecordSpan span = Span(record);
    const std::uint32_t end = std::min<std::uint32_t>(span.length, std::uint32_t(last));
    if (std::uint32_t(first) > end) return std::string();
    return std::string(bytes.substr(span.start + std::size_t(first) - 1, end - std::uint32_t(first) + 1));
}

std::int32_t StoreIGES::SequenceNumber(std::size_t record) const {
    std::int32_t number = 0;
    for (int column = 74; column <= 80; ++column) {
        const char c = Column(record, column);
        if (c >= '0' && c <= '9' && number < 100000000) number = number * 10 + (c - '0');
    }
    return number;
}

double StoreIGES::GetProgress() {
    const std::size_t firstParameter = firstRecord[sectionParameter];
    return firstParameter ? double(recordCursor) / double(firstParameter) * 100.0 : 0.0;
}

std::int32_t StoreIGES::ReadStep() {
    for (int entries = 0; entries < 100;) {
        if (state.status != igesOk) return 1;
        if (recordCursor >= recordCount) {
            // The file ended inside the directory entries: no Parameter Data followed them.
            state.status = igesFailed;
            state.errorText.clear();
            return 1;
        }
        switch (SectionAt(recordCursor)) {
        case sectionFlag:
        case sectionStart:
            ++recordCursor;
            return 0;
        case sectionGlobal:
            globalText += Columns(recordCursor++, 1, 72);
            return 0;
        case sectionDirectory: {
            if (!globalRead && !globalText.empty()) ReadGlobalSection(globalText, state, global);
            globalRead = true;
            if (state.status != igesOk) return 1;
            const std::size_t key = recordCursor;
            Slot* slot = SlotAt(key);
            if (!slot) {
                FailAt(igesFailed, std::min(key + 1, recordCount - 1));
                return 1;
            }
            if (slot->phase == 0) ReadDirectoryEntry(key, *slot);
            recordCursor += 2;
            ++entries;
            break;
        }
        default:
            state.status = igesFinished;
            return 1;
        }
    }
    return 0;
}

bool StoreIGES::ParseDirectoryField(const std::string& field, std::int32_t& value, std::size_t record) {
    std::string digits;
    for (char c : field)
        if (c != ' ') digits += c;
    if (digits.empty()) {
        value = 0;
        return true;
    }
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(digits.c_str(), &end, 10);
    if (*end || end == digits.c_str() || errno == ERANGE || number < INT32_MIN || number > INT32_MAX) {
        state.status = igesBadInteger;
        errorRecord = std::int32_t(record);
        state.errorText = field;
        return false;
    }
    value = std::int32_t(number);
    return true;
}

StoreIGES::Slot* StoreIGES::SlotAt(std::size_t key) {
    if (key + 1 >= recordCount) return nullptr;
    const SectionRun& run = RunOf(key);
    if (run.section != sectionDirectory || key + 1 >= RunEnd(run)) return nullptr;
    return &slots[run.slot + (key - run.first)];
}

IfBasicIGES* StoreIGES::ReadDirectoryEntry(std::size_t key, Slot& slot) {
    if (state.status != igesOk) return nullptr;
    const std::size_t second = key + 1;
    std::string first[9], next[9];
    for (int i = 0; i < 9; ++i) {
        first[i] = Columns(key, 8 * i + 1, 8 * i + 8);
        first[i].resize(8, ' ');
        next[i] = Columns(second, 8 * i + 1, 8 * i + 8);
    }
    // Some writers give the line weight ten columns and shift the fields after it.
    if (next[1] == "21474836") {
        next[1] = Columns(second, 9, 18);
        for (int i = 2; i < 8; ++i) next[i] = Columns(second, 8 * i + 3, 8 * i + 10);
        next[8].clear();
    }
    DirectoryEntryBlock entry;
    std::int32_t* fields[] = {&entry.entityType,      &entry.parameterData, &entry.structure,
                              &entry.lineFontPattern, &entry.level,         &entry.view,
                              &entry.matrixPointer,   &entry.labelDisplay};
    for (int i = 0; i < 8; ++i)
        if (!ParseDirectoryField(first[i], *fields[i], key)) return nullptr;
    entry.status = DecodeStatus(first[8]);
    entry.sequenceNumber = SequenceNumber(key);
    if (!ParseDirectoryField(next[1], entry.lineWeight, key) ||
        !ParseDirectoryField(next[2], entry.color, key) ||
        !ParseDirectoryField(next[3], entry.parameterLineCount, key) ||
        !ParseDirectoryField(next[4], entry.form, key))
        return nullptr;
    std::memcpy(entry.label, next[7].data(), std::min<std::size_t>(next[7].size(), 8));
    if (!ParseDirectoryField(next[8], entry.subscript, second)) return nullptr;

    slot.phase = 1;
    ++depth;
    IfBasicIGES* record = ReadParameterData(entry, key);
    --depth;
    slot.record = record;
    slot.phase = 2;
    EntityTally& tally = tallies[entry.entityType];
    ++(record ? tally.read : tally.refused);
    // A failure inside the parameter data costs only this entity.
    if (refusal == igesOk) state.status = igesOk;
    return record;
}

IfBasicIGES* StoreIGES::ReadParameterData(DirectoryEntryBlock& entry, std::size_t key) {
    if (state.status != igesOk) return nullptr;
    const std::size_t firstParameter = firstRecord[sectionParameter];
    if (entry.parameterData < 1) return nullptr;
    const std::size_t begin = std::size_t(entry.parameterData) + firstParameter - 1;
    const SectionRun* run = begin < recordCount ? &RunOf(begin) : nullptr;
    if (!run || run->section != sectionParameter) {
        // Parameter data that is not there is a file that lost it, not one bad entity.
        FailAt(igesDataNotThere, key);
        refusal = igesDataNotThere;
        return nullptr;
    }
    // A line count that runs past the Parameter Data section is cut at its end: the entity's own
    // values end with the record delimiter, and what follows them is never read.
    std::string& text = parameterTexts[std::size_t(depth) - 1];
    text.clear();
    const std::size_t lines = std::size_t(std::max(entry.parameterLineCount, 1));
    const std::size_t end = std::min(RunEnd(*run), begin + lines);
    for (std::size_t record = begin; record < end; ++record) {
        const RecordSpan span = Span(record);
        text.append(bytes.data() + span.start, std::min<std::uint32_t>(span.length, 64));
    }
    if (entry.matrixPointer != 0) entry.matrix = FindEntityByDE(entry.matrixPointer);
    EntityReader reader(*this, text, entry);
    std::int32_t type = 0;
    if (!reader.cursor.ReadInteger(type)) return nullptr;
    const IGESRecordKind* kind = FindRecordKind(type);
    if (!kind) return nullptr;
    switch (kind->flag) {
    case flagNone:
        break;
    case flagSurface:
        wireframeOnly = false;
        break;
    case flagAssembly:
        assembly = true, wireframeOnly = false;
        break;
    case flagInstance:
        assembly = !wireframeOnly;
        break;
    case flagBRep:
        wireframeOnly = false, brep = true;
        break;
    }
    IfBasicIGES* record = kind->read(reader);
    realDigits = std::max(realDigits, reader.cursor.realDigits);
    return record;
}

IfBasicIGES* StoreIGES::FindEntityByDE(std::int32_t pointer) {
    // Directory-entry pointers are odd: an even one names the second line of an entry.
    if (pointer <= 0 || pointer % 2 == 0 || state.status != igesOk) return nullptr;
    const std::size_t key = std::size_t(pointer) + firstRecord[sectionDirectory] - 1;
    Slot* slot = SlotAt(key);
    if (!slot || slot->phase == 1) return nullptr;
    if (slot->phase == 2) return slot->record;
    if (depth >= maxDepth) return nullptr;
    return ReadDirectoryEntry(key, *slot);
}

IfBasicIGES* StoreIGES::NextEntity() {
    while (entityCursor < slots.size())
        if (IfBasicIGES* record = slots[entityCursor++].record) return record;
    return nullptr;
}

IfBasicIGES* StoreIGES::NextTrimmedSurface() {
    if (assembly) return nullptr;
    while (IfBasicIGES* record = NextEntity())
        if (record->GetType() == 144) return record;
    return nullptr;
}

IfBasicIGES* StoreIGES::FirstShell() {
    if (assembly) return nullptr;
    for (const Slot& slot : slots)
        if (slot.record && slot.record->GetType() == 514) return slot.record;
    return nullptr;
}

IfBasicIGES* StoreIGES::LastSingularSubfigureInstance() {
    if (!assembly) return nullptr;
    for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot)
        if (slot->record && slot->record->GetType() == 408) return slot->record;
    return nullptr;
}
