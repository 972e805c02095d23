/*
 * Turns an RTF stream into text lines and runs a modal dialog that edits one line. The reader does
 * all its work in its constructor: one pass over the whole text tracks group depth, drops skipped
 * groups and adds finished lines to the caller's array, leaving only a success flag in the object.
 * The dialog works on a copy of the line, which is copied back on IDOK.
 */
#include "hostapi/textkit/TeText.h"

#include "hostapi/owl/TDialog.h"
#include "hostapi/platform/MessageBox.h"

#include <cctype>
#include <cstring>
#include <istream>
#include <iterator>

namespace {

bool IsDestination(const std::string& word) {
    static const char* const skipped[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer"};
    for (const char* s : skipped)
        if (word == s) return true;
    return false;
}

// Gives -1 for a character that is no hex digit, so the caller can tell a bad digit from 0.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

} // namespace

TeRTFReader::TeRTFReader(std::istream& in, PArray<TeTextLine>& lines) {
    const std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The text must begin with these five characters; otherwise no line is added and IsGood stays
    // false.
    if (rtf.compare(0, 5, "{\\rtf") != 0) return;
    // Depth of each open group and the depth below which text is skipped (0: none).
    int depth = 0, skipFrom = 0;
    std::string line;
    // Tells text after the last break from no text, so a document ending in \par gets no extra
    // empty line, while two breaks in a row still give one.
    bool lineOpen = false;
    auto endLine = [&] {
        lines.Add(new TeTextLine{line});
        line.clear();
        lineOpen = false;
    };
    auto put = [&](char c) {
        if (!skipFrom) line += c, lineOpen = true;
    };
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // The depth is compared before it is lowered, because skipFrom names the group being
            // closed; deeper groups inside a skipped one close without ending the skip.
            if (skipFrom == depth) skipFrom = 0;
            // The outermost group has closed, so whatever follows it is ignored.
            if (--depth == 0) break;
        } else if (c == '\\' && i + 1 < rtf.size()) {
            const char n = rtf[++i];
            if (n == '\\' || n == '{' || n == '}') {
                put(n);
            } else if (n == '\'') {
                const int hi = i + 1 < rtf.size() ? HexValue(rtf[i + 1]) : -1;
                const int lo = i + 2 < rtf.size() ? HexValue(rtf[i + 2]) : -1;
                // \'E0 gives 14 * 16 + 0 = 224. The two digits are passed over even in a skipped
                // group; with a bad digit they stay in the text.
                if (hi >= 0 && lo >= 0) put(char(hi * 16 + lo)), i += 2;
            } else if (n == '*') {
                if (!skipFrom) skipFrom = depth;
            } else if (std::isalpha(static_cast<unsigned char>(n))) {
                std::string word(1, n);
                while (i + 1 < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i + 1]))) word += rtf[++i];
                std::string number;
                if (i + 1 < rtf.size() && rtf[i + 1] == '-') number += rtf[++i];
                while (i + 1 < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i + 1]))) number += rtf[++i];
                // One space only ends the control word; a second one is text.
                if (i + 1 < rtf.size() && rtf[i + 1] == ' ') ++i;
                if (IsDestination(word)) {
                    // An outer skip is kept, since replacing it with a deeper level would end it
                    // too early.
                    if (!skipFrom) skipFrom = depth;
                } else if (word == "par" || word == "line") {
                    if (!skipFrom) endLine();
                } else if (word == "tab") {
                    put('\t');
                } else if (word == "u") {
                    // A character beyond the code page; the one-byte fallback that follows is kept.
                }
            }
        } else if (c != '\r' && c != '\n') {
            put(c);
        }
    }
    if (lineOpen) endLine();
    good_ = depth == 0;
}

// The reader is returned for unusable input too, so the caller has to ask IsGood.
TeRTFReader* CreateRTFReader(std::istream& in, PArray<TeTextLine>& lines, PArray<TeRectMM>*, float*) {
    return new TeRTFReader(in, lines);
}

namespace {

constexpr unsigned EditLineDialogId = 100;
constexpr int EditLineEditId = 101;

// The editor's own resources: the line-editing dialog.
TModule& TextKitModule() {
    static TModule module("textkit04");
    // A static initialiser adds the dialog once, on the first call; later calls return the same
    // module.
    static const bool made = (module.AddDialog(DialogTemplate{EditLineDialogId, "Строка текста",
                                                              {{EditLineEditId, "EDIT", "", 0},
                                                               {IDOK, "BUTTON", "OK", 0},
                                                               {IDCANCEL, "BUTTON", "Отмена", 0}}}),
                              true);
    (void)made;
    return module;
}

class EditLineDialog : public TDialog {
public:
    EditLineDialog(TWindow* parent, TeBaseElmTextLine& line)
        : TDialog(parent, EditLineDialogId, &TextKitModule()), line_(line), edit_(new TEdit(this, EditLineEditId)) {}
    void SetupWindow() override {
        TDialog::SetupWindow();
        edit_->SetText(line_.text.c_str());
    }
    // Stores the typed text before the base class decides on closing, so the line may change even
    // if the dialog stays open. The line must outlive the dialog, which holds it by reference.
    bool CanClose() override {
        line_.text = edit_->GetText();
        return TDialog::CanClose();
    }

private:
    TeBaseElmTextLine& line_;
    TEdit* edit_;
};

} // namespace

int EditLineDialogExec(TWindow* parent, TeBaseElmTextLine& line) {
    TeBaseElmTextLine edited = line;
    EditLineDialog dialog(parent, edited);
    const int result = dialog.Execute();
    if (result == IDOK) line = edited;
    return result;
}
