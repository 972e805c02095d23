// Feeds the text-table back end a table file and statements. The input is three parts separated
// by NUL bytes: a statement, a condition and the table file; the first byte of the statement
// chooses the relation's column types. The same file is then read as a numbered text file.
#include "hostapi/platform/MessageBox.h"
#include "tabquery/tabquery.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/tabquery-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        return std::string(pattern);
    }();
    return folder;
}

std::string Part(const uint8_t* data, size_t size, size_t& pos) {
    std::string part;
    while (pos < size && data[pos] != 0) part += char(data[pos++]);
    if (pos < size) ++pos;
    return part;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    velmar::platform::SetMessageBoxEcho(false);
    velmar::platform::ClearMessageBoxes();
    size_t pos = 0;
    const std::string statement = Part(data, size, pos);
    const std::string condition = Part(data, size, pos);
    const std::string table(reinterpret_cast<const char*>(data) + pos, size - pos);
    const std::string path = Folder() + "/table.txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(table.data(), 1, table.size(), file);
    std::fclose(file);

    const int db = CREATEDB("TXT_DB");
    if (!CONNECTDB(db, path.c_str())) std::abort();
    const int relation = RELATION(db);
    const unsigned types = statement.empty() ? 0 : uint8_t(statement[0]);
    size_t record = 0;
    const char* const names[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) switch ((types >> (2 * i)) & 3) {
        case 0: RLONG(names[i]), record += 4; break;
        case 1: RDOUBLE(names[i]), record += 8; break;
        case 2: RINT(names[i]), record += 2; break;
        default: RCHAR(names[i], 9, 1), record += 9; break;
        }
    ENDRELATION();
    // The buffer is exactly one record long, so a write past it shows.
    std::vector<char> buffer(record);
    DOSTATEMENT(db, relation, "");
    for (int i = 0; i < 3 && READRECORD(db, relation, buffer.data()); ++i) {}
    DOSTATEMENT(db, relation, statement.c_str());
    CONDITION(db, relation, condition.c_str());
    for (int i = 0; i < 64 && READRECORD(db, relation, buffer.data()); ++i) {}
    char name[4];
    for (int flag = 'F'; GETCOLUMNNAME(db, "t", name, sizeof name, (unsigned char)flag); flag = 0) {}
    DOSTATEMENT(db, 0, statement.c_str());
    DELETEDB(db);

    const int texts = OPENTEXTFILE(path.c_str());
    char text[254];
    for (int number = -1; number < 4; ++number) READSTRFROMTEXTFILE(texts, text, number);
    CLOSETEXTFILE(texts);
    return 0;
}
