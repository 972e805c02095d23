#include "host/LogMessages.h"

#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/ResourceModule.h"
#include "hostapi/platform/Text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

struct Message {
    unsigned id;
    const char* english;
    // A text the module puts after another on one line (the preview's status line): matched at
    // a line's end, the start matched as a text of its own.
    bool follows = false;
};

// English for the numbers of libsolidport's string table that reach a log, a stage of the
// progress or a message box; each has the Russian text's conversions in the same order.
const Message exchangeMessages[] = {
    {1111, "reading IGES (igs)"},
    {1113, "two different objects have the same address"},
    {1301, "error writing the file"},
    {1302, "error deleting the file"},
    {1303, "error opening the file"},
    {1305, "parsing..."},
    {1306, "building objects..."},
    {1307, "the file holds no solid, or none could be made"},
    {1308, "stitching %d trimmed surfaces..."},
    {1402, "writing ACIS (sat)"},
    {1406, "reading ACIS (sat)"},
    {1408, "the header of the ACIS file is not in the right format"},
    {1409, "ACIS version %d.%d NT is not supported"},
    {1410, "the structure of the file is wrong"},
    {1414, "ACIS interpolated curve subtype <%s> is not supported"},
    {1415, "ACIS spline surface subtype <%s> is not supported"},
    {1416, "the object of pointer index <%d> could not be imported"},
    {1422, "non-manifold to manifold conversion of edge <%d> had errors"},
    {1424, "writing STL (stl)"},
    {1425, "ACIS parameter curve subtype <%s> is not supported"},
    {1426, "address conflict"},
    {1427, "empty set of objects"},
    {1503, "two different objects have the same address"},
    {1504, "the structure of the file is wrong"},
    {1507, "reading Parasolid (x_t, x_b)"},
    {1508, "writing Parasolid (x_t, x_b)"},
    {1509, "schema %d is not supported"},
    {1510, "schema %d is not supported: node type %d is unknown"},
    {1604, "two different objects have the same address"},
    {1605, "the structure of the file is wrong"},
    {1606, "reading STEP (stp, step)"},
    {1607, "writing STEP (stp, step)"},
    {1610, "NURBS curve not made (%d): no knot vector"},
    {1611, "NURBS surface not made (%d): no knot vectors"},
    {1612, "processing surfaces..."},
    {1613, "building the model..."},
    {1614, "NURBS (%d) not made: wrong degree, knots, multiplicities, weights or points"},
    {1615, "surface (%d) not made: its coordinate system was not read"},
    {1616, "representation (%d): faces (%d) and edges (%d) not made"},
    {1617, "face (%d) left out: none of its loops was made"},
    {1618, "unit of measure (%d) is defined through itself"},
    {1619, "body (%d) not made: a shell without faces"},
    {1620, "object (%d) left out: a value of the wrong type"},
    {1621, "link (%d) left out: a cycle in the assembly structure"},
    {1622, "a syntax fault at line %d"},
    {1623, "direction (%d) refused: it has no length"},
    {1624, "the edge from (%.4f, %.4f, %.4f) to (%.4f, %.4f, %.4f): its curve cannot be written"},
    {1625, "the face between (%.4f, %.4f, %.4f) and (%.4f, %.4f, %.4f): its surface cannot be written"},
};

// The table database's message boxes.
const Message tableMessages[] = {
    {113, "a query for this relation has already been made"},
    {114, "the query does not match the types of the relation"},
    {115, "the relation to the database is not set up right"},
    {116, "no data found"},
    {117, "the query is still running..."},
    {118, "out of memory"},
    {120, "the database file %s was not found"},
    {121, "done; the statement gives no values"},
    {122, "not connected to the database"},
    {123, "no selection from the database has been set up"},
    {125, "the condition is not right"},
    {126, "a wrong value in a line of the database"},
    {127, "already connected to the database"},
    {128, "the ODBC libraries were not found"},
    {130, "the query to the database is not right"},
    {131, "the file %s was not found"},
};

// The print preview's status line: what the window shows or the printer, then the page and the
// pages the documents need. A text of several lines stands there by its first.
const Message printMessages[] = {
    {7152, "switching sheets on and off\nSheets on and off"},
    {7175, "printer: %s on %s"},
    {7176, "printer: %s"},
    {7201, "none"},
    {7204, "; page %.1f x %.1f mm; pages needed: %d", true},
};

// English for libpartlist's message boxes ("SpcDocsDLL"); a name stands on a line of its own in
// the Russian, the English keeps it in the sentence.
const Message partlistMessages[] = {
    {8001, "document \"%s\" not found"},
    {8015, "parts list \"%s\" changed"},
    {8032, "the documents hold a new and an old parts-list description; rebuild the old one?"},
    {8033, "document \"%s\" not found"},
    {8037, "document \"%s\" not found"},
    {8038, "parts list \"%s\" not found"},
    {8039, "the document must be a drawing sheet or an assembly"},
    {8043, "%s: the parts list can be opened with a new style; replace the style?"},
    {8044, "the sheet cannot be linked: it shows a parts list of its own"},
    {8047, "document %s will be saved as changed; save it?"},
    {8048, "document %s is linked to another parts list, %s"},
    {8049, "document %s is linked to another parts list, %s; repair?"},
    {8050, "document %s is not linked to the parts list; repair?"},
    {8051, "document %s holds no description of parts list %s; take the sheet out of the parts list?"},
    {8052, "document %s and parts list %s have different parts-list styles"},
    {8053, "%s: the parts-list style was not found; replace the style?"},
    {8054, "document \"%s\" could not be written"},
    {8055, "document %s was not read"},
};

// The modules whose texts the host knows, by the names of their string tables.
const struct {
    const char* module;
    const Message* begin;
    const Message* end;
} modules[] = {
    {"solidport", std::begin(exchangeMessages), std::end(exchangeMessages)},
    {"LibODBCDLL", std::begin(tableMessages), std::end(tableMessages)},
    {"printDLL", std::begin(printMessages), std::end(printMessages)},
    {"SpcDocsDLL", std::begin(partlistMessages), std::end(partlistMessages)},
};

// The IGES store's failure {status, record, text} as {reason, where}: what the status means and the
// line (counted from 1) with its text, where there is one.
void IgesFailure(std::vector<std::string>& values) {
    static const std::pair<const char*, const char*> reasons[] = {
        {"1", "it cannot be opened, or it is not IGES"},
        {"16", "its lines are not laid out in IGES sections"},
        {"262", "a text parameter is malformed"},
        {"263", "an integer parameter is malformed"},
        {"264", "a real parameter is malformed"},
        {"18", "its Terminate section counts other directory or parameter lines than it holds"},
        {"19", "a directory entry points at parameter data that is not there"},
    };
    if (values.size() != 3) return;
    const long record = std::strtol(values[1].c_str(), nullptr, 10);
    if (values[0] == "17") {
        // The file was cut short: where it ends, by the letter of the section it ends in.
        static const std::pair<char, const char*> sections[] = {
            {'F', "flag section"},      {'S', "start section"},  {'G', "global section"},
            {'D', "directory entries"}, {'P', "parameter data"},
        };
        std::string section = "file";
        for (const auto& [letter, name] : sections)
            if (values[2].size() == 1 && values[2][0] == letter) section = name;
        values = {"the file ends at line " + std::to_string(record + 1) + ", in the " + section, ""};
        return;
    }
    std::string reason = "its reading stopped";
    for (const auto& [status, meaning] : reasons)
        if (values[0] == status) reason = meaning;
    values = {reason, record < 0 ? "" : " (line " + std::to_string(record + 1) + ": " + values[2] + ")"};
}

// Names given a line each, as a list in a sentence.
void NameList(std::vector<std::string>& values) {
    for (std::string& value : values) {
        while (!value.empty() && value.back() == '\n') value.pop_back();
        for (std::size_t at; (at = value.find('\n')) != std::string::npos;) value.replace(at, 1, ", ");
    }
}

// Lines the module formats from texts of its code rather than its string table, given in UTF-8;
// where given, refine turns the values matched into those of the English.
const struct {
    const char* russian;
    const char* english;
    void (*refine)(std::vector<std::string>& values);
} codeMessages[] = {
    {u8"Ошибка чтения файла IGES: состояние %d, запись %d: %s", "the IGES file could not be read: %s%s",
     IgesFailure},
    // IGES export's stage of each body: its string table's start and the bodies' count.
    {u8"Деталь %d из %d", "body %d of %d", nullptr},
    // What IGES import leaves out or changes, by the entity's record.
    {u8"Обрезанная поверхность (тип %d) в записи %d не построена",
     "trimmed surface (type %d) at record %d not made", nullptr},
    {u8"Твердое тело IGES (тип 186) в записи %d: %d элементов не построено",
     "IGES solid (type 186) at record %d: %d of its parts not made", nullptr},
    {u8"Масштаб вхождения подфигуры %g заменен на 1", "the scale %g of a subfigure instance is taken as 1",
     nullptr},
    // A parts list's report of the documents its save wrote: the text, then a name a line.
    {u8"Изменен документ\n%s", "changed the document %s", NameList},
    {u8"Изменены документы\n%s", "changed the documents %s", NameList},
};

// The length of the printf conversion at p ("%d", "%ld", "%.1f", "%g", "%s"), its kind in kind; 0
// where none stands there.
std::size_t Conversion(const char* p, char& kind) {
    if (p[0] != '%') return 0;
    std::size_t n = 1;
    while (p[n] == '.' || p[n] == 'l' || std::isdigit(static_cast<unsigned char>(p[n]))) ++n;
    if (!p[n] || !std::strchr("dusfg", p[n])) return 0;
    kind = p[n];
    return n + 1;
}

// Matches text against a printf format of %d, %u, %f, %g and %s conversions, collecting the values.
bool Match(const char* format, const char* text, std::vector<std::string>& values) {
    if (!*format) return !*text;
    char kind = 0;
    if (const std::size_t length = Conversion(format, kind)) {
        // A number takes its sign, digits and (%f) point; a text any run, the shortest that lets the
        // rest match.
        // %g may give an exponent, or nan and inf: any run up to a blank.
        const auto inNumber = [kind](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || (kind == 'f' && c == '.') ||
                   (kind == 'g' && !std::isspace(static_cast<unsigned char>(c)));
        };
        const char* digits = kind != 'u' && kind != 's' && *text == '-' ? text + 1 : text;
        for (const char* end = digits;; ++end) {
            if (kind != 's' && end > digits && !inNumber(end[-1])) break;
            if (end > digits || kind == 's') {
                values.emplace_back(text, end);
                if (Match(format + length, end, values)) return true;
                values.pop_back();
            }
            if (!*end) break;
        }
        return false;
    }
    const char literal = format[0] == '%' && format[1] == '%' ? '%' : format[0];
    if (*text != literal) return false;
    return Match(format + (format[0] == '%' && format[1] == '%' ? 2 : 1), text + 1, values);
}

std::string EnglishOf(const std::string& cp1251Line, bool atEnd);

// The English with the values put in, in UTF-8; a value of a module's text (cp1251) that is itself
// a text the host knows ("none" of the printer) is given in English too.
std::string Fill(const char* english, const std::vector<std::string>& values, bool cp1251 = true) {
    std::string out;
    std::size_t next = 0;
    for (const char* p = english; *p; ++p) {
        char kind = 0;
        if (const std::size_t length = Conversion(p, kind)) {
            if (next < values.size()) {
                const std::string known =
                    cp1251 && kind == 's' ? EnglishOf(values[next], false) : std::string();
                out += !known.empty() ? known
                       : cp1251       ? velmar::platform::Cp1251ToUtf8(values[next])
                                      : values[next];
                ++next;
            }
            p += length - 1;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string FirstLine(const char* text) {
    return std::string(text, std::strcspn(text, "\n"));
}

// Whether a format holds text of its own besides its conversions: one of values alone ("%s"
// before a line break) would match any line, the values' own texts among them.
bool HasLiteral(const std::string& format) {
    for (const char* p = format.c_str(); *p; ++p) {
        char kind = 0;
        if (const std::size_t length = Conversion(p, kind)) p += length - 1;
        else if (!std::isspace(static_cast<unsigned char>(*p))) return true;
    }
    return false;
}

// The English of a line that is one of the modules' texts, or (atEnd) a text that follows another
// on the line, which is then matched from the line's end; empty when none matches.
std::string EnglishOf(const std::string& cp1251Line, bool atEnd) {
    for (const auto& known : modules) {
        const HINSTANCE__* module = FindResourceModule(known.module);
        for (const Message* message = known.begin; module && message != known.end; ++message) {
            const char* russian = FindResourceText(module, message->id);
            if (!russian || message->follows != atEnd) continue;
            std::vector<std::string> values;
            if (!atEnd) {
                if (Match(russian, cp1251Line.c_str(), values)) return Fill(message->english, values);
                if (std::strchr(russian, '\n') && HasLiteral(FirstLine(russian)) &&
                    Match(FirstLine(russian).c_str(), cp1251Line.c_str(), values))
                    return Fill(FirstLine(message->english).c_str(), values);
                continue;
            }
            for (std::size_t at = cp1251Line.size(); at-- > 1;) {
                values.clear();
                if (!Match(russian, cp1251Line.c_str() + at, values)) continue;
                const std::string start = EnglishOf(cp1251Line.substr(0, at), false);
                if (!start.empty()) return start + Fill(message->english, values);
            }
        }
    }
    return {};
}

} // namespace

std::string EnglishMessage(const std::string& cp1251Line) {
    // A line of two texts first: the first of them may end in a value that would take the second.
    if (std::string english = EnglishOf(cp1251Line, true); !english.empty()) return english;
    if (std::string english = EnglishOf(cp1251Line, false); !english.empty()) return english;
    const std::string utf8 = velmar::platform::Cp1251ToUtf8(cp1251Line);
    for (const auto& message : codeMessages) {
        std::vector<std::string> values;
        if (!Match(message.russian, utf8.c_str(), values)) continue;
        if (message.refine) message.refine(values);
        return Fill(message.english, values, false);
    }
    return {};
}

std::string TerminalText(const std::string& cp1251Text) {
    std::string english = EnglishMessage(cp1251Text);
    return english.empty() ? velmar::platform::Cp1251ToUtf8(cp1251Text) : english;
}

namespace {

std::string commandName;

} // namespace

EnglishMessageBoxes::EnglishMessageBoxes(const char* command) {
    using namespace velmar::platform;
    commandName = command;
    SetMessageBoxEcho(false);
    SetMessageBoxAnswerer([](const MessageBoxRecord& box) {
        // The terminal speaks English; a text the host does not know is shown as the module has it.
        const std::string english = EnglishMessage(box.text);
        const std::string caption = Cp1251ToUtf8(box.caption);
        const std::string original = (caption.empty() ? "" : caption + ": ") + Cp1251ToUtf8(box.text);
        std::fprintf(stderr, "velmar %s: %s\n", commandName.c_str(),
                     english.empty() ? original.c_str() : english.c_str());
        return IDOK; // the exchange's boxes only inform
    });
}

EnglishMessageBoxes::~EnglishMessageBoxes() {
    velmar::platform::SetMessageBoxAnswerer({});
    velmar::platform::SetMessageBoxEcho(true);
}
