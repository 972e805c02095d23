/*
 * Lists a parts-list style library, or first plays a script of answers into the dialogs that edit
 * it and then lists the result. The answers file becomes blocks, one per dialog, and a separate
 * queue of file choices; each block is queued as a script that runs Play when its dialog opens.
 * The library path, the scripts and the file chooser must all be in place before the module's
 * entry function is called, since it takes no arguments. Afterwards the played flag, the scripts
 * left over and the count of failed saves decide together whether the batch of writes is
 * committed.
 */
#include "host/StylesCommand.h"

#include "host/CommandLine.h"
#include "host/ModuleLoader.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/platform/SafeFiles.h"
#include "hostapi/platform/Text.h"
#include "hostapi/styles/SpcStyleFile.h"
#include "hostapi/styles/StyleLibraryDialog.h"
#include "hostapi/styles/StyleServices.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using velmar::platform::Cp1251ToUtf8;
using velmar::platform::Utf8ToCp1251;

namespace {

const char* description =
    "List the parts-list styles of a style library. With --answers, first open the style\n"
    "library dialog of libpartlist on LIBRARY (made when missing) and answer its dialogs from\n"
    "FILE, one block per dialog in the order they open:\n"
    "    dialog 8101          the next dialog must be this one\n"
    "    press ID             a button (1 OK, 2 Cancel, 227 leaves the library dialog)\n"
    "    type ID TEXT         an edit's text (UTF-8)\n"
    "    tick ID on|off       a check box or radio button\n"
    "    select ID INDEX      an item of a list, combo box or tab control\n"
    "    dblclick ID INDEX    a double click on an item\n"
    "    choose PATH          the answer to the next file choice\n"
    "  Lines starting with # are comments. The dialogs and the numbers of their controls:\n"
    "    8101 style library: 204 styles, 212 new style, 224 edit the selected style, 225 copy it,\n"
    "         226 delete it, 211 another library, 227 leave\n"
    "    8107 style: 550 name, 551 number, 552 pages (0 settings, 1 design, 2 columns, 3 sections,\n"
    "         4 additional columns, 5 execution blocks), 599 simple, 600 group variant, 581 linked to the\n"
    "         assembly drawing, 584 positions, 587 zones, 604 built bottom up, 593 executions;\n"
    "         columns: 627 default columns, 630 list, 629 edit; sections: 617 divided into sections,\n"
    "         618 headings shown, 622 list, 623 add, 616 edit, 624 delete; additional columns:\n"
    "         637 list, 632 add, 634 edit, 633 delete, 635 up, 636 down; 1 OK, 2 Cancel\n"
    "    8104 column: 841 name, 842 type, 843 number, 846 value type, 847 title-block link,\n"
    "         848 section headings in this column, 849 aligned to the bottom, 850 used in the model,\n"
    "         851 attribute library, 855 856 858 keys, 861 minimum, 862 maximum, 864 added up,\n"
    "         865 times the quantity\n"
    "    8108 section: 651 name, 551 number, 808 reserve lines, 810 positions, 811 geometry,\n"
    "         813 filled by hand, 814 or from the title block, 816 sorted, 819 sort type,\n"
    "         821 sort column, 817 on a new sheet, 750 subsections, 751 list, 752 add, 753 edit,\n"
    "         754 delete\n"
    "    8105 subsection: 937 name, 936 number";

// One line of the answers split up: "type 550 Main list" gives the verb type, the id 550 and the
// argument "Main list" with its inner blank kept.
struct StylesAction {
    std::string verb;
    int id = 0;
    std::string argument;
};

// One block of the answers: resId is the number the opened dialog must have, and the actions are
// played in the order of the file.
struct DialogAnswer {
    unsigned resId;
    std::vector<StylesAction> actions;
};

// Fills both outputs line by line and gives up at the first line it cannot take, so after false
// they hold only what came before it. File choices belong to no block and may stand ahead of the
// first dialog line.
bool ReadAnswers(const std::string& file, std::vector<DialogAnswer>& dialogs, std::deque<std::string>& choices) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "velmar styles: cannot read %s\n", file.c_str());
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        StylesAction action;
        // Blank lines and comments are skipped but still counted, so that the number in a message
        // is the line's place in the file.
        if (!(words >> action.verb) || action.verb[0] == '#') continue;
        if (action.verb == "choose") {
            // The rest of the line is taken whole after its leading blanks, so a path may contain
            // spaces.
            std::getline(words >> std::ws, action.argument);
            choices.push_back(action.argument);
            continue;
        }
        const bool known = action.verb == "dialog" || action.verb == "press" || action.verb == "type" ||
                           action.verb == "tick" || action.verb == "select" || action.verb == "dblclick";
        // An action ahead of the first dialog line is refused here, because dialogs.back() below
        // needs a block to add it to.
        if (!known || !(words >> action.id) || (action.verb != "dialog" && dialogs.empty())) {
            std::fprintf(stderr, "velmar styles: %s:%d: not understood: %s\n", file.c_str(), number, line.c_str());
            return false;
        }
        // With nothing after the number the argument stays empty, so "type 550" types an empty
        // text.
        std::getline(words >> std::ws, action.argument);
        // A letter the library's code page lacks would be stored as a question mark.
        if (action.verb == "type" && !velmar::platform::KeptInCp1251(action.argument)) {
            std::fprintf(stderr, "velmar styles: %s:%d: letters that code page 1251 lacks: %s\n",
                         file.c_str(), number, line.c_str());
            return false;
        }
        if (action.verb == "dialog")
            dialogs.push_back({unsigned(action.id), {}});
        else
            dialogs.back().actions.push_back(action);
    }
    return true;
}

// False when the dialog is not the one answered or an action is refused.
bool Play(velmar::owl::DialogUser& user, const DialogAnswer& answer) {
    // A dialog that is out of step gets none of the actions, because control numbers repeat
    // between dialogs: 551 is a number field in both 8107 and 8108. It is closed instead, so that
    // the run can go on.
    if (user.ResourceId() != answer.resId) {
        std::fprintf(stderr, "velmar styles: dialog %u opened where the answers expect %u: cancelled\n",
                     user.ResourceId(), answer.resId);
        user.Close();
        return false;
    }
    bool played = true;
    // A refused action does not end the block, since a later press may be what closes the dialog.
    // Each refusal is reported and makes the whole result false.
    for (const StylesAction& a : answer.actions) {
        bool done = false;
        if (a.verb == "press") done = user.Press(a.id);
        if (a.verb == "type") done = user.Type(a.id, Utf8ToCp1251(a.argument));
        // Only the exact word "off" clears the control; any other argument, or none, ticks it.
        if (a.verb == "tick") done = user.Tick(a.id, a.argument != "off");
        // The index is passed on as written, and atoi turns a missing or non-numeric one into 0.
        if (a.verb == "select") done = user.Select(a.id, std::atoi(a.argument.c_str()));
        if (a.verb == "dblclick") done = user.DoubleClick(a.id, std::atoi(a.argument.c_str()));
        if (!done)
            std::fprintf(stderr, "velmar styles: dialog %u: %s %d refused (no such control, or disabled)\n",
                         answer.resId, a.verb.c_str(), a.id);
        played = played && done;
    }
    return played;
}

// Every value other than 0 and 1 is shown as group B.
const char* VariantName(int variant) {
    return variant == 0 ? "simple" : variant == 1 ? "group A" : "group B";
}

// Serves the ordinary and the additional columns alike, with title telling them apart in the
// listing. Names are held in CP1251 and converted only for printing.
void PrintColumns(const char* title, const PArray<SpcStyleColumn>& columns) {
    for (uint32_t i = 0; i < columns.count; ++i) {
        const SpcStyleColumn& c = *columns[i];
        std::printf("    %s %u[%d] %s (value type %d%s)\n", title, unsigned(c.type), int(c.number),
                    Cp1251ToUtf8(c.name).c_str(), int(c.valueType), c.link ? ", linked to the title block" : "");
    }
}

// Lists the library; false after telling the user that the file is none.
bool PrintLibrary(const std::string& library) {
    std::vector<std::unique_ptr<SpcStyle>> styles;
    std::string error;
    // An error left empty is reported as a file of another kind; a filled one gives the reason why
    // the reading failed.
    if (!ReadSpcStyles(library, styles, &error)) {
        if (error.empty())
            std::fprintf(stderr, "velmar styles: %s: not a style library\n", library.c_str());
        else
            std::fprintf(stderr, "velmar styles: %s: %s; the library is left as it is\n", library.c_str(),
                         error.c_str());
        return false;
    }
    std::printf("%s: %zu parts-list style%s\n", library.c_str(), styles.size(), styles.size() == 1 ? "" : "s");
    for (const auto& s : styles) {
        // With %g a whole style number prints without decimals, 3.0 as "3", while 3.5 stays "3.5".
        std::printf("%g  %s  %s%s%s\n", s->number, Shown(Cp1251ToUtf8(s->name), stdout).c_str(),
                    VariantName(s->Variant()), s->IsDivided() ? ", divided into sections" : "",
                    (s->kind & SpcStyle::Descending) ? ", descending" : "");
        std::printf("    layouts: first %s #%g, following %s #%g\n", s->firstLibrary.c_str(), s->firstLayout,
                    s->nextLibrary.c_str(), s->nextLayout);
        PrintColumns("column", s->columns);
        PrintColumns("additional column", s->addColumns);
        for (uint32_t i = 0; i < s->sections.count; ++i) {
            const SpcStyleSection& section = *s->sections[i];
            // A system section is listed by its number and the word (system) only; its stored name
            // is not printed.
            std::printf("    section %u %s\n", unsigned(section.number),
                        section.IsSystem() ? "(system)" : Shown(Cp1251ToUtf8(section.name), stdout).c_str());
        }
    }
    return true;
}

} // namespace

int RunStyles(int argc, char** argv) {
    CLI::App app(description, "velmar styles");
    std::string library, answers;
    app.add_option("LIBRARY", library, "the style library")->required();
    app.add_option("--answers", answers, "edit the library in its dialogs, answered from this file");
    DescribeCommand(app, "velmar styles eskd.lyt");
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;
    const bool edit = !answers.empty();
    // With --answers it is the answers file that is checked here, because the library itself may
    // still have to be made.
    if (!CheckInput("styles", edit ? answers : library)) return 1;
    if (edit) {
        std::vector<DialogAnswer> dialogs;
        std::deque<std::string> choices;
        // Starts true and can only fall. The queued scripts hold a reference to it, so it has to
        // outlive the call of entry().
        bool played = true;
        // The whole answers file is parsed before the module is loaded or the library looked at,
        // so a mistake in it ends the run with status 2 and nothing touched.
        if (!ReadAnswers(answers, dialogs, choices)) return 2;
        void* module = LoadModule("partlist");
        if (!module) return 1;
        auto entry = FindFunction<void (*)()>(module, "CREATEEDITSPCSTYLES");
        if (!entry) return 1;
        // The library is written once, at the end of a run that went through whole.
        SaveBatch batch;
        // A new library is made where none is; a file that is not one, or does not read whole, is
        // never replaced.
        std::error_code error;
        std::vector<std::unique_ptr<SpcStyle>> styles;
        std::string unread;
        if (!MayReplace(library, unread)) {
            std::fprintf(stderr, "velmar styles: cannot write %s\n", unread.c_str());
            return exitFailed;
        }
        if (std::filesystem::exists(library, error)) {
            // The styles read here are not used any further: the reading is a test that the file
            // is whole before the dialogs may save over it.
            if (!ReadSpcStyles(library, styles, &unread)) {
                std::fprintf(stderr, "velmar styles: %s: %s\n", library.c_str(),
                             unread.empty() ? "not a style library"
                                            : (unread + "; the library is left as it is").c_str());
                return exitFailed;
            }
        } else if (std::string why; !WriteStyleLibrary(library, LayoutLibraryKind, {}, &why)) {
            std::fprintf(stderr, "velmar styles: cannot write %s\n", why.c_str());
            return exitFailed;
        }
        // The dialogs learn which library to work on from this static field, so it must be set
        // before entry().
        SpcOptStyles::prjOpt.library = library;
        for (const DialogAnswer& answer : dialogs)
            velmar::owl::QueueDialogScript([answer, &played](velmar::owl::DialogUser& user) {
                // Play stands first so that it runs even after an earlier dialog failed. With the
                // operands swapped, && would skip it and the dialog would open with nobody to
                // answer it.
                played = Play(user, answer) && played;
            });
        // Choices are handed out in the order of the file; once they are used up, the answer is an
        // empty string.
        SetFileChooser([&choices](int, const std::string&) {
            if (choices.empty()) return std::string();
            std::string next = choices.front();
            choices.pop_front();
            return next;
        });
        // The counter is static, so it is cleared here to count only the failures of this run.
        WsCatalogListBox::failedSaves = 0;
        entry();
        // The chooser refers to the local choices, so it is taken out as soon as the dialogs are
        // done.
        SetFileChooser(nullptr);
        // Counted ahead of the reset, so that blocks whose dialogs never opened can be reported.
        const int unused = velmar::owl::QueuedDialogScripts();
        velmar::owl::ResetDialogScripts();
        if (unused > 0) std::fprintf(stderr, "velmar styles: %d answered dialog(s) never opened\n", unused);
        if (WsCatalogListBox::failedSaves > 0)
            std::fprintf(stderr, "velmar styles: %s was not written\n", library.c_str());
        std::string why;
        // All three conditions must hold. With three blocks of which two opened, unused is 1 and
        // nothing is committed, even if each action played was accepted.
        const bool done = unused == 0 && played && WsCatalogListBox::failedSaves == 0;
        if (done) HoldStopsToTheEnd();
        // After a good commit the listing is read back from the library file. A failed commit
        // falls through to the closing message and the failure status.
        if (done && !batch.Commit(why))
            std::fprintf(stderr, "velmar styles: cannot write %s\n", why.c_str());
        else if (done)
            return PrintLibrary(library) ? exitSuccess : exitFailed;
        std::fprintf(stderr, "velmar styles: the library is left as it was\n");
        return exitFailed;
    }
    return PrintLibrary(library) ? exitSuccess : exitFailed;
}
