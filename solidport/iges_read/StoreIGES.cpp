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
    records.clear();
    sections.clear();
    std::memset(firstRecord, 0, sizeof firstRecord);
}

std::int32_t StoreIGES::Open(const char* path) {
    // The whole file is read at once, into a block that is not cleared first (a large file would
    // otherwise be written twice); records are then found through the index alone.
    Reset();
    storage.Free();
    bytes = std::string_view();
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    int error = file >= 0 ? 0 : errno;
    std::size_t size = 0;
    if (file >= 0) {
        struct stat info;
        if (::fstat(file, &info) != 0)
            error = errno;
        else if (S_ISDIR(info.st_mode))
            error = EISDIR;
        else
            size = std::size_t(info.st_size);
        if (!error && !storage.Allocate(size)) error = ENOMEM;
        for (std::size_t got = 0; !error && got < size;) {
            const ssize_t n = ::read(file, storage.Data() + got, size - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = errno;
            if (n <= 0)
                size = got; // a file that shrank ends where its bytes ended
            else
                got += std::size_t(n);
        }
        ::close(file);
    }
    if (error) {
        storage.Free();
        state.status = error;
        return 1;
    }
    bytes = std::string_view(storage.Data(), size);
    fileOpen = true;
    return Index() ? 0 : 1;
}

std::int32_t StoreIGES::OpenBytes(const std::string& content) {
    Reset();
    if (!storage.Allocate(content.size())) throw std::bad_alloc();
    std::memcpy(storage.Data(), content.data(), content.size());
    bytes = std::string_view(storage.Data(), content.size());
    fileOpen = true;
    return Index() ? 0 : 1;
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
// read as 80-column records run together.
bool StoreIGES::Index() {
    const std::size_t size = bytes.size();
    records.reserve(size / 81 + 1);
    const char* data = bytes.data();
    auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
    const bool lines = std::find_if(data, data + std::min<std::size_t>(size, 82), lineEnd) !=
                       data + std::min<std::size_t>(size, 82);
    std::size_t at = 0;
    while (at < size) {
        std::size_t length;
        std::size_t next;
        if (lines) {
            const std::size_t end = LineEnd(data, at, size);
            length = end - at;
            next = end;
            while (next < size && lineEnd(data[next])) ++next;
            if (length == 0) {
                at = next;
                continue;
            }
        } else {
            length = std::min<std::size_t>(80, size - at);
            next = at + length;
        }
        if (length < 73) {
            // A torn last record ends the file; a record without its section letter elsewhere is bad.
            if (next >= size) break;
            records.push_back({at, std::uint32_t(length)});
            return FailAt(igesBadIndex, records.size() - 1);
        }
        records.push_back({at, std::uint32_t(std::min<std::size_t>(length, 80))});
        const std::size_t index = records.size() - 1;
        const IGESSection section = SectionOf(bytes[at + 72]);
        if (section == sectionNone) return FailAt(igesBadIndex, index);
        sections.push_back(section);
        if (index == 0 || sections[index - 1] != section) firstRecord[section] = index;
        at = next;
    }
    if (firstRecord[sectionParameter] == 0) {
        state.status = igesBadIndex;
        errorRecord = -1;
        state.errorText.clear();
        return false;
    }
    slots.assign(records.size(), Slot());
    return true;
}

char StoreIGES::Column(std::size_t record, int column) const {
    const RecordSpan& span = records[record];
    return std::uint32_t(column) <= span.length ? bytes[span.start + std::size_t(column) - 1] : ' ';
}

std::string StoreIGES::Columns(std::size_t record, int first, int last) const {
    const RecordSpan& span = records[record];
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
        if (recordCursor >= records.size()) {
            // The file ended inside the directory entries: no Parameter Data followed them.
            state.status = igesFailed;
            state.errorText.clear();
            return 1;
        }
        switch (sections[recordCursor]) {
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
            if (key + 1 >= records.size() || sections[key + 1] != sectionDirectory) {
                FailAt(igesFailed, std::min(key + 1, records.size() - 1));
                return 1;
            }
            if (slots[key].phase == 0) ReadDirectoryEntry(key);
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
    if (key + 1 >= records.size() || sections[key] != sectionDirectory ||
        sections[key + 1] != sectionDirectory)
        return nullptr;
    return &slots[key];
}

IfBasicIGES* StoreIGES::ReadDirectoryEntry(std::size_t key) {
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

    Slot& slot = slots[key];
    slot.phase = 1;
    ++depth;
    IfBasicIGES* record = ReadParameterData(entry);
    --depth;
    slot.record = record;
    slot.phase = 2;
    EntityTally& tally = tallies[entry.entityType];
    ++(record ? tally.read : tally.refused);
    // A failure inside the parameter data costs only this entity.
    state.status = igesOk;
    return record;
}

IfBasicIGES* StoreIGES::ReadParameterData(DirectoryEntryBlock& entry) {
    if (state.status != igesOk) return nullptr;
    const std::size_t firstParameter = firstRecord[sectionParameter];
    if (entry.parameterData < 1) return nullptr;
    const std::size_t begin = std::size_t(entry.parameterData) + firstParameter - 1;
    if (begin >= records.size() || sections[begin] != sectionParameter) {
        FailAt(igesFailed, std::min(begin, records.size() - 1));
        return nullptr;
    }
    // A line count that runs past the Parameter Data section is cut at its end: the entity's own
    // values end with the record delimiter, and what follows them is never read.
    std::string text;
    const std::size_t lines = std::size_t(std::max(entry.parameterLineCount, 1));
    for (std::size_t record = begin;
         record < begin + lines && record < records.size() && sections[record] == sectionParameter; ++record)
        text.append(bytes.data() + records[record].start,
                    std::min<std::uint32_t>(records[record].length, 64));
    if (entry.matrixPointer != 0) entry.matrix = FindEntityByDE(entry.matrixPointer);
    EntityReader reader(*this, std::move(text), entry);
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
    return kind->read(reader);
}

IfBasicIGES* StoreIGES::FindEntityByDE(std::int32_t pointer) {
    // Directory-entry pointers are odd: an even one names the second line of an entry.
    if (pointer <= 0 || pointer % 2 == 0 || state.status != igesOk) return nullptr;
    const std::size_t key = std::size_t(pointer) + firstRecord[sectionDirectory] - 1;
    Slot* slot = SlotAt(key);
    if (!slot || slot->phase == 1) return nullptr;
    if (slot->phase == 2) return slot->record;
    if (depth >= maxDepth) return nullptr;
    return ReadDirectoryEntry(key);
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
