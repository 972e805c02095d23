/*
 * Reads and writes the lines of the document format that concern parts lists: styles,
 * descriptions, objects, title-block cells, links and tuning. ParsePartsListStatement wraps one
 * line in a Reader, which checks the words, stores the result in the document and records used
 * numbers in the PartsListNumbers it is given. FormatPartsLists writes such statements with file
 * names relative to the document's folder, and ResolvePartsListNames turns relative names back
 * into absolute ones. Line order matters, because objects, tuning subsections and a drawing's
 * title-block cells attach to what came last.
 */
#include "hostapi/docs/PartsListFile.h"

#include "hostapi/docs/SpcDocument.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Object numbers and quantities beyond this are taken as damage.
constexpr double MaxValue = 1.0e9;
// Numbers of columns reach the double range that their dialog offers.
constexpr double ColumnLimit = 1.0e300;

// Serves one line: it holds references to the caller's objects and keeps no state of its own, so
// what must outlast the line goes into doc_ or numbers_.
class Reader {
public:
    Reader(VelmarDocument& doc, const std::vector<LineWord>& w, std::string& error, PartsListNumbers& numbers)
        : doc_(doc), w_(w), error_(error), numbers_(numbers) {}

    PartsListStatement Run() {
        // The first word is read without a check, so the line must have at least one. A word not
        // known for this kind of document falls through to Other, which is no error and leaves
        // error_ alone.
        const std::string& k = w_[0].text;
        auto* spc = dynamic_cast<SpcDocument*>(&doc_);
        if (spc && k == "style") return Done(Style(spc->description));
        if (spc && k == "linked") return Done(Linked(spc->description));
        if (spc && k == "tuning") return Done(Tuning(*spc));
        if (spc && k == "tuning-section") return Done(TuningSection(*spc));
        if (spc && k == "tuning-subsection") return Done(TuningSubsection(*spc));
        if (spc && k == "tuning-texts") return Done(TuningTexts(*spc));
        if (spc && k == "tuning-font") return Done(TuningFont(*spc));
        // Objects go to the change list once there is one, so a description after it could not
        // receive its own.
        if (!spc && k == "partlist")
            return Done(doc_.partsLists && doc_.partsLists->changeList ? Fail("'partlist' after 'change-list'") : Description());
        if (!spc && k == "change-list") return Done(ChangeList());
        if (k == "stamp") return Done(Stamp());
        if (k == "linker") return Done(Linker());
        // The assignment yields true, so the flag is set and the statement reported as done in one
        // expression.
        if (!spc && k == "partlist-locked")
            return Done(w_.size() == 1 ? (Container().locked = true)
                                       : Fail("'partlist-locked' takes nothing"));
        if (!spc && k == "partlist-on-sheet") return Done(w_.size() == 1 ? (Container().specOnSheet = true) : Fail("'partlist-on-sheet' takes nothing"));
        if (k == "object" || k == "comment") {
            // A parts-list document has its one description from the start; elsewhere Last gives
            // null until a 'partlist' or 'change-list' line has made one.
            SpcDescription* d = spc ? static_cast<SpcDescription*>(&spc->description) : Last();
            if (!d) return Done(Fail("'" + k + "' before the first 'partlist'"));
            return Done(Object(*d, spc != nullptr));
        }
        return PartsListStatement::Other;
    }

private:
    VelmarDocument& doc_;
    const std::vector<LineWord>& w_;
    std::string& error_;
    PartsListNumbers& numbers_;

    static PartsListStatement Done(bool ok) { return ok ? PartsListStatement::Done : PartsListStatement::Failed; }
    bool Fail(const std::string& message) {
        error_ = message;
        return false;
    }
    bool Number(size_t at, double& v, double lo = -MaxValue, double hi = MaxValue) {
        if (at >= w_.size()) return Fail("'" + w_[0].text + "' needs more values");
        const std::string& t = w_[at].text;
        // from_chars ignores the locale but stops at the first character that does not fit, so ptr
        // must reach the end: "12mm" would otherwise read as 12. It also accepts "inf" and "nan",
        // which isfinite turns away.
        const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (w_[at].quoted || ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(v) || v < lo ||
            v > hi)
            return Fail("'" + t + "' is not a number of a parts list");
        return true;
    }
    bool Whole(size_t at, int& v, int lo, int hi) {
        // Reading as a double first lets "5.0" and "1e3" pass as 5 and 1000 while 2.5 fails.
        // Number's limit of 1e9 fits an int, so the conversion cannot overflow.
        double d;
        if (!Number(at, d)) return false;
        if (d != std::floor(d) || d < lo || d > hi)
            return Fail("'" + w_[at].text + "' is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        v = int(d);
        return true;
    }
    bool Text(size_t at, std::string& out) {
        if (at >= w_.size() || !w_[at].quoted) return Fail("'" + w_[0].text + "' needs a text in double quotes");
        // DocUtf8ToCp1251 answers an unconvertible text with an empty one, so an empty result
        // counts as failure unless the word was empty too; "" is a valid text.
        out = DocUtf8ToCp1251(w_[at].text);
        if (out.empty() && !w_[at].text.empty()) return Fail("the text is not UTF-8 in code page 1251's letters");
        return true;
    }

    CmSpcDescriptionsContainer& Container() {
        // Made at the first statement that needs it, so a document without such lines keeps a null
        // partsLists.
        if (!doc_.partsLists) doc_.partsLists = std::make_shared<CmSpcDescriptionsContainer>(&doc_);
        return *doc_.partsLists;
    }
    // Objects follow the last description; the change list comes after every description.
    SpcDescription* Last() {
        if (!doc_.partsLists) return nullptr;
        if (doc_.partsLists->changeList) return doc_.partsLists->changeList.get();
        return doc_.partsLists->descriptions.empty() ? nullptr : doc_.partsLists->descriptions.back().get();
    }
    bool ChangeList() {
        if (w_.size() != 1) return Fail("'change-list' takes nothing");
        if (doc_.DocType() != sdt_Drawing) return Fail("'change-list' belongs to drawings");
        if (Container().changeList) return Fail("a second change list");
        Container().GetChangeListDescr(true);
        return true;
    }
    // stamp CELL "text": a cell of the document's title block, in a drawing of the last sheet's.
    bool Stamp() {
        int cell;
        std::string text;
        // The general message replaces the one left by Whole or Text.
        if (w_.size() != 3 || !Whole(1, cell, 1, 1000000) || !Text(2, text)) return Fail("'stamp' takes a cell and a text");
        TitleBlock* block = &doc_.stamp;
        if (auto* drawing = dynamic_cast<GrDocument*>(&doc_)) {
            if (drawing->sheets.empty()) return Fail("'stamp' of a drawing follows its sheet");
            // Blocks belong to sheets here, so a stamp line fills the sheet read last and its
            // place in the file decides where it goes.
            block = &drawing->sheets.back().stamp;
        }
        TitleBlock& stamp = *block;
        // Duplicates are looked for within one block; another sheet may use the same cell.
        if (stamp.count(unsigned(cell))) return Fail("the cell " + w_[1].text + " is given twice");
        stamp[unsigned(cell)] = text;
        return true;
    }
    // linker KEY "file" [cells CELL...] [broken]
    bool Linker() {
        // Held by the unique_ptr through the checks, so a refused line frees it; release below
        // passes it to the document's container.
        auto link = std::make_unique<BaseDocumentLinker>();
        if (!Number(1, link->key) || !Text(2, link->fileName)) return false;
        for (size_t next = 3; next < w_.size(); ++next) {
            if (w_[next].text == "broken" && !link->broken) {
                link->broken = 1;
            } else if (w_[next].text == "cells" && link->cells.count == 0) {
                // The loop leaves next on the last cell taken and the outer loop steps past it. In
                // 'linker 7 "a" cells 110 2 broken' it stops with next at 5, and the outer loop
                // goes on at word 6, 'broken'.
                for (int cell; next + 1 < w_.size() && !w_[next + 1].quoted && w_[next + 1].text != "broken"; ++next) {
                    if (!Whole(next + 1, cell, 1, 1000000)) return false;
                    link->cells.Add(unsigned(cell));
                }
                if (link->cells.count == 0) return Fail("'cells' needs at least one cell");
            } else {
                return Fail("unexpected '" + w_[next].text + "'");
            }
        }
        // Claimed after the other checks, so a line that fails earlier does not use up its key.
        if (!numbers_.TakeLinker(link->key)) return Fail("the link key " + w_[1].text + " is given twice");
        BaseDocumentLinkerContainer* c = doc_.GetLinkerContainer(true);
        link->owner = c;
        c->linkers.Add(link.release());
        return true;
    }

    // style "library" NUMBER
    bool Style(DocSpcDescription& d) {
        std::string library;
        double number;
        if (w_.size() != 3) return Fail("'style' takes a library and a number");
        if (!Text(1, library) || !Number(2, number)) return false;
        d.SetStyle(library, number);
        return true;
    }
    // tuning OPTIONS0 OPTIONS1 OPTIONS2 EXECUTIONS
    bool Tuning(SpcDocument& doc) {
        if (w_.size() != 5) return Fail("'tuning' takes three option bytes and a number of executions");
        if (doc.tuning) return Fail("a second 'tuning'");
        // The values are gathered in ints and the style is made after the last check, so a bad
        // line leaves the document without a tuning.
        int options[3], executions;
        for (size_t i = 0; i < 3; ++i)
            if (!Whole(i + 1, options[i], 0, 255)) return false;
        if (!Whole(4, executions, 1, 255)) return false;
        doc.tuning = std::make_unique<SpcTuningStyle>();
        for (size_t i = 0; i < 3; ++i) doc.tuning->options[i] = static_cast<std::uint8_t>(options[i]);
        doc.tuning->executions = static_cast<std::uint8_t>(executions);
        // The later tuning lines set a bit here for what they supply, and FormatPartsLists writes
        // back the parts whose bit is set.
        doc.tuningKept = 0;
        return true;
    }
    // tuning-section FLAGS RESERVE NUMBER: one section's tuning, in the order of the numbers.
    bool TuningSection(SpcDocument& doc) {
        if (!doc.tuning) return Fail("'tuning-section' follows 'tuning'");
        int flags, reserve, number;
        if (w_.size() != 4) return Fail("'tuning-section' takes flags, reserve lines and a section number");
        if (!Whole(1, flags, 0, 255) || !Whole(2, reserve, 0, 255) || !Whole(3, number, 0, 65535))
            return false;
        SPArray<SpcTuningSection>& sections = doc.tuning->sections;
        // Comparing with the last section is enough to keep the numbers strictly ascending: after
        // 5, both 5 and 3 are refused.
        if (sections.count && sections[sections.count - 1]->number >= unsigned(number))
            return Fail("tuning sections stand in the order of their numbers, each once");
        auto* section = new SpcTuningSection(unsigned(number));
        section->flags = std::uint8_t(flags), section->reserveLines = std::uint8_t(reserve);
        sections.Add(section);
        doc.tuningKept |= SpcDocument::TuningSections;
        return true;
    }
    // tuning-subsection "name" NUMBER: a subsection of the tuning section before it.
    bool TuningSubsection(SpcDocument& doc) {
        if (!doc.tuning || !doc.tuning->sections.count)
            return Fail("'tuning-subsection' follows 'tuning-section'");
        std::string name;
        int number;
        if (w_.size() != 3) return Fail("'tuning-subsection' takes a name and a number");
        // NoSubsection marks an object without a subsection, so it cannot be a number itself.
        if (!Text(1, name) || !Whole(2, number, 0, SpcObject::NoSubsection - 1)) return false;
        SpcTuningSection& section = *doc.tuning->sections[doc.tuning->sections.count - 1];
        section.subsections.Add(new SpcStyleSubSection(name.c_str(), std::uint16_t(number)));
        return true;
    }
    // tuning-texts "file" FIRST: the predefined texts file ("" for none) and the first position.
    bool TuningTexts(SpcDocument& doc) {
        if (!doc.tuning) return Fail("'tuning-texts' follows 'tuning'");
        if (doc.tuningKept & SpcDocument::TuningTexts) return Fail("a second 'tuning-texts'");
        std::string file;
        int first;
        if (w_.size() != 3) return Fail("'tuning-texts' takes a file name and a first position");
        // The upper bound keeps the position within the signed 16 bits it is stored in.
        if (!Text(1, file) || !Whole(2, first, 1, 30000)) return false;
        doc.tuning->textsFile = file, doc.tuning->startPosition = std::int16_t(first);
        doc.tuningKept |= SpcDocument::TuningTexts;
        return true;
    }
    // tuning-font object|first|next FLAGS SIZE1 SIZE2 "name" COLOUR
    bool TuningFont(SpcDocument& doc) {
        if (!doc.tuning) return Fail("'tuning-font' follows 'tuning'");
        if (w_.size() != 7)
            return Fail("'tuning-font' takes object, first or next, flags, two sizes, a name and a colour");
        const std::string& which = w_[1].text;
        // The word is turned into its tuningKept bit, which then detects a repeat, selects the
        // font to fill and tells the writer to put it out; 0 stands for an unknown word.
        const unsigned char part = which == "object"  ? SpcDocument::TuningObjectFont
                                   : which == "first" ? SpcDocument::TuningFirstFont
                                   : which == "next"  ? SpcDocument::TuningNextFont
                                                      : 0;
        if (!part || w_[1].quoted) return Fail("'tuning-font' is of the object, first or next");
        if (doc.tuningKept & part) return Fail("the font " + which + " is given twice");
        // Filled as a local and assigned when the whole line is valid, so a bad colour does not
        // leave a half-changed font.
        TeTsMod font;
        int flags, colour;
        double size1, size2;
        if (!Whole(2, flags, 0, 255) || !Number(3, size1, 0, 1000) || !Number(4, size2, 0, 1000) ||
            !Text(5, font.fontName) || !Whole(6, colour, 0, 0xFFFFFF))
            return false;
        font.flags = std::uint8_t(flags), font.size1 = float(size1), font.size2 = float(size2);
        font.colour = std::uint32_t(colour);
        TeTsMod& target = part == SpcDocument::TuningObjectFont
                              ? doc.tuning->objectFont
                              : doc.tuning->SectionTextStyle(1, part == SpcDocument::TuningFirstFont);
        target = font;
        doc.tuningKept |= part;
        return true;
    }
    // linked "file" [unsynchronised]
    bool Linked(DocSpcDescription& d) {
        std::string name;
        const bool marked = w_.size() == 3 && !w_[2].quoted && w_[2].text == "unsynchronised";
        if ((w_.size() != 2 && !marked) || !Text(1, name))
            return Fail("'linked' takes one file name, and 'unsynchronised' after it");
        // Both lists get the file: FormatPartsLists writes editedSheets, and ResolvePartsListNames
        // treats the two alike.
        d.linkedSheets.push_back({name, 0, nullptr, marked});
        d.editedSheets.push_back({name, 0, nullptr, marked});
        return true;
    }
    // partlist "library" NUMBER [owner "file"] [dropped] [current]
    bool Description() {
        std::string library;
        double number;
        if (!Text(1, library) || !Number(2, number)) return false;
        if (number == 0) return Fail("a parts-list description needs a style number other than 0");
        CmSpcDescriptionsContainer& c = Container();
        if (c.GetDescription(library, number)) return Fail("a second description of one style");
        CmSpcDescription* d = c.AddDescription(library, number);
        size_t at = 3;
        // Without a word after it, 'owner' is left unread here, stops the loop below and so ends
        // in the failure at the bottom.
        if (w_.size() > at + 1 && w_[at].text == "owner") {
            if (!Text(at + 1, d->ownerName)) return false;
            at += 2;
        }
        // The two words may come in either order, and a later 'current' takes the mark from an
        // earlier description. A word that stops the loop leaves 'at' short of the end, which
        // fails the line.
        for (; at < w_.size() && !w_[at].quoted; ++at) {
            if (w_[at].text == "dropped")
                d->dropped = true;
            else if (w_[at].text == "current")
                c.current = d;
            else
                break;
        }
        if (w_.size() == at) return true;
        return Fail(
            "'partlist' takes a library, a number and optionally 'owner \"file\"', 'dropped' and 'current'");
    }
    // object NUMBER SECTION "designation" "name" QUANTITY [position P] [zone "..."] [note "..."]
    //        [format "..."] [document "file"] [cell CELL "text"]... [mass M] [attr "name" R]...
    //        [block B [head]]
    //        [subsection S] [from SHEET NUMBER]... [on SHEET]...
    // comment NUMBER SECTION "text" [block B] [subsection S] [from SHEET NUMBER]... [on SHEET]...
    bool Object(SpcDescription& d, bool links) {
        // Built as a local and moved into the description at the very end, so a line that fails
        // midway adds no object.
        SpcObject o;
        o.comment = w_[0].text == "comment";
        size_t next;
        if (!Number(1, o.number, 0) || !Whole(2, o.section, 0, 1000000)) return false;
        // A comment has its text at word 3, so its options begin at 4; an object has designation,
        // name and quantity at 3 to 5 and options from 6.
        if (o.comment) {
            if (!Text(3, o.name)) return false;
            next = 4;
        } else {
            if (!Text(3, o.designation) || !Text(4, o.name) || !Number(5, o.quantity, 0)) return false;
            next = 6;
        }
        // The options may come in any order, each branch moving next past its own words. Number,
        // Whole and Text check the index themselves, so a missing value fails instead of reading
        // beyond the line.
        while (next < w_.size()) {
            const std::string& k = w_[next].text;
            if (k == "position" && !o.comment) {
                if (!Whole(next + 1, o.position, 0, 1000000)) return false;
                next += 2;
            } else if ((k == "note" || k == "format" || k == "document" || k == "zone") && !o.comment) {
                std::string& text =
                    k == "note" ? o.note : k == "format" ? o.format : k == "zone" ? o.zone : o.document;
                if (!Text(next + 1, text)) return false;
                next += 2;
            } else if (k == "mass" && !o.comment) {
                if (!Number(next + 1, o.mass, 0)) return false;
                next += 2;
            } else if (k == "block") {
                int block;
                // Stored in one byte, with 0 kept for no block.
                if (!Whole(next + 1, block, 1, 255)) return false;
                o.block = static_cast<unsigned char>(block);
                next += 2;
            } else if (k == "attr" && !o.comment) {
                std::string attribute;
                double value;
                if (!Text(next + 1, attribute) || !Number(next + 2, value)) return false;
                if (!o.CreateAttr(attribute, value))
                    return Fail("the attribute \"" + w_[next + 1].text + "\" is given twice or is no record number");
                next += 3;
            } else if (k == "head" && !o.comment) {
                o.blockHead = true;
                ++next;
            } else if (k == "subsection") {
                int subsection;
                if (!Whole(next + 1, subsection, 0, SpcObject::NoSubsection - 1)) return false;
                o.subsection = std::uint16_t(subsection);
                next += 2;
            } else if (k == "model" && !o.comment) {
                if (!Text(next + 1, o.model)) return false;
                next += 2;
            } else if (k == "geometry" && !links) {
                // Drawing objects by index, up to the next word that is no whole number.
                for (++next; next < w_.size() && !w_[next].quoted && w_[next].text.find_first_not_of("0123456789") == std::string::npos;
                     ++next) {
                    // The loop ends on the first word that is not made of digits and next stays
                    // there, so the outer loop reads it as an option: 'geometry 9 3 9 block 2'
                    // goes on at 'block'.
                    int index;
                    if (!Whole(next, index, 0, 10000000)) return false;
                    // Add sorts and drops repeats, so 'geometry 9 3 9' is kept, and later written,
                    // as 3 9.
                    o.geometry.Add(unsigned(index));
                }
            } else if (k == "cell" && !o.comment) {
                int cell;
                std::string text;
                if (!Whole(next + 1, cell, StampDesignation + 1, 1000000) || !Text(next + 2, text)) return false;
                // emplace refuses a cell that is already there, and an empty text is turned away
                // before it gets that far.
                if (text.empty() || !o.cells.emplace(unsigned(cell), text).second)
                    return Fail("the cell " + w_[next + 1].text + " is empty or given twice");
                next += 3;
            } else if (k == "column" && !o.comment) {
                // A column's first value: its key (column type x 65536 + number), the value's
                // type code, then the value (a text for code 8).
                int key, code;
                SpcColumnValue value;
                // The type code must be read before the value, because it decides whether the
                // third word after 'column' is a text or a number. As an example of a key, 65539
                // is type 1, number 3.
                if (!Whole(next + 1, key, 0, 1000000000) ||
                    !Whole(next + 2, code, cvt_SignedByte, cvt_String))
                    return false;
                value.type = std::uint8_t(code);
                if (code == cvt_String ? !Text(next + 3, value.text)
                                       : !Number(next + 3, value.number, -ColumnLimit, ColumnLimit))
                    return false;
                if (o.params.columns._GetColumn(std::uint32_t(key)))
                    return Fail("the column " + w_[next + 1].text + " is given twice");
                o.params.columns.columns.emplace_back(std::uint32_t(key));
                // One value per column is read, and Line writes back values[0] alone.
                o.params.columns.columns.back().values.push_back(value);
                next += 4;
            } else if (k == "on" && links) {
                int sheet;
                if (!Whole(next + 1, sheet, 0, SpcObject::InPartsList)) return false;
                o.sheets.push_back(static_cast<std::uint16_t>(sheet));
                next += 2;
            } else if (k == "from" && links) {
                int sheet;
                double number;
                if (!Whole(next + 1, sheet, 0, 65533) || !Number(next + 2, number, 0)) return false;
                o.links.push_back({static_cast<unsigned short>(sheet), number});
                next += 3;
            } else {
                return Fail("unexpected '" + k + "'");
            }
        }
        // Tested after the loop because 'head' may stand before 'block'.
        if (o.blockHead && !o.block) return Fail("a block head needs its block");
        // A parts list's blocks number their lines each on its own; the lines of a drawing or a
        // model are found by their number alone.
        if (!numbers_.TakeLine(&d, o.number, o.comment, links ? o.block : -1))
            return Fail("the number " + w_[1].text + " is given twice");
        d.objects.push_back(std::move(o));
        return true;
    }
};

// Declared ahead because Line calls it before its definition.
std::string Relative(const std::string& name, const std::string& path);

// Builds one line in the form that Object parses. Optional words are left out when zero or empty,
// and their order here is free, since the reader takes options in any order.
std::string Line(const SpcObject& o, bool links, const std::string& path) {
    std::string out = std::string(o.comment ? "comment " : "object ") + DocNumber(o.number) + " " + std::to_string(o.section);
    if (o.comment) {
        out += " " + DocQuoted(o.name);
    } else {
        out += " " + DocQuoted(o.designation) + " " + DocQuoted(o.name) + " " + DocNumber(o.quantity);
        if (o.position) out += " position " + std::to_string(o.position);
        if (!o.zone.empty()) out += " zone " + DocQuoted(o.zone);
        if (!o.note.empty()) out += " note " + DocQuoted(o.note);
        if (!o.model.empty()) out += " model " + DocQuoted(o.model);
        if (!o.format.empty()) out += " format " + DocQuoted(o.format);
        if (!o.document.empty()) out += " document " + DocQuoted(Relative(o.document, path));
        for (const auto& [cell, text] : o.cells)
            out += " cell " + std::to_string(cell) + " " + DocQuoted(text);
        if (o.mass > 0) out += " mass " + DocNumber(o.mass);
        for (const auto& [attribute, value] : o.attributes) out += " attr " + DocQuoted(attribute) + " " + DocNumber(value);
        for (const SpcDescriptionColumn& c : o.params.columns.columns) {
            // A column without a value has nothing to give for the type code and value the reader
            // expects, so it is left out.
            if (c.values.empty()) continue;
            const SpcColumnValue& v = c.values[0];
            out += " column " + std::to_string(c.key) + " " + std::to_string(v.type) + " " +
                   (v.type == cvt_String ? DocQuoted(v.text) : DocNumber(v.number));
        }
    }
    if (o.block) out += " block " + std::to_string(o.block) + (o.blockHead ? " head" : "");
    if (o.subsection != SpcObject::NoSubsection) out += " subsection " + std::to_string(o.subsection);
    // Matches the reader, which takes 'geometry' for drawings and models but not in a parts list.
    if (!links && !o.geometry.IsEmpty()) {
        out += " geometry";
        for (unsigned index : o.geometry.members) out += " " + std::to_string(index);
    }
    for (const SpcSheetLink& l : o.links) out += " from " + std::to_string(l.sheet) + " " + DocNumber(l.number);
    if (links)
        for (const std::uint16_t sheet : o.sheets) out += " on " + std::to_string(sheet);
    return out + "\n";
}

std::string Relative(const std::string& name, const std::string& path) {
    // The names are compared as text, without looking for the files. For a document /work/a.txt,
    // /work/parts/b.txt becomes parts/b.txt, while /other/b.txt would start with ".." and keeps
    // its absolute form.
    if (path.empty() || name.empty()) return name;
    std::error_code error;
    const fs::path folder = fs::absolute(path, error).parent_path().lexically_normal();
    const fs::path file = fs::path(name).lexically_normal();
    if (!file.is_absolute()) return name;
    const fs::path relative = file.lexically_relative(folder);
    // An empty result means that no relative path exists, as between two roots; the name is then
    // returned as given, not normalised.
    return relative.empty() || *relative.begin() == ".." ? name : relative.string();
}

void Resolve(std::string& name, const fs::path& folder) {
    // An empty name must stay empty; joined with the folder it would turn into the folder's own
    // path. Absolute names are left alone, so resolving twice changes nothing more.
    if (!name.empty() && fs::path(name).is_relative()) name = (folder / name).lexically_normal().string();
}

void Resolve(SpcDescription& d, const fs::path& folder) {
    // document is the one name of an object that Line writes relative, so it is the one resolved
    // here.
    for (SpcObject& o : d.objects) Resolve(o.document, folder);
}

std::string Links(const VelmarDocument& doc, const std::string& path) {
    // A drawing's title blocks stand with their sheets.
    std::string out = dynamic_cast<const GrDocument*>(&doc) ? std::string() : FormatTitleBlock(doc.stamp);
    if (!doc.linkers) return out;
    for (uint32_t i = 0; i < doc.linkers->linkers.count; ++i) {
        const BaseDocumentLinker& l = *doc.linkers->linkers[i];
        out += "linker " + DocNumber(l.key) + " " + DocQuoted(Relative(l.fileName, path));
        // The reader refuses 'cells' without a number, so the word is written when there is at
        // least one.
        if (l.cells.count) out += " cells";
        for (uint32_t c = 0; c < l.cells.count; ++c) out += " " + std::to_string(l.cells[c]);
        out += l.broken ? " broken\n" : "\n";
    }
    return out;
}

} // namespace

// Gives the lines without a sheet to go with them; for a drawing they must follow their own
// sheet's line, or Stamp would fill another sheet's block.
std::string FormatTitleBlock(const TitleBlock& block) {
    std::string out;
    for (const auto& [cell, text] : block) out += "stamp " + std::to_string(cell) + " " + DocQuoted(text) + "\n";
    return out;
}

// insert reports false for an entry already present. Object 5 in blocks 1 and 2 makes two entries
// in a parts list but clashes in a drawing, where the block is passed as -1. A comment may share
// an object's number.
bool PartsListNumbers::TakeLine(const void* description, double number, bool comment, int block) {
    // -0 and 0 are one number.
    return lines_.insert({description, number + 0.0, comment, block}).second;
}

std::size_t PartsListNumbers::LineHash::operator()(const Line& l) const {
    std::size_t h = std::hash<const void*>()(l.description);
    // The same parts that TakeLine stores go in, the block raised by one so that a drawing's -1
    // becomes 0. Mixing in shifted copies of the hash so far makes the order of the parts count.
    for (std::size_t part : {std::hash<double>()(l.number), std::size_t(l.comment), std::size_t(l.block + 1)})
        h ^= part + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

PartsListStatement ParsePartsListStatement(VelmarDocument& doc, const std::vector<LineWord>& words,
                                           std::string& error, PartsListNumbers& numbers) {
    // One PartsListNumbers must serve all lines of a document; with a new one per line, repeated
    // numbers and link keys would go unnoticed.
    return Reader(doc, words, error, numbers).Run();
}

std::string FormatPartsLists(const VelmarDocument& doc, const std::string& path) {
    std::string out = Links(doc, path);
    if (const auto* spc = dynamic_cast<const SpcDocument*>(&doc)) {
        const DocSpcDescription& d = spc->description;
        if (!d.styleLibrary.empty() || d.styleNumber != 0)
            out += "style " + DocQuoted(d.styleLibrary) + " " + DocNumber(d.styleNumber) + "\n";
        // The 'tuning' line goes before its details because the reader refuses them without it and
        // clears tuningKept on it.
        if (const SpcTuningStyle* t = spc->tuning.get()) {
            out += "tuning " + std::to_string(t->options[0]) + " " + std::to_string(t->options[1]) + " " +
                   std::to_string(t->options[2]) + " " + std::to_string(t->executions) + "\n";
            if (spc->tuningKept & SpcDocument::TuningTexts)
                out +=
                    "tuning-texts " + DocQuoted(t->textsFile) + " " + std::to_string(t->startPosition) + "\n";
            for (const auto& [part, which] : {std::pair{SpcDocument::TuningObjectFont, "object"},
                                              std::pair{SpcDocument::TuningFirstFont, "first"},
                                              std::pair{SpcDocument::TuningNextFont, "next"}}) {
                if (!(spc->tuningKept & part)) continue;
                // Must pick the same font for a bit as TuningFont does, or fonts would change
                // places on reading.
                const TeTsMod& f = part == SpcDocument::TuningObjectFont
                                       ? t->objectFont
                                       : t->SectionTextStyle(1, part == SpcDocument::TuningFirstFont);
                out += std::string("tuning-font ") + which + " " + std::to_string(f.flags) + " " +
                       DocNumber(f.size1) + " " + DocNumber(f.size2) + " " + DocQuoted(f.fontName) + " " +
                       std::to_string(f.colour) + "\n";
            }
            for (uint32_t i = 0; (spc->tuningKept & SpcDocument::TuningSections) && i < t->sections.count;
                 ++i) {
                const SpcTuningSection& section = *t->sections[i];
                out += "tuning-section " + std::to_string(section.flags) + " " +
                       std::to_string(section.reserveLines) + " " + std::to_string(section.number) + "\n";
                // Written right after their section, as the reader adds a subsection to the last
                // section read.
                for (uint32_t j = 0; j < section.subsections.count; ++j)
                    out += "tuning-subsection " + DocQuoted(section.subsections[j]->name) + " " +
                           std::to_string(section.subsections[j]->number) + "\n";
            }
        }
        for (const SpcDocumentItem& item : d.editedSheets)
            out += "linked " + DocQuoted(Relative(item.fileName, path)) +
                   (item.unsynchronised ? " unsynchronised" : "") + "\n";
        for (const SpcObject& o : d.objects) out += Line(o, true, path);
        return out;
    }
    if (!doc.partsLists) return out;
    if (doc.partsLists->specOnSheet) out += "partlist-on-sheet\n";
    if (doc.partsLists->locked) out += "partlist-locked\n";
    for (const auto& d : doc.partsLists->descriptions) {
        out += "partlist " + DocQuoted(d->styleLibrary) + " " + DocNumber(d->styleNumber);
        if (!d->ownerName.empty()) out += " owner " + DocQuoted(Relative(d->ownerName, path));
        if (d->dropped) out += " dropped";
        out += d.get() == doc.partsLists->current ? " current\n" : "\n";
        for (const SpcObject& o : d->objects) out += Line(o, false, path);
    }
    // The change list comes last: the reader refuses a 'partlist' after it and gives it the
    // objects that follow.
    if (const CmSpcDescription* changes = doc.partsLists->changeList.get()) {
        out += "change-list\n";
        for (const SpcObject& o : changes->objects) out += Line(o, false, path);
    }
    return out;
}

void ResolvePartsListNames(VelmarDocument& doc, const std::string& path) {
    std::error_code error;
    // Made absolute first, since names joined to a relative folder would stay relative.
    const fs::path folder = fs::absolute(path, error).parent_path();
    if (auto* spc = dynamic_cast<SpcDocument*>(&doc)) {
        for (SpcDocumentItem& item : spc->description.linkedSheets) Resolve(item.fileName, folder);
        for (SpcDocumentItem& item : spc->description.editedSheets) Resolve(item.fileName, folder);
        Resolve(spc->description, folder);
    }
    if (doc.partsLists) {
        for (const auto& d : doc.partsLists->descriptions) Resolve(d->ownerName, folder), Resolve(*d, folder);
        if (doc.partsLists->changeList) Resolve(*doc.partsLists->changeList, folder);
    }
    if (doc.linkers)
        for (uint32_t i = 0; i < doc.linkers->linkers.count; ++i) Resolve(doc.linkers->linkers[i]->fileName, folder);
    if (auto* drawing = dynamic_cast<GrDocument*>(&doc)) {
        for (GrInsertedFragment& fragment : drawing->insertedFragments) Resolve(fragment.source, folder);
        for (GrSheet& sheet : drawing->sheets)
            for (MdView& view : sheet.views.views) {
                if (!view.association) continue;
                std::string model = view.association->Get3DComplexFileName();
                Resolve(model, folder);
                // The view gets a new association instead of a changed one, so others sharing the
                // old one keep the unresolved name.
                view.association = std::make_shared<MdViewAssociation3D>(model);
            }
    }
}

// Gives code outside access to Relative, which the unnamed namespace hides.
std::string RelativeName(const std::string& name, const std::string& path) {
    return Relative(name, path);
}
