// The document text format (DocumentFormat.md): one statement a line, words separated by
// blanks, texts in double quotes (UTF-8 in the file, CP1251 in the document), numbers written
// and read without the process locale.
#include "hostapi/docs/VelmarDocument.h"

#include "hostapi/docs/LineWords.h"
#include "hostapi/docs/PartsListFile.h"
#include "hostapi/docs/SpcDocument.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/SafeFiles.h"
#include "hostapi/win/Gdi.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <map>
#include <sstream>

namespace {

// The file gives angles in degrees and the document keeps them in radians, so Object multiplies by
// Pi / 180 and FormatDocumentFor by 180 / Pi. An arc angle of 90 is held as about 1.5708.
constexpr double Pi = 3.14159265358979323846;
// Coordinates beyond this (mm) are taken as a damaged file rather than a drawing.
constexpr double MaxCoordinate = 1.0e6;
// Limits the sheets of a drawing and the pages of a text document alike. The check runs before
// adding, so the thousandth is accepted and the next one refused.
constexpr size_t MaxSheets = 1000;

// Three output bytes for each input byte are enough both ways: a CP1251 character takes at most
// three in UTF-8, and UTF-8 does not grow on its way to CP1251. A failed conversion gives an empty
// string, not the part done so far, and Text relies on that. When no converter can be opened, the
// text comes back unchanged.
std::string Convert(const std::string& text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    std::string out(text.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size(), outLeft = out.size();
    char* dst = out.data();
    const bool ok = iconv(cd, &in, &inLeft, &dst, &outLeft) != size_t(-1);
    iconv_close(cd);
    // iconv counts outLeft down as it writes. Five input bytes get a buffer of 19; after five
    // bytes written outLeft is 14, and the string is cut to 5.
    out.resize(out.size() - outLeft);
    return ok ? out : std::string();
}

struct Format {
    const char* name;
    double width, height;
};
// Upright sizes in millimetres, shorter side first; Sheet swaps the sides for landscape. The name
// is also kept as the sheet's format and written back instead of two numbers.
const Format formats[] = {{"A0", 841, 1189}, {"A1", 594, 841}, {"A2", 420, 594},
                          {"A3", 297, 420},  {"A4", 210, 297}, {"A5", 148, 210}};

struct TypeName {
    const char* word;
    SysDocumentType type;
};
// Serves both directions: Statement and GetDocType look up the word, FormatDocumentFor the type. A
// new row also needs its branch in Statement, where a type not tested for becomes a ModelDocument.
const TypeName typeNames[] = {{"drawing", sdt_Drawing}, {"fragment", sdt_Fragment}, {"text", sdt_Text},
                              {"part", sdt_Part},       {"assembly", sdt_Assembly}, {"partlist", sdt_Specification}};

using Word = LineWord;

// Builds one document from its text. Parse splits each line into words, Statement chooses a
// handler by the first word, and the handler checks the values before the document is accepted. A
// refusal travels back as false with the reason in error_, to which Parse adds the line number.
// Nothing is reset between texts, so one Parser serves for one Parse call.
class Parser {
public:
    std::unique_ptr<VelmarDocument> Parse(const std::string& text, std::string& error) {
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            // A file cut off inside its last line may still parse, short of what followed.
            if (in.eof() && line.find_first_not_of(" \t\r") != std::string::npos) {
                // getline reaches the end of the stream here only when the line has no line break,
                // so even a complete last statement must end with one. Trailing blanks pass.
                error = "line " + std::to_string(number) + ": the file ends inside this line (cut off?)";
                return nullptr;
            }
            std::vector<Word> words;
            // Blank and comment lines give no words and must not reach Statement, which reads w[0]
            // unchecked.
            if (!SplitLineWords(line, words, error_) || (!words.empty() && !Statement(words))) {
                error = "line " + std::to_string(number) + ": " + error_;
                return nullptr;
            }
        }
        // Reached by an empty text and by one that stops after its header line.
        if (!doc_) {
            error = "not a document: the first statement must be 'velmar-document 1' and then 'type ...'";
            return nullptr;
        }
        // Insert and Sheet check the fragment before them; the last fragment has no such follower,
        // so it is checked here.
        if (!InsertionComplete()) {
            error = "line " + std::to_string(number) + ": " + error_;
            return nullptr;
        }
        // Waits for the end of the text, when the objects, the inserted fragments and the parts
        // lists it compares are all complete.
        MarkFragmentObjects();
        return std::move(doc_);
    }

private:
    std::unique_ptr<VelmarDocument> doc_;
    bool header_ = false;
    std::string error_;
    // The same object goes into every ParsePartsListStatement call of this parse, so what is noted
    // in it lasts from one statement to the next.
    PartsListNumbers numbers_;

    bool Fail(const std::string& message) {
        error_ = message;
        return false;
    }

    // The whole word must be used up: "12mm" stops at the "m" and is refused. from_chars also
    // reads "inf" and "nan", hence the finite test. The limit itself is accepted, with either
    // sign. v may already be changed when the word is refused, so a caller must not use it then.
    bool Number(const Word& w, double& v) {
        const char* end = w.text.data() + w.text.size();
        const auto [ptr, ec] = std::from_chars(w.text.data(), end, v);
        if (w.quoted || ec != std::errc() || ptr != end || !std::isfinite(v) || std::fabs(v) > MaxCoordinate)
            return Fail("'" + w.text + "' is not a number of the drawing");
        return true;
    }
    // Both bounds belong to the range. "3.0" is refused because reading stops at the point. As in
    // Number, v can hold a refused value after a failure.
    bool Integer(const Word& w, int& v, int lo, int hi) {
        const char* end = w.text.data() + w.text.size();
        const auto [ptr, ec] = std::from_chars(w.text.data(), end, v);
        if (w.quoted || ec != std::errc() || ptr != end || v < lo || v > hi)
            return Fail("'" + w.text + "' is not a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi));
        return true;
    }
    // Word 0 is the statement's name, so values usually start at 1: a line with four numbers needs
    // at least five words. Surplus words are not refused here; callers test the word count
    // themselves or pass the rest to Options.
    bool Numbers(const std::vector<Word>& w, size_t from, size_t n, double* out) {
        if (w.size() < from + n) return Fail("'" + w[0].text + "' needs " + std::to_string(n) + " numbers");
        for (size_t i = 0; i < n; ++i)
            if (!Number(w[from + i], out[i])) return false;
        return true;
    }
    // An empty result from Convert means failure only when the source had letters, so "" remains a
    // valid text. What is stored is CP1251.
    bool Text(const std::vector<Word>& w, size_t at, std::string& out) {
        if (w.size() <= at || !w[at].quoted) return Fail("'" + w[0].text + "' needs a text in double quotes");
        out = Convert(w[at].text, "CP1251", "UTF-8");
        if (out.empty() && !w[at].text.empty()) return Fail("the text is not UTF-8 in code page 1251's letters");
        return true;
    }

    // Null for text, model and parts-list documents, and also before the 'type' statement has made
    // a document.
    GrDocument* Graphic() { return dynamic_cast<GrDocument*>(doc_.get()); }

    // Pen, style and truetype words after an object's values.
    bool Options(const std::vector<Word>& w, size_t from, GrObject& o) {
        // The inner ++i steps over an option's value. A "pen" or "style" as the last word has no
        // value, fails the length test and ends up in the "unexpected" branch.
        for (size_t i = from; i < w.size(); ++i) {
            int value = 0;
            if (w[i].text == "pen" && i + 1 < w.size()) {
                if (!Integer(w[++i], value, 1, 10)) return false;
                o.pen = value;
            } else if (w[i].text == "style" && i + 1 < w.size()) {
                if (!Integer(w[++i], value, 0, 0xFFFF)) return false;
                o.style = WsStyleId(value);
            } else if (w[i].text == "truetype" && o.kind == GrObject::Text) {
                o.trueType = true;
            } else {
                return Fail("unexpected '" + w[i].text + "'");
            }
        }
        return true;
    }

    // Fills a local object and appends it only after every check has passed. next is the index of
    // the first option word: a circle has three values in words 1 to 3, so its options start at 4.
    bool Object(const std::vector<Word>& w) {
        GrDocument* g = Graphic();
        if (!g) return Fail("'" + w[0].text + "' belongs to drawings and fragments");
        if (g->sheets.empty()) return Fail("an object before the first sheet");
        const GrSheet& sheet = g->sheets.back();
        GrObject o;
        o.sheet = int(g->sheets.size()) - 1;
        double v[5];
        size_t next;
        const std::string& k = w[0].text;
        if (k == "line" || k == "raster" || k == "fill") {
            if (!Numbers(w, 1, 4, v)) return false;
            o.kind = k == "line" ? GrObject::Line : k == "raster" ? GrObject::Raster : GrObject::Fill;
            o.p1 = {v[0], v[1]}, o.p2 = {v[2], v[3]}, next = 5;
        } else if (k == "arc") {
            if (!Numbers(w, 1, 5, v)) return false;
            o.kind = GrObject::Arc, o.p1 = {v[0], v[1]}, o.radius = v[2], o.a1 = v[3] * Pi / 180, o.a2 = v[4] * Pi / 180;
            next = 6;
        } else if (k == "circle") {
            if (!Numbers(w, 1, 3, v)) return false;
            o.kind = GrObject::Circle, o.p1 = {v[0], v[1]}, o.radius = v[2], next = 4;
        } else if (k == "leader") {
            if (!Numbers(w, 1, 4, v) || !Text(w, 5, o.text)) return false;
            o.kind = GrObject::Leader, o.p1 = {v[0], v[1]}, o.p2 = {v[2], v[3]}, next = 6;
        } else {
            // Only "text" is left here, since Statement sends no other word to this method. Its
            // numbers are x, y, height and angle, followed by the quoted text.
            if (!Numbers(w, 1, 4, v) || !Text(w, 5, o.text)) return false;
            o.kind = GrObject::Text, o.p1 = {v[0], v[1]}, o.height = v[2], o.angle = v[3] * Pi / 180, next = 6;
        }
        if ((o.kind == GrObject::Arc || o.kind == GrObject::Circle) && o.radius <= 0)
            return Fail("a radius must be above zero");
        if (o.kind == GrObject::Text && o.height <= 0) return Fail("a text height must be above zero");
        if (!Options(w, next, o)) return false;
        // Objects are written sheet by sheet, each sheet's at its own origin.
        o.p1.x += sheet.x;
        // Only these kinds read a second point. With sheet.x at 210, a line from x 10 to 50 is
        // kept from 220 to 260; FormatDocumentFor subtracts the 210 again. The y values are not
        // shifted.
        if (o.kind == GrObject::Line || o.kind == GrObject::Raster || o.kind == GrObject::Fill || o.kind == GrObject::Leader)
            o.p2.x += sheet.x;
        g->objects.push_back(std::move(o));
        return true;
    }

    // zones COLUMN ROW: the last sheet numbers its zones, from that column number and row letter.
    bool Zones(const std::vector<Word>& w) {
        GrDocument* g = Graphic();
        if (!g || g->sheets.empty()) return Fail("'zones' follows a sheet of a drawing");
        GrSheet& sheet = g->sheets.back();
        if (w.size() != 3 || !Integer(w[1], sheet.zoneColumn, 1, 100000) || !Integer(w[2], sheet.zoneRow, 1, 1000))
            return Fail("'zones' takes the first column number and the first row letter's place");
        // Set only once both numbers are accepted, and before Refresh, which receives the sheet
        // with its new zone values.
        sheet.zones = true;
        sheet.layout.Refresh(sheet, TeOptionsCommonTextProperty(), false);
        return true;
    }

    // curve-style N WIDTH [color R G B] [solid|dash|dot]: a curve style of the user's and its pen.
    bool CurveStyle(const std::vector<Word>& w) {
        GrDocument* g = Graphic();
        if (!g) return Fail("'curve-style' belongs to drawings and fragments");
        GrUserCurveStyleDefinition style;
        int id = 0;
        // The word count is tested first because the later conditions index w[1] and w[2].
        if (w.size() < 3 || !Integer(w[1], id, 1, 0xFFFF) || !Number(w[2], style.pen.width) ||
            style.pen.width <= 0 || style.pen.width > 100)
            return Fail(
                "'curve-style' takes the style's number and its pen's width in mm (above 0, up to 100)");
        style.id = WsStyleId(id);
        // Must stay solid by default: FormatDocumentFor writes no word for a solid pen.
        style.pen.style = PS_SOLID;
        for (size_t i = 3; i < w.size(); ++i) {
            int rgb[3];
            // The color needs three more words after it, and the loop below moves i past them, so
            // the outer loop continues with the pen's line word, if there is one.
            if (w[i].text == "color" && i + 3 < w.size()) {
                for (int& c : rgb)
                    if (!Integer(w[++i], c, 0, 255)) return false;
                style.pen.color = RGB(rgb[0], rgb[1], rgb[2]);
            } else if (w[i].text == "solid" || w[i].text == "dash" || w[i].text == "dot") {
                style.pen.style = w[i].text == "solid" ? PS_SOLID : w[i].text == "dash" ? PS_DASH : PS_DOT;
            } else {
                return Fail("unexpected '" + w[i].text + "'");
            }
        }
        // Styles are looked up by their number, so a number may be defined only once in a
        // document.
        if (g->UserCurveStyle(style.id)) return Fail("curve style " + std::to_string(id) + " is given twice");
        g->userCurveStyles.push_back(style);
        return true;
    }

    // component "file" mass M: a component of a 3D model and its mass in kilograms.
    bool Component(const std::vector<Word>& w, ModelDocument& m) {
        ModelComponent c;
        // The count guards the indexes that follow. Whatever message Text or Number left is
        // replaced by the one for the whole statement.
        if (w.size() != 4 || !Text(w, 1, c.file) || w[2].text != "mass" || w[2].quoted ||
            !Number(w[3], c.mass) || c.mass < 0)
            return Fail("'component' takes a file name, 'mass' and a mass of at least zero");
        m.components.push_back(std::move(c));
        return true;
    }

    // view "model": the last sheet shows an associative view of a 3D model.
    bool View(const std::vector<Word>& w) {
        GrDocument* g = Graphic();
        if (!g || g->sheets.empty()) return Fail("'view' follows a sheet of a drawing");
        std::string model;
        if (w.size() != 2 || !Text(w, 1, model)) return Fail("'view' takes the file name of a 3D model");
        g->sheets.back().views.views.push_back({true, std::make_shared<MdViewAssociation3D>(model)});
        return true;
    }

    // The objects an inserted fragment brought follow its 'insert' on the same sheet.
    bool InsertionComplete() {
        // Looking at the newest fragment is enough, because Insert and Sheet call this before they
        // add anything. With first 4 and count 3, the document must hold at least 7 objects.
        // Objects are only appended during parsing, so the unsigned difference cannot wrap.
        GrDocument* g = Graphic();
        if (!g || g->insertedFragments.empty()) return true;
        const GrInsertedFragment& last = g->insertedFragments.back();
        if (g->objects.size() - last.first >= last.count) return true;
        return Fail("the fragment inserted from \"" + Convert(last.source, "UTF-8", "CP1251") + "\" is given " +
                    std::to_string(last.count) + " objects, but only " +
                    std::to_string(g->objects.size() - last.first) + " follow it on its sheet");
    }

    // insert "file" X Y N: the next N objects of the sheet are a fragment inserted from that
    // document with its origin at (X, Y).
    bool Insert(const std::vector<Word>& w) {
        GrDocument* g = Graphic();
        if (!g || g->sheets.empty()) return Fail("'insert' follows a sheet of a drawing");
        // Fragments neither nest nor overlap: the one before must have received all its objects
        // before another starts.
        if (!InsertionComplete()) return false;
        GrInsertedFragment f;
        double v[2];
        int count = 0;
        if (w.size() != 5 || !Text(w, 1, f.source) || !Numbers(w, 2, 2, v) || !Integer(w[4], count, 0, 10000000))
            return Fail("'insert' takes the fragment's file name, the point of its origin and its number of objects");
        f.sheet = int(g->sheets.size()) - 1;
        f.origin = {v[0], v[1]};
        // The index the next object will get, counted over the whole document and not within the
        // sheet. It has to be taken before any of the fragment's objects are read.
        f.first = unsigned(g->objects.size());
        f.count = unsigned(count);
        g->insertedFragments.push_back(std::move(f));
        return true;
    }

    // Parts-list objects whose geometry an inserted fragment brought come from that fragment.
    void MarkFragmentObjects() {
        GrDocument* g = Graphic();
        if (!g || g->insertedFragments.empty() || !g->partsLists) return;
        // One geometry member inside an inserted fragment is enough to mark the object. A state
        // other than 0 is left as it is.
        for (const auto& d : g->partsLists->descriptions)
            for (SpcObject& o : d->objects)
                for (unsigned index : o.geometry.members)
                    if (g->InsertedFragmentOf(index) && o.params.fragmentState == 0) o.params.fragmentState = 1;
    }

    bool Sheet(const std::vector<Word>& w) {
        GrDocument* g = Graphic();
        if (!g) return Fail("'sheet' belongs to drawings and fragments");
        // A fragment's objects must all lie on one sheet, so a new sheet cannot begin while some
        // are still due.
        if (!InsertionComplete()) return false;
        if (g->sheets.size() >= MaxSheets) return Fail("too many sheets");
        // An unquoted word is tried as a format name first. "sheet A4 landscape" gives 297 by 210,
        // while "sheet 500 300" matches no name and falls through to the two numbers below.
        if (w.size() >= 2 && !w[1].quoted) {
            for (const Format& f : formats)
                if (w[1].text == f.name) {
                    const bool landscape = w.size() == 3 && w[2].text == "landscape";
                    if (w.size() > 2 && !landscape) return Fail("unexpected '" + w[2].text + "'");
                    g->AddSheet(landscape ? f.height : f.width, landscape ? f.width : f.height,
                                std::string(f.name) + (landscape ? " landscape" : ""));
                    return true;
                }
        }
        double v[2];
        if (w.size() != 3 || !Numbers(w, 1, 2, v)) return Fail("'sheet' takes a format (A0-A5 [landscape]) or a width and a height");
        if (v[0] <= 0 || v[1] <= 0) return Fail("a sheet's sides must be above zero");
        g->AddSheet(v[0], v[1]);
        return true;
    }

    // The order of the tests matters: the header comes first, then the type, and the statements
    // after them rely on doc_ being set. Parts-list statements are tried last, so a word handled
    // earlier never reaches them.
    bool Statement(const std::vector<Word>& w) {
        const std::string& k = w[0].text;
        if (!header_) {
            if (k != "velmar-document" || w.size() != 2 || w[1].text != "1")
                return Fail("a document starts with 'velmar-document 1'");
            return header_ = true;
        }
        if (k == "type") {
            if (doc_) return Fail("the type is given twice");
            for (const TypeName& t : typeNames)
                if (w.size() == 2 && w[1].text == t.word) {
                    // The document's class is fixed here, and later handlers recognise it by
                    // dynamic_cast. Part and assembly share ModelDocument and differ in the type
                    // passed to it.
                    if (t.type == sdt_Drawing || t.type == sdt_Fragment) doc_ = std::make_unique<GrDocument>(t.type);
                    else if (t.type == sdt_Text) doc_ = std::make_unique<TextDocument>();
                    else if (t.type == sdt_Specification) doc_ = std::make_unique<SpcDocument>();
                    else doc_ = std::make_unique<ModelDocument>(t.type);
                    return true;
                }
            return Fail("the type is one of drawing, fragment, text, part, assembly, partlist");
        }
        if (!doc_) return Fail("'type' must come before '" + k + "'");
        if (k == "name") return Text(w, 1, doc_->name);
        if (k == "first-sheet") return w.size() == 2 && Integer(w[1], doc_->firstSheet, -100000, 100000);
        if (k == "prototype") return Text(w, 1, doc_->prototype);
        if (k == "sheet") return Sheet(w);
        if (k == "line" && !Graphic() && dynamic_cast<TextDocument*>(doc_.get())) return Fail("text lines are written 'text \"...\"'");
        if (k == "line" || k == "arc" || k == "circle" || k == "raster" || k == "fill" || k == "leader") return Object(w);
        if (k == "zones") return Zones(w);
        if (k == "curve-style") return CurveStyle(w);
        if (k == "view") return View(w);
        if (k == "insert") return Insert(w);
        // The word has two meanings: a line of the current page in a text document, and a placed
        // text object elsewhere. Object refuses it for documents that are not graphic.
        if (k == "text") {
            if (auto* t = dynamic_cast<TextDocument*>(doc_.get())) {
                if (t->pages.empty()) return Fail("a line before the first page");
                std::string line;
                if (!Text(w, 1, line)) return false;
                t->pages.back().push_back(line);
                return true;
            }
            return Object(w);
        }
        if (k == "page") {
            auto* t = dynamic_cast<TextDocument*>(doc_.get());
            if (!t) return Fail("'page' belongs to text documents");
            if (t->pages.size() >= MaxSheets) return Fail("too many pages");
            // The size belongs to the document, not to the single page, so the last one given
            // holds for all pages. A bare 'page' keeps the size in force.
            if (w.size() == 3) {
                double v[2];
                if (!Numbers(w, 1, 2, v) || v[0] <= 0 || v[1] <= 0) return Fail("a page's sides must be above zero");
                t->pageWidth = v[0], t->pageHeight = v[1];
            } else if (w.size() != 1) {
                return Fail("'page' takes nothing or a width and a height");
            }
            t->pages.emplace_back();
            return true;
        }
        if (k == "model" || k == "size" || k == "component") {
            auto* m = dynamic_cast<ModelDocument*>(doc_.get());
            if (!m) return Fail("'" + k + "' belongs to 3D model documents");
            if (k == "model") return Text(w, 1, m->modelFile);
            if (k == "component") return Component(w, *m);
            double v[2];
            if (w.size() != 3 || !Numbers(w, 1, 2, v) || v[0] <= 0 || v[1] <= 0)
                return Fail("'size' takes a width and a height above zero");
            m->width = v[0], m->height = v[1];
            return true;
        }
        // Done and Failed settle the statement, with error_ filled by the call on failure. Other
        // means the word is no parts-list statement either.
        switch (ParsePartsListStatement(*doc_, w, error_, numbers_)) {
        case PartsListStatement::Done: return true;
        case PartsListStatement::Failed: return false;
        case PartsListStatement::Other: break;
        }
        return Fail("unknown statement '" + k + "'");
    }
};

std::string Num(double v) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

// The reverse of the quoted branch in SplitLineWords; the two must agree on escapes. Going byte by
// byte is sound because every byte of a multi-byte UTF-8 character is above 127 and cannot equal a
// quote or a backslash.
std::string Quoted(const std::string& cp1251) {
    std::string out = "\"";
    for (char c : Convert(cp1251, "UTF-8", "CP1251")) {
        // A line break inside a text would end the statement's line.
        if (c == '\n' || c == '\r') {
            out += c == '\n' ? "\\n" : "\\r";
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

// A text that cannot be converted comes back empty, so a caller has to compare with the input to
// tell failure from an empty text.
std::string DocUtf8ToCp1251(const std::string& text) {
    return Convert(text, "CP1251", "UTF-8");
}

std::string DocQuoted(const std::string& cp1251) {
    return Quoted(cp1251);
}

std::string DocNumber(double v) {
    return Num(v);
}

// A fresh Parser for each text, since its header, document and numbering state are not reset. On
// failure the result is null and error says why.
std::unique_ptr<VelmarDocument> ParseDocument(const std::string& text, std::string& error) {
    return Parser().Parse(text, error);
}

std::unique_ptr<VelmarDocument> ReadDocument(const std::string& path, std::string& error) {
    // A document saved earlier in the same job reads as it will be written.
    std::ifstream in(PendingFile(path), std::ios::binary);
    // errno must be read before any other call can change it.
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::unique_ptr<VelmarDocument> doc = ParseDocument(text.str(), error);
    // The file name and the resolved parts-list names are set only on a parsed document; the comma
    // keeps both actions under the else.
    if (!doc) error = path + ": " + error;
    else doc->fileName = path, ResolvePartsListNames(*doc, path);
    return doc;
}

// Reads through PendingFile like ReadDocument, so both look at the same content. A null name is
// treated as an empty one. Blank and comment lines count towards the 64 lines, so a type statement
// further down gives sdt_None.
SysDocumentType GetDocType(const char* fileName, bool) {
    std::ifstream in(PendingFile(fileName ? fileName : ""), std::ios::binary);
    std::string line, error;
    bool header = false;
    // Only the header is looked at: a damaged body still tells its type.
    for (int n = 0; n < 64 && std::getline(in, line); ++n) {
        std::vector<LineWord> words;
        if (!SplitLineWords(line, words, error)) return sdt_None;
        if (words.empty()) continue;
        if (!header) {
            if (words.size() != 2 || words[0].text != "velmar-document" || words[1].text != "1") return sdt_None;
            header = true;
            continue;
        }
        if (words[0].text != "type" || words.size() != 2) return sdt_None;
        for (const TypeName& t : typeNames)
            if (words[1].text == t.word) return t.type;
        return sdt_None;
    }
    return sdt_None;
}

// The document's text; linked file names relative to the folder of the path where they lie in it.
static std::string FormatDocumentFor(const VelmarDocument& doc, const std::string& path) {
    // Statements are written in the order Parser demands: header, type, then each sheet ahead of
    // its zones, views and objects. Values that match the usual ones, such as first sheet 1, are
    // left out.
    std::string out = "velmar-document 1\n";
    for (const TypeName& t : typeNames)
        if (t.type == doc.DocType()) out += std::string("type ") + t.word + "\n";
    if (!doc.name.empty()) out += "name " + Quoted(doc.name) + "\n";
    if (doc.firstSheet != 1) out += "first-sheet " + std::to_string(doc.firstSheet) + "\n";
    if (!doc.prototype.empty()) out += "prototype " + Quoted(doc.prototype) + "\n";
    if (const auto* g = dynamic_cast<const GrDocument*>(&doc)) {
        for (const GrUserCurveStyleDefinition& style : g->userCurveStyles) {
            const COLORREF c = style.pen.color;
            // The color is written even when it is the default one, while a solid line has no word
            // of its own because CurveStyle starts from solid.
            out += "curve-style " + std::to_string(style.id) + " " + Num(style.pen.width) + " color " +
                   std::to_string(GetRValue(c)) + " " + std::to_string(GetGValue(c)) + " " +
                   std::to_string(GetBValue(c)) +
                   (style.pen.style == PS_DASH  ? " dash"
                    : style.pen.style == PS_DOT ? " dot"
                                                : "") +
                   "\n";
        }
        for (size_t s = 0; s < g->sheets.size(); ++s) {
            const GrSheet& sheet = g->sheets[s];
            // A named format goes out as its name, such as "A4 landscape", and Sheet turns it back
            // into the same sides.
            out += "sheet " + (sheet.format.empty() ? Num(sheet.width) + " " + Num(sheet.height) : sheet.format) + "\n";
            if (sheet.zones) out += "zones " + std::to_string(sheet.zoneColumn) + " " + std::to_string(sheet.zoneRow) + "\n";
            out += FormatTitleBlock(sheet.stamp);
            for (const MdView& view : sheet.views.views)
                if (view.IsAssociative() && view.GetAssociation3D())
                    out += "view " + Quoted(RelativeName(view.GetAssociation3D()->Get3DComplexFileName(), path)) + "\n";
            // Marks which fragments have their 'insert' line, so that none is written twice. The
            // lambda is the only place that sets it.
            std::vector<bool> written(g->insertedFragments.size());
            const auto insert = [&](size_t f) {
                const GrInsertedFragment& fragment = g->insertedFragments[f];
                out += "insert " + Quoted(RelativeName(fragment.source, path)) + " " + Num(fragment.origin.x) + " " +
                       Num(fragment.origin.y) + " " + std::to_string(fragment.count) + "\n";
                written[f] = true;
            };
            // Runs over the objects of all sheets because a fragment's first is a document-wide
            // index. With first 3 and count 2, the 'insert' line goes right before object 3, and
            // objects 3 and 4 follow as its members.
            for (size_t i = 0; i < g->objects.size(); ++i) {
                const GrObject& o = g->objects[i];
                if (o.sheet != int(s)) continue;
                for (size_t f = 0; f < written.size(); ++f)
                    if (!written[f] && g->insertedFragments[f].sheet == int(s) && g->insertedFragments[f].first == i)
                        insert(f);
                const double x1 = o.p1.x - sheet.x, x2 = o.p2.x - sheet.x;
                switch (o.kind) {
                case GrObject::Line:
                case GrObject::Raster:
                case GrObject::Fill:
                    out += std::string(o.kind == GrObject::Line ? "line " : o.kind == GrObject::Raster ? "raster " : "fill ") +
                           Num(x1) + " " + Num(o.p1.y) + " " + Num(x2) + " " + Num(o.p2.y);
                    break;
                case GrObject::Arc:
                    out += "arc " + Num(x1) + " " + Num(o.p1.y) + " " + Num(o.radius) + " " + Num(o.a1 * 180 / Pi) + " " +
                           Num(o.a2 * 180 / Pi);
                    break;
                case GrObject::Circle: out += "circle " + Num(x1) + " " + Num(o.p1.y) + " " + Num(o.radius); break;
                case GrObject::Leader:
                    out += "leader " + Num(x1) + " " + Num(o.p1.y) + " " + Num(x2) + " " + Num(o.p2.y) + " " + Quoted(o.text);
                    break;
                case GrObject::Text:
                    out += "text " + Num(x1) + " " + Num(o.p1.y) + " " + Num(o.height) + " " + Num(o.angle * 180 / Pi) +
                           " " + Quoted(o.text) + (o.trueType ? " truetype" : "");
                    break;
                }
                // Pen 1 and style 1 are left out, and the reader then keeps the values a new
                // GrObject starts with.
                if (o.pen != 1) out += " pen " + std::to_string(o.pen);
                if (o.style != 1 && o.kind != GrObject::Text) out += " style " + std::to_string(o.style);
                out += "\n";
            }
            // A fragment that brought no objects still names its source.
            for (size_t f = 0; f < written.size(); ++f)
                if (!written[f] && g->insertedFragments[f].sheet == int(s)) insert(f);
        }
    } else if (const auto* t = dynamic_cast<const TextDocument*>(&doc)) {
        for (const std::vector<std::string>& page : t->pages) {
            // Every page repeats the document's one page size, which the reader sets again to the
            // same values.
            out += "page " + Num(t->pageWidth) + " " + Num(t->pageHeight) + "\n";
            for (const std::string& line : page) out += "text " + Quoted(line) + "\n";
        }
    } else if (const auto* m = dynamic_cast<const ModelDocument*>(&doc)) {
        out += "model " + Quoted(m->modelFile) + "\nsize " + Num(m->width) + " " + Num(m->height) + "\n";
        for (const ModelComponent& c : m->components)
            out += "component " + Quoted(c.file) + " mass " + Num(c.mass) + "\n";
    }
    return out + FormatPartsLists(doc, path);
}

// With an empty path there is no folder for linked names to be relative to. Catalog entries are
// written this way.
std::string FormatDocument(const VelmarDocument& doc) {
    return FormatDocumentFor(doc, {});
}

bool WriteDocument(const VelmarDocument& doc, const std::string& path) {
    // Linked file names are written relative to the document's folder where they lie in it.
    const std::string text = FormatDocumentFor(doc, path);
    // A value the document cannot hold (a number beyond its range) would leave a file that no
    // longer opens: the old file stays and the user is told why.
    std::string error;
    // Only the success of this trial parse counts; the document it builds is dropped. A coordinate
    // of 2000000, for example, is written as "2e+06" and refused by Number, so nothing is saved.
    if (!ParseDocument(text, error)) {
        SysMessageBox((path + ": not written, it would not read back: " + error).c_str(), "",
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return SaveFileWhole(path, text);
}

// Shared by Parser and GetDocType. A carriage return counts as a blank, so files with CRLF line
// ends read the same. A line with only blanks or a comment succeeds with no words. After a
// failure, words still holds those found before the open quote.
bool SplitLineWords(const std::string& line, std::vector<LineWord>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            LineWord w{{}, true};
            // Inside quotes blanks and "#" are ordinary characters. A backslash makes \n and \r
            // into line breaks and takes any other character as it is, so "a\"b" yields a"b. A
            // backslash at the very end of the line leaves the text unclosed.
            for (++i;; ++i) {
                if (i >= line.size()) return error = "a text without its closing quote", false;
                if (line[i] == '"') break;
                char c = line[i];
                if (c == '\\' && i + 1 < line.size())
                    c = line[++i], c = c == 'n' ? '\n' : c == 'r' ? '\r' : c;
                w.text += c;
            }
            ++i;
            words.push_back(std::move(w));
        } else {
            // A plain word also ends at a quote or "#", without a blank between: pen 2#thin gives
            // the words "pen" and "2".
            const size_t end = line.find_first_of(" \t\r#\"", i);
            words.push_back({line.substr(i, end == std::string::npos ? std::string::npos : end - i), false});
            i = end == std::string::npos ? line.size() : end;
        }
    }
    return true;
}
