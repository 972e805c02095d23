#pragma once

// Text-editor pieces the page view hands on: lines of text read from RTF, their rectangles, a
// line element edited in a dialog.
#include "shared/containers/PArray.h"

#include <iosfwd>
#include <string>

class TWindow;

// One line of text (CP1251).
struct TeTextLine {
    std::string text;
};

// A rectangle in millimetres.
struct TeRectMM {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A text line element of the editor.
struct TeBaseElmTextLine {
    std::string text;
};

// Reads an RTF stream into lines: one line per paragraph or line break, font, colour and style
// tables and destinations skipped, \'hh bytes kept as they are (CP1251).
class TeRTFReader {
public:
    TeRTFReader(std::istream& in, PArray<TeTextLine>& lines);
    // False when the stream was not RTF or its groups did not close.
    bool IsGood() const { return good_; }

private:
    bool good_ = false;
};

// A reader that has read the stream into lines (delete by the caller); rectangles and the value
// are left as they are.
TeRTFReader* CreateRTFReader(std::istream& in, PArray<TeTextLine>& lines, PArray<TeRectMM>* rects, float* value);
// Edits a line in a modal dialog on the window; IDOK when the line took the typed text.
int EditLineDialogExec(TWindow* parent, TeBaseElmTextLine& line);
