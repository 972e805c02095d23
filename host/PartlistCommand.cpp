#include "host/PartlistCommand.h"

#include "host/CommandLine.h"
#include "host/LogMessages.h"
#include "hostapi/docs/DocFiles.h"
#include "hostapi/docs/ModelOperations.h"
#include "hostapi/docs/SpcDocument.h"
#include "hostapi/docs/SpcTableLayout.h"
#include "hostapi/docs/UserRequests.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/SafeFiles.h"
#include "hostapi/platform/Text.h"
#include "hostapi/styles/SpcStyleFile.h"
#include "partlist/documents/DocSpcDescriptionEditor.h"
#include "partlist/documents/SpcBlindArr.h"
#include "partlist/documents/SpcDocumentEditor.h"
#include "partlist/documents/SpcObjectCommands.h"
#include "partlist/partlist.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const partlistHelp =
    "Open the parts list FILE as the host does: the lines are read from the parts-list descriptions of the "
    "linked drawing sheets and 3D models, the table is printed, and the parts list is saved, which writes it "
    "back into those documents (their owner, the values of their lines, positions). Documents are in the "
    "text format of DocumentFormat.md.";

// The host's main frame: linked 3D model documents are opened, saved and closed by it.
class HostFrame : public ItFrame {
public:
    HostFrame() : ItFrame(nullptr, "velmar", new TMDIClient()) {}

protected:
    LRESULT DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_HOST_MODELOPERATION) return models_.Serve(unsigned(wParam), reinterpret_cast<const void*>(lParam));
        return ItFrame::DefaultProcessing(msg, wParam, lParam);
    }

private:
    ModelDocumentService models_;
};

struct PartlistOptions {
    std::string file;
    std::vector<std::string> links;
    std::string library;
    double number = 0;
    bool positions = false, yes = false, dryRun = false;
    std::vector<std::vector<std::string>> lineCommands; // the option's name, then its arguments
    std::map<unsigned, bool> answers;                   // question -> Yes
};

// The questions whose No takes a linked sheet, and the parts list's lines from it, out of the list.
constexpr unsigned otherListQuestion = 8049, noListQuestion = 8050;

// A question that the user's options leave open and whose default answer would drop lines.
struct OpenQuestion {
    velmar::platform::MessageBoxRecord box;
};

// The lines of the parts list at path that come from the sheet named in a question's text alone,
// and that sheet's name; 0 and empty when none is named.
size_t LinesOfSheetIn(const std::string& path, const std::string& text, std::string& sheet) {
    std::string error;
    const std::unique_ptr<VelmarDocument> read = ReadDocument(path, error);
    const auto* list = dynamic_cast<const SpcDocument*>(read.get());
    if (!list) return 0;
    const auto& sheets = list->description.editedSheets;
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (text.find(sheets[i].fileName) == std::string::npos) continue;
        sheet = sheets[i].fileName;
        return size_t(std::count_if(
            list->description.objects.begin(), list->description.objects.end(), [i](const SpcObject& o) {
                return !o.links.empty() && std::all_of(o.links.begin(), o.links.end(),
                                                       [i](const SpcSheetLink& l) { return l.sheet == i; });
            }));
    }
    return 0;
}

// Tells why the run stopped at a question and how to answer it.
void TellOpenQuestion(const OpenQuestion& q, const std::string& list) {
    std::string text = velmar::platform::Cp1251ToUtf8(q.box.text);
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::string sheet;
    const size_t lines = LinesOfSheetIn(list, q.box.text, sheet);
    std::fprintf(
        stderr,
        "velmar partlist: stopped at question %u (%s): answered No it drops the sheet %s and its %zu "
        "line%s from the parts list; nothing was written. Answer it with --answer %u=yes (%s) or "
        "--answer %u=no (drop the sheet), or --yes for every question\n",
        q.box.textId, text.c_str(), velmar::platform::Cp1251ToUtf8(sheet).c_str(), lines,
        lines == 1 ? "" : "s", q.box.textId,
        q.box.textId == otherListQuestion ? "take the sheet over from the other parts list"
                                          : "link the sheet with this parts list",
        q.box.textId);
}

// Why a drawing could not be linked to the parts list, as ": reason"; empty when the document
// itself shows no reason (its own messages then said it).
std::string WhyNotLinked(const std::string& drawing, const DocSpcDescription& list, const std::string& listFile) {
    if (!IsFileExist(drawing.c_str())) return ": it does not exist";
    const SysDocumentType type = GetDocType(drawing.c_str(), false);
    if (type != sdt_Drawing && type != sdt_Part && type != sdt_Assembly)
        return ": it is no drawing sheet or 3D model";
    std::string error;
    const std::unique_ptr<VelmarDocument> read = ReadDocument(drawing, error);
    if (!read) return ": " + error;
    if (!read->partsLists) return {};
    if (read->partsLists->specOnSheet) return ": it shows a parts list of its own";
    for (const auto& d : read->partsLists->descriptions)
        if (d->IsStyle(list.styleLibrary, list.styleNumber) && !d->OwnerName().empty() &&
            !SameFileName(d->OwnerName().c_str(), listFile.c_str()))
            return ": it belongs to the parts list " + velmar::platform::Cp1251ToUtf8(d->OwnerName()) + " (--answer " +
                   std::to_string(otherListQuestion) + "=yes takes it over)";
    return {};
}

// A message box of the run on the terminal, one line, with the answer taken to a question.
void TellBox(const velmar::platform::MessageBoxRecord& box, int answer) {
    std::string text = TerminalText(box.text);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::replace(text.begin(), text.end(), '\n', ' ');
    const bool question = (box.style & MB_TYPEMASK) == MB_YESNO;
    if (question)
        std::fprintf(stderr, "velmar partlist: %s (question %u: answered %s)\n", text.c_str(), box.textId,
                     answer == IDYES ? "yes" : "no");
    else
        std::fprintf(stderr, "velmar partlist: %s\n", text.c_str());
}

// Whether the style can be read from its library; the error names what is missing.
bool StyleFound(const std::string& library, double number) {
    const std::string shown = velmar::platform::Cp1251ToUtf8(library);
    std::vector<std::unique_ptr<SpcStyle>> styles;
    if (!ReadSpcStyles(library, styles)) {
        std::fprintf(stderr, "velmar partlist: style library %s cannot be read\n", shown.c_str());
        return false;
    }
    if (!FindSpcStyle(library, number)) {
        std::fprintf(stderr, "velmar partlist: style library %s has no style %g\n", shown.c_str(), number);
        return false;
    }
    return true;
}

// A new parts list of the style linked to the drawings, written to path.
bool MakeNew(const PartlistOptions& o, const std::string& path) {
    if (o.library.empty() || o.number == 0) {
        std::fprintf(stderr, "velmar partlist: %s does not exist; a new parts list needs --style\n", o.file.c_str());
        return false;
    }
    if (!StyleFound(velmar::platform::Utf8ToCp1251(o.library), o.number)) return false;
    SpcDocument doc;
    doc.description.SetStyle(velmar::platform::Utf8ToCp1251(o.library), o.number);
    if (!WriteDocument(doc, path)) {
        std::fprintf(stderr, "velmar partlist: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The line of a 1-based table row, or null with a message.
SpcObject* Line(DocSpcDescription& d, const std::string& row) {
    char* end = nullptr;
    const long n = std::strtol(row.c_str(), &end, 10);
    if (*end || n < 1 || size_t(n) > d.objects.size()) {
        std::fprintf(stderr, "velmar partlist: there is no row %s\n", row.c_str());
        return nullptr;
    }
    return &d.objects[size_t(n - 1)];
}

// A typed text in the documents' code page; false with a message when it has letters the code
// page lacks, which would be stored as question marks.
bool TypedText(const std::string& utf8, std::string& cp1251) {
    cp1251 = velmar::platform::Utf8ToCp1251(utf8);
    if (velmar::platform::KeptInCp1251(utf8)) return true;
    std::fprintf(stderr, "velmar partlist: \"%s\" has letters that code page 1251 lacks\n", utf8.c_str());
    return false;
}

// The fields --set changes; the numbers within the ranges a parts-list file holds.
const struct SetField {
    const char* name;
    bool number, whole;
    double high;
} setFields[] = {
    {"designation", false, false, 0}, {"name", false, false, 0},    {"note", false, false, 0},
    {"quantity", true, false, 1e9},   {"position", true, true, 1e6}, {"mass", true, false, 1e9},
};

const SetField* FindSetField(const std::string& name) {
    for (const SetField& f : setFields)
        if (name == f.name) return &f;
    return nullptr;
}

// A typed number of a field: the whole text a number within the field's range; false with the
// range, where a typing slip would take the digits before it or 0.
bool TypedNumber(const std::string& text, const SetField& field, double& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc() && stop == end && std::isfinite(value) && value >= 0 && value <= field.high &&
        (!field.whole || value == std::floor(value)))
        return true;
    std::fprintf(stderr, "velmar partlist: \"%s\" is no %s: it takes a %snumber from 0 to %.0f\n", text.c_str(),
                 field.name, field.whole ? "whole " : "", field.high);
    return false;
}

// Values of --set and --add that no line could take: a command line that cannot be carried out.
bool CheckTypedValues(const std::vector<std::string>& sets, const std::vector<std::string>& adds) {
    std::string text;
    double value = 0;
    for (size_t i = 0; i + 4 <= adds.size(); i += 4)
        if (!TypedText(adds[i + 1], text) || !TypedText(adds[i + 2], text) ||
            !TypedNumber(adds[i + 3], *FindSetField("quantity"), value))
            return false;
    for (size_t i = 0; i + 3 <= sets.size(); i += 3) {
        const SetField* field = FindSetField(sets[i + 1]);
        if (!field) {
            std::fprintf(stderr, "velmar partlist: --set %s %s: no such field (designation, name, note, "
                                 "quantity, position, mass)\n", sets[i].c_str(), sets[i + 1].c_str());
            return false;
        }
        if (field->number ? !TypedNumber(sets[i + 2], *field, value) : !TypedText(sets[i + 2], text)) return false;
    }
    return true;
}

// Runs one line command through the object commands, the section asked answered with the given
// one; false with a message when it did nothing.
bool RunLineCommand(DocSpcDescription& d, const std::vector<std::string>& c) {
    const std::string& what = c[0];
    if (what == "--set") {
        SpcObject* o = Line(d, c[1]);
        if (!o) return false;
        const std::string& field = c[2];
        const SetField* kind = FindSetField(field);
        std::string text;
        double value = 0;
        if (!kind || (kind->number ? !TypedNumber(c[3], *kind, value) : !TypedText(c[3], text))) return false;
        if (field == "designation" && !o->comment)
            o->designation = text;
        else if (field == "name")
            o->name = text;
        else if (field == "note" && !o->comment)
            o->note = text;
        else if (field == "quantity" && !o->comment)
            o->quantity = value;
        else if (field == "position" && !o->comment)
            o->position = int(value);
        else if (field == "mass" && !o->comment)
            o->mass = value;
        else {
            std::fprintf(stderr, "velmar partlist: row %s has no field %s\n", c[1].c_str(), field.c_str());
            return false;
        }
        d.SetDescrChanged(true);
        d.objectsChanged = true;
        return true;
    }
    if (what == "--delete") {
        SpcObject* o = Line(d, c[1]);
        if (!o) return false;
        // Its copies in the linked drawings go with it, or reading them would bring it back.
        if (DocSpcDescriptionEditor* editor = SpcBlindArr::GetSpcDescriptionEditor(&d))
            editor->DeleteCopies(*o);
        d.objects.erase(d.objects.begin() + (o - d.objects.data()));
        d.SetDescrChanged(true);
        d.objectsChanged = true;
        return true;
    }
    std::string designation, name;
    double quantity = 0;
    if (what == "--add"
            ? !TypedText(c[2], designation) || !TypedText(c[3], name) || !TypedNumber(c[4], *FindSetField("quantity"), quantity)
            : !TypedText(c[2], name))
        return false;
    const int section = std::atoi(c[1].c_str());
    const std::unique_ptr<SpcStyle> style = LoadDescriptionStyle(d);
    if (!style || section <= 0 || !style->GetSpcStyleSection(unsigned(section))) {
        std::fprintf(stderr, "velmar partlist: %s %s: the style has no such section\n", what.c_str(),
                     c[1].c_str());
        return false;
    }
    const bool heading = what == "--heading";
    SetSectionAnswerer([section, heading](SectionRequest& r) {
        r.section = static_cast<unsigned short>(section);
        r.subsection = SpcObject::NoSubsection;
        r.text = heading;
        return true;
    });
    double made = 0;
    if (what == "--add")
        made = CreateSPCSection(nullptr, d, -1, nullptr);
    else if (heading)
        made = CreateSPCSection(nullptr, d, -1, nullptr);
    else
        made = CreateSPCCommentObj(nullptr, d, nullptr, -1);
    SetSectionAnswerer({});
    SpcObject* o = nullptr;
    if (made >= RowResult)
        o = &d.objects.at(size_t(made - RowResult));
    else if (made > 0)
        o = d.FindObj(made, true);
    if (!o) {
        std::fprintf(stderr, "velmar partlist: %s %s: no line was made\n", what.c_str(), c[1].c_str());
        return false;
    }
    o->name = name;
    if (what == "--add") o->designation = designation, o->quantity = quantity;
    d.SetDescrChanged(true);
    d.objectsChanged = true;
    return true;
}

void PrintTable(const SpcDocument& doc) {
    for (const std::string& row : doc.TableRows()) std::printf("%s\n", velmar::platform::Cp1251ToUtf8(row).c_str());
}

} // namespace

int RunPartlist(int argc, char** argv) {
    CLI::App app(partlistHelp, "velmar partlist");
    PartlistOptions o;
    std::vector<std::string> links, style, adds, texts, headings, sets, deletes;
    app.add_option("FILE", o.file, "the parts list (made when it does not exist; a new one needs --style)")
        ->required();
    app.add_option("--link", links, "link a further drawing (repeatable)");
    app.add_option("--style", style, "the style library's name and the style number of a new parts list")
        ->expected(2);
    app.add_flag("--positions", o.positions,
                 "number the positions again, in table order, and give block heads their blocks' masses");
    app.add_flag("--yes", o.yes,
                 "answer the questions (repair a link, drop a sheet) Yes; else they are answered No, but a "
                 "question whose No would drop lines stops the run unless --answer gives its answer");
    std::vector<std::string> answers;
    app.add_option(
           "--answer", answers,
           "QUESTION=yes|no: the answer to a question by its number (8049 another parts list owns a "
           "sheet, 8050 a sheet belongs to no parts list, 8051 a sheet has no description; repeatable)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_flag("--dry-run", o.dryRun, "print the table without writing any file");
    app.add_option("--set", sets,
                   "ROW FIELD VALUE: change a line's designation, name, quantity, note, position or mass "
                   "(ROW counted from 1 in the table as printed; repeatable)")
        ->expected(3)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--delete", deletes, "ROW: delete a line (repeatable)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--add", adds, "SECTION DESIGNATION NAME QUANTITY: add an object line (repeatable)")
        ->expected(4)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--text", texts, "SECTION TEXT: add a text line (repeatable)")
        ->expected(2)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--heading", headings, "SECTION TEXT: add a text line at the head of a section (repeatable)")
        ->expected(2)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    DescribeCommand(app, "velmar partlist list.vdoc --style eskd.lyt 1 --link assembly.vdoc");
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;
    if (!CheckTypedValues(sets, adds)) return exitUsage;
    for (const std::string& answer : answers) {
        const size_t equal = answer.find('=');
        const std::string value = equal == std::string::npos ? std::string() : answer.substr(equal + 1);
        const int question = std::atoi(answer.c_str());
        if (question <= 0 || (value != "yes" && value != "no")) {
            std::fprintf(stderr, "velmar partlist: --answer %s: give QUESTION=yes or QUESTION=no\n",
                         answer.c_str());
            return exitUsage;
        }
        o.answers[unsigned(question)] = value == "yes";
    }
    o.file = FullFileName(o.file.c_str());
    for (const std::string& link : links) o.links.push_back(FullFileName(link.c_str()));
    if (style.size() == 2) o.library = FullFileName(style[0].c_str()), o.number = std::atof(style[1].c_str());
    // Changes first, then deletions from the last row up, then new lines: rows are those printed before.
    for (size_t i = 0; i + 3 <= sets.size(); i += 3) o.lineCommands.push_back({"--set", sets[i], sets[i + 1], sets[i + 2]});
    std::sort(deletes.begin(), deletes.end(), [](const std::string& a, const std::string& b) { return std::atoi(a.c_str()) > std::atoi(b.c_str()); });
    for (const std::string& row : deletes) o.lineCommands.push_back({"--delete", row});
    for (size_t i = 0; i + 4 <= adds.size(); i += 4) o.lineCommands.push_back({"--add", adds[i], adds[i + 1], adds[i + 2], adds[i + 3]});
    for (size_t i = 0; i + 2 <= texts.size(); i += 2) o.lineCommands.push_back({"--text", texts[i], texts[i + 1]});
    for (size_t i = 0; i + 2 <= headings.size(); i += 2) o.lineCommands.push_back({"--heading", headings[i], headings[i + 1]});
    // Every file the run writes (the list, its drawings and models) is put in place at its end, all
    // together, and only when the whole run succeeded.
    SaveBatch batch;
    // A dry run works on a copy of a new parts list that nobody sees; nothing is written.
    std::string opened = o.file;
    // Something in the parts list's place that cannot be read as a file is told as such.
    std::error_code error;
    if (std::filesystem::exists(o.file, error) && !CheckInput("partlist", o.file)) return exitFailed;
    // A parts list the user may not write is refused before any work, as an editor refuses it.
    if (std::string why; !o.dryRun && !MayReplace(o.file, why)) {
        std::fprintf(stderr, "velmar partlist: cannot write %s\n", why.c_str());
        return exitFailed;
    }
    const bool made = !IsFileExist(o.file.c_str());
    if (made && o.dryRun)
        opened = (std::filesystem::temp_directory_path() / ("velmar-dry-run-" + std::to_string(getpid()) + ".vdoc")).string();
    if (made && !MakeNew(o, opened)) return 1;

    // The host: a main frame whose questions the user answered beforehand. A question left open
    // whose No would drop lines stops the run (answered No meanwhile, nothing is written).
    std::vector<OpenQuestion> open;
    // The boxes reach the terminal in English; the documents keep the system's own texts.
    velmar::platform::SetMessageBoxEcho(false);
    velmar::platform::SetMessageBoxAnswerer([&o, &open](const velmar::platform::MessageBoxRecord& box) {
        int answer = IDOK;
        if ((box.style & MB_TYPEMASK) == MB_YESNO) {
            const auto given = o.answers.find(box.textId);
            if (given != o.answers.end()) answer = given->second ? IDYES : IDNO;
            else if (o.yes) answer = IDYES;
            else {
                if (box.textId == otherListQuestion || box.textId == noListQuestion) open.push_back({box});
                answer = IDNO;
            }
        }
        TellBox(box, answer);
        return answer;
    });
    auto* main = new HostFrame;
    GetApplicationObject()->SetMainWindow(main);
    main->Create();

    status = 1;
    bool missing = false;
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(opened.data(), o.dryRun, false, false);
    if (!doc) {
        // A parts list without its style is refused on opening: the error names what is missing.
        const std::unique_ptr<SpcDocument> read(SpcDocumentReader(opened.c_str(), false).Read());
        const DocSpcDescription* d = read ? &read->description : nullptr;
        if (!d || !d->HasStyle() || StyleFound(DescriptionStyleLibrary(*d), d->styleNumber))
            std::fprintf(stderr, "velmar partlist: %s was not opened\n", o.file.c_str());
    } else if (!open.empty()) {
        for (const OpenQuestion& q : open) TellOpenQuestion(q, opened);
        CLOSESPECIFICATIONFILEDOCUMENT(opened.c_str());
    } else {
        SpcDocumentEditor* companion = SpcBlindArr::GetSpcDocumentEditor(*doc);
        bool linked = true;
        for (const std::string& drawing : o.links) {
            // Another name of a linked file (a symlink, "..") is the same file.
            const bool already = doc->description.CheckSheetInWork(drawing.c_str()) >= 0;
            if (already || !companion->descriptionEditor->AddSheet(drawing.c_str(), 0, false)) {
                std::fprintf(stderr, "velmar partlist: %s was not linked%s\n", drawing.c_str(),
                             already ? ": it is linked to this parts list already"
                                     : WhyNotLinked(drawing, doc->description, o.file).c_str());
                linked = false;
            }
        }
        if (!o.links.empty()) doc->description.objectsChanged = true;
        if (o.positions && doc->description.CalcPositionZoneMass()) doc->description.positionsChanged = true;
        doc->description.Sort();
        bool edited = true;
        for (const auto& command : o.lineCommands) edited = RunLineCommand(doc->description, command) && edited;
        if (!o.lineCommands.empty()) doc->description.Sort();
        PrintTable(*doc);
        // The parts list's own save: the drawings and models take its lines. A run that could not
        // do all it was asked writes nothing.
        const bool saved = o.dryRun || !(linked && edited) || SAVESPCDOCUMENTBYNAME(o.file.c_str());
        if (!saved) std::fprintf(stderr, "velmar partlist: %s was not saved\n", o.file.c_str());
        // A linked document that is gone fails the run, which still saves what it was asked: the
        // parts list keeps the document's lines for it.
        bool found = true;
        for (const SpcDocumentItem& sheet : doc->description.editedSheets) {
            const std::string name = velmar::platform::Cp1251ToUtf8(sheet.fileName);
            if (!IsFileExist(sheet.fileName.c_str())) {
                std::fprintf(stderr,
                             "velmar partlist: linked document %s is missing; the parts list keeps its "
                             "lines for it\n",
                             name.c_str());
                found = false;
            } else if (saved && sheet.unsynchronised) {
                std::fprintf(stderr,
                             "velmar partlist: %s did not take the parts list's lines (unreadable); the parts "
                             "list keeps them for it\n",
                             name.c_str());
            }
        }
        CLOSESPECIFICATIONFILEDOCUMENT(opened.c_str());
        status = saved && linked && edited ? 0 : 1;
        missing = !found;
    }
    SPECIFICATIONIDLEACTION(true);
    GetApplicationObject()->SetMainWindow(nullptr);
    delete main;
    velmar::platform::SetMessageBoxAnswerer({});
    velmar::platform::SetMessageBoxEcho(true);
    // A linked document that could not be written fails the run: its old lines would come back.
    std::vector<std::string> unwritten = SpcBlindArr::unwritten;
    SpcBlindArr::unwritten.clear();
    std::sort(unwritten.begin(), unwritten.end());
    unwritten.erase(std::unique(unwritten.begin(), unwritten.end()), unwritten.end());
    for (const std::string& name : unwritten) {
        std::fprintf(stderr, "velmar partlist: cannot write %s\n",
                     velmar::platform::Cp1251ToUtf8(name).c_str());
        status = exitFailed;
    }
    std::string why;
    if (status == exitSuccess && !o.dryRun) HoldStopsToTheEnd();
    if (status == exitSuccess && !o.dryRun && !batch.Commit(why)) {
        std::fprintf(stderr, "velmar partlist: cannot write %s\n", why.c_str());
        status = exitFailed;
    }
    if (status != exitSuccess && !o.dryRun) std::fprintf(stderr, "velmar partlist: no file was changed\n");
    if (missing) status = exitFailed;
    if (made && o.dryRun) std::filesystem::remove(opened);
    return status;
}
