#include "solidport/iges_write/IGESData.h"

#include "hostapi/platform/Files.h"
#include "hostapi/platform/Text.h"
#include "solidport/iges_write/BasicIGES.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::size_t startGlobalWidth = 72;
constexpr std::size_t parameterWidth = 64;
// The program's version 0x59, shown as its two hexadecimal digits with a point between them.
constexpr const char* versionText = "5.9";

std::string DateText(const std::tm& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d.%02d%02d%02d", t.tm_year % 100, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// printf's "%.14g" into text, which has room for kRealChars, without the cost of its format
// parsing; answers the end.
constexpr std::size_t kRealChars = 32;
char* RealChars(double value, char* text) {
    return std::to_chars(text, text + kRealChars, value, std::chars_format::general, 14).ptr;
}

std::string RealText(double value) {
    char text[kRealChars];
    return std::string(text, RealChars(value, text));
}

std::string Hollerith(const std::string& text) {
    return std::to_string(text.size()) + "H" + text;
}

// How many leading characters of a token must share a line. Readers take a number only from one
// line (one cut in two reads as two values) and a string's count only with its "H" and text after
// it, while the text itself runs on across lines.
std::size_t Unbroken(std::string_view token, bool split) {
    const std::size_t h = token.find_first_not_of("0123456789");
    if (h != 0 && h != std::string_view::npos && token[h] == 'H') return h + 2;
    return split ? 0 : token.size();
}

// Appends a token to the line of a section whose data area is width columns wide. A token that does
// not fit goes whole to the next line, unless split is set or it is longer than a line: then it is
// cut at the width, where the line has room for its first keep characters. next ends the line,
// padded to the width, and starts another.
template <class Next>
void PutToken(std::string& line, std::string_view text, std::size_t width, bool split, std::size_t keep,
              Next next) {
    while (line.size() + text.size() > width) {
        const std::size_t room = width - line.size();
        if (((split || text.size() > width) && room >= keep) || line.empty()) {
            line.append(text.substr(0, room));
            text.remove_prefix(room);
            keep = 0;
        }
        next();
    }
    line += text;
}

// The standard IGES colour numbers 1 to 8.
struct StandardColour {
    unsigned int rgb;
    int number;
};
constexpr StandardColour standardColours[] = {
    {ColorIGES::Rgb(0, 0, 0), 1},     {ColorIGES::Rgb(255, 0, 0), 2},     {ColorIGES::Rgb(0, 255, 0), 3},
    {ColorIGES::Rgb(0, 0, 255), 4},   {ColorIGES::Rgb(255, 255, 0), 5},   {ColorIGES::Rgb(255, 0, 255), 6},
    {ColorIGES::Rgb(0, 255, 255), 7}, {ColorIGES::Rgb(255, 255, 255), 8},
};

} // namespace

bool FormatIGESField(long number, char letter, std::string& out) {
    const std::string digits = std::to_string(number);
    if (digits.size() > 7) return false;
    out += letter ? letter : ' ';
    out.append(7 - digits.size(), ' ');
    out += digits;
    return true;
}

IGESClock IGESClock::System() {
    IGESClock clock;
    clock.now = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        return local;
    };
    clock.fileTime = [](const std::string& path, std::tm& changed) {
        IOSFileInfo info;
        if (IOSGetFileInfo(path.c_str(), info) != 0) return false;
        changed = std::tm{};
        changed.tm_year = info.year - 1900;
        changed.tm_mon = info.month - 1;
        changed.tm_mday = info.day;
        changed.tm_hour = info.hour;
        changed.tm_min = info.minute;
        changed.tm_sec = info.second;
        return true;
    };
    return clock;
}

IGESData::IGESData(std::ostream& stream, IGESClock clock)
    : stream_(stream), clock_(std::move(clock)), entities_(0, 100), parameterData_(300, 300) {}

IGESData::~IGESData() = default;

// A number too long for its field leaves a blank field and marks the file as failed: a reader
// would take a wrong pointer or count from it.
void IGESData::Field(long number, char letter, std::string& out) {
    if (!FormatIGESField(number, letter, out)) {
        overflow_ = true;
        out += letter ? letter : ' ';
        out.append(7, ' ');
    }
}

void IGESData::WriteLine(std::string& line) {
    CharToOemA(line.c_str(), line.data());
    stream_ << line << '\n';
}

void IGESData::PutStartGlobal(std::string text, int& counter, char letter, bool split, bool pad) {
    if (StreamFailed()) return;
    const auto next = [&] {
        line_.resize(startGlobalWidth, ' ');
        Field(counter++, letter, line_);
        WriteLine(line_);
        line_.clear();
    };
    PutToken(line_, text, startGlobalWidth, split, Unbroken(text, split), next);
    if (pad && !line_.empty()) next();
}

void IGESData::FinishParameterLine() {
    line_.resize(parameterWidth, ' ');
    // The entity's Directory Entry comes next, so it will get the Start/Directory counter.
    Field(directoryCounter_, 0, line_);
    Field(parameterCounter_++, 'P', line_);
    CharToOemA(line_.c_str(), line_.data());
    // A copy, so that the line keeps its room for the next one.
    parameterData_.Add(new std::string(line_));
    line_.clear();
    ++parameterLines_;
}

void IGESData::PutParameter(std::string_view text, bool split, bool flush) {
    PutToken(line_, text, parameterWidth, split, Unbroken(text, split), [this] { FinishParameterLine(); });
    if (flush && !line_.empty()) FinishParameterLine();
}

void IGESData::PutInteger(long value) {
    PutParameter(std::to_string(value) + parameterDelimiter_, false, false);
}
void IGESData::PutReal(double value) {
    // Reals are most of the parameters: their text is made in a buffer kept for them.
    char text[kRealChars];
    token_.assign(text, RealChars(value, text));
    token_ += parameterDelimiter_;
    PutParameter(token_, false, false);
}
void IGESData::PutPair(double a, double b) {
    PutReal(a);
    PutReal(b);
}
void IGESData::PutPoint(double x, double y, double z) {
    PutReal(x);
    PutReal(y);
    PutReal(z);
}
void IGESData::PutString(const std::string& text, bool split) {
    PutParameter(Hollerith(text) + parameterDelimiter_, split, false);
}
void IGESData::PutReals(const SArray<double>& values) {
    for (uint32_t i = 0; i < values.count; ++i) PutReal(values[i]);
}
void IGESData::PutIntegers(const SArray<int>& values) {
    for (uint32_t i = 0; i < values.count; ++i) PutInteger(values[i]);
}

void IGESData::BeginEntity(const BasicIGES& entity) {
    firstParameterLine_ = parameterCounter_;
    parameterLines_ = 0;
    PutInteger(entity.entityType);
}

void IGESData::EndParameters() {
    if (!line_.empty()) line_.pop_back();
    PutParameter(recordDelimiter_, false, true);
}

void IGESData::FillTemplate(const BasicIGES& entity) {
    entry_ = IGESDirectoryEntry();
    entry_.type = entity.entityType;
    entry_.sequence = directoryCounter_;
    entry_.parameterData = firstParameterLine_;
    entry_.parameterLines = parameterLines_;
    entry_.matrix = entity.matrix;
    entry_.level = entity.level;
    entry_.form = entity.form;
    entry_.colour = entity.colour;
    entry_.status = entity.status;
}

int IGESData::EndWith(BasicIGES& entity) {
    entity.deNumber = directoryCounter_;
    WriteDirectoryEntry();
    return entity.deNumber;
}

int IGESData::EndEntity(BasicIGES& entity) {
    EndParameters();
    FillTemplate(entity);
    return EndWith(entity);
}

int IGESData::EndCurveEntity(BasicIGES& entity) {
    EndParameters();
    FillTemplate(entity);
    const auto& curve = static_cast<const BasicCurveIGES&>(entity);
    entry_.colour = curve.curveColour;
    entry_.lineWeight = curve.lineWeight;
    entry_.lineFont = curve.lineFont;
    return EndWith(entity);
}

void IGESData::WriteDirectoryEntry() {
    if (StreamFailed()) return;
    const IGESDirectoryEntry& e = entry_;
    std::string line;
    for (long value :
         {e.type, e.parameterData, e.structure, e.lineFont, e.level, e.view, e.matrix, e.labelDisplay})
        Field(value, 0, line);
    const int groups[4] = {e.status & 1, e.status >> 1 & 3, e.status >> 3 & 7, e.status >> 6 & 3};
    for (int group : groups) {
        line += '0';
        line += static_cast<char>('0' + group);
    }
    Field(e.sequence, 'D', line);
    WriteLine(line);
    line.clear();
    for (long value : {e.type, e.lineWeight, e.colour, e.parameterLines, e.form}) Field(value, 0, line);
    line.append(16, ' ');
    line.append(e.label, 8);
    Field(e.subscript, 0, line);
    Field(e.sequence + 1L, 'D', line);
    WriteLine(line);
    directoryCounter_ += 2;
}

int IGESData::WriteStartAndGlobal(const std::string& fileName, double maxCoordinate,
                                  const std::string& author) {
    line_.clear();
    directoryCounter_ = 1;
    PutStartGlobal(std::string("IGES file generated from an Velmar ") + versionText +
                       " for Windows drawing by the IGES",
                   directoryCounter_, 'S', true, true);
    PutStartGlobal("translator from Morix Ltd., translator version KELDRIN-5.1.", directoryCounter_, 'S',
                   true, true);
    directoryCounter_ = 1;
    parameterCounter_ = 1;

    ResetEntities();
    if (StreamFailed()) return -1;
    globalCounter_ = 1;
    const std::tm now = clock_.now();
    std::tm changed;
    if (!clock_.fileTime(fileName, changed)) changed = now;
    // The Global section's strings are ASCII: a name of other letters goes in the form a URI
    // gives it.
    const std::string name = velmar::platform::AsciiName(fileName);
    // Strings may run on across lines; numbers stay whole.
    struct Token {
        std::string text;
        bool string;
    };
    const auto text = [](const std::string& value) { return Token{Hollerith(value), true}; };
    const auto number = [](const std::string& value) { return Token{value, false}; };
    const Token tokens[] = {
        text(parameterDelimiter_),
        text(recordDelimiter_),
        text(std::string("VERSION") + versionText),
        text(name),
        text("Velmar( 32 bit ) for Windows"),
        text("1.0"),
        number("32"),
        number("38"),
        number("6"),
        number("308"),
        number("17"),
        text(name.empty() ? "unnamed" : name),
        number(RealText(1.0)),
        number("2"),
        text("MM"),
        number("1000"),
        number(RealText(1.0)),
        text(DateText(now)),
        number(RealText(0.000001)),
        number(RealText(std::fabs(maxCoordinate))),
        text(author.empty() ? "unknown" : author),
        text("MORIX"),
        number("0"),
        number("0"),
        text(DateText(changed)),
    };
    const std::size_t last = std::size(tokens) - 1;
    for (std::size_t i = 0; i <= last; ++i)
        PutStartGlobal(tokens[i].text + (i == last ? recordDelimiter_ : parameterDelimiter_), globalCounter_,
                       'G', tokens[i].string, i == last);
    return StreamFailed() ? -1 : globalCounter_;
}

void IGESData::ResetEntities() {
    entities_.DeleteAll();
}

int IGESData::AddEntity(BasicIGES* entity) {
    if (!entity) return -1;
    uint32_t index = 0;
    if (entities_.AddSorted(entity, index)) return 0;
    delete entity;
    return entities_[index]->deNumber;
}

int IGESData::WriteUnique(Writer writer, BasicIGES* entity) {
    const int present = AddEntity(entity);
    if (present < 0) return 0;
    if (present > 0) return present;
    const int written = (this->*writer)(entity);
    // A refused entity must not stand in for equal ones: they would get its DE number 0.
    if (written <= 0) entities_.RemoveItem(entity, DeleteItem);
    return written;
}

int IGESData::ColorNumber(BasicIGES* colour) {
    if (!colour || colour->entityType != 314) return 0;
    const unsigned int rgb = static_cast<ColorIGES*>(colour)->rgb;
    for (const StandardColour& standard : standardColours)
        if (standard.rgb == rgb) {
            delete colour;
            return standard.number;
        }
    const int present = AddEntity(colour);
    if (present > 0) return -present;
    // Written at once; the counts of an entity in progress are kept around it.
    const int savedLines = parameterLines_;
    const int savedFirst = firstParameterLine_;
    const int number = WriteColor(colour);
    parameterLines_ = savedLines;
    firstParameterLine_ = savedFirst;
    return -number;
}

bool IGESData::WriteTerminate() {
    for (uint32_t i = 0; i < parameterData_.count; ++i) stream_ << *parameterData_[i] << '\n';
    line_.clear();
    Field(2, 'S', line_);
    Field(globalCounter_ - 1, 'G', line_);
    Field(directoryCounter_ - 1, 'D', line_);
    Field(parameterCounter_ - 1, 'P', line_);
    line_.append(40, ' ');
    Field(1, 'T', line_);
    WriteLine(line_);
    line_.clear();
    return !overflow_ && !StreamFailed();
}
