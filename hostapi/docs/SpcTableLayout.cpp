/*
 * Lays a parts list out as its style asks and draws it sheet by sheet. LoadDescriptionStyle
 * supplies the style with the document's own tuning; the constructor turns style and description
 * into columns and one flat list of rows, with headings and blanks as rows of their own. Paging
 * only counts those rows, through RowsOnSheet, FirstRowOfSheet and SheetCount, so drawing a sheet
 * means taking its slice of the list. A title block takes height from the rows, so whether a sheet
 * has one decides where the following sheets begin.
 */
#include "hostapi/docs/SpcTableLayout.h"

#include "hostapi/docs/LineWords.h"
#include "hostapi/docs/SpcDocument.h"
#include "hostapi/styles/SpcStyleFile.h"
#include "hostapi/styles/StyleServices.h"
#include "hostapi/win/GrDraw.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr double TextHeight = 3.5;

// A number as a column shows it: whole numbers without a decimal point.
std::string ValueText(const SpcColumnValue& value) {
    return value.type == cvt_String ? value.text : DocNumber(value.number);
}

// What a line shows in a column: the values the line keeps for the columns of types 1 to 8; for
// the others the title-block text of the document the line is linked with when the column is
// linked with that cell, else the line's own value of that column.
std::string CellText(const SpcObject& o, const SpcStyleColumn& column) {
    switch (column.type) {
    case 1:
        return o.format;
    case 2:
        return o.zone;
    case 3:
        return o.position ? std::to_string(o.position) : std::string();
    case 4:
        return o.designation;
    case sct_Name:
        return o.name;
    case sct_Quantity:
        return DocNumber(o.quantity);
    case 7:
        return o.note;
    case 8:
        return o.mass > 0 ? DocNumber(o.mass) : std::string();
    default:
        break;
    }
    // A linked title-block text wins even when it is empty; the line's own value is used only when
    // the link is 0 or has no entry.
    const auto cell = o.cells.find(column.link);
    if (column.link != 0 && cell != o.cells.end()) return cell->second;
    // The type fills the high 16 bits and the number the low 16, as in SpcDescriptionColumn's key:
    // type 9, number 2 gives 589826. The cast keeps a number from spilling into the type.
    const std::uint32_t key = std::uint32_t(column.type) * 65536u + std::uint16_t(column.number);
    for (const SpcDescriptionColumn& c : o.params.columns.columns)
        if (c.key == key && !c.values.empty()) return ValueText(c.values[0]);
    return std::string();
}

// A text style's font within a row: its first size is the letters' height, up to what the row
// holds.
SpcTableLayout::Font RowFont(const TeTsMod& style) {
    // A set size is cut so that two units of the row stay free; a size of 0 or less takes
    // TextHeight.
    const double height =
        style.size1 > 0 ? std::min(double(style.size1), SpcTableLayout::RowHeight - 2) : TextHeight;
    const GrTextFont text{(style.flags & TeTsMod::Bold) != 0, (style.flags & TeTsMod::Italic) != 0,
                          (style.flags & TeTsMod::Underline) != 0, style.fontName};
    return {height, style.Alignment(), text};
}

// A relative file name is looked for beside the file that names it first.
std::string Beside(const std::string& name, const std::string& namedBy) {
    const std::filesystem::path file(name), by(namedBy);
    if (file.is_relative() && by.has_parent_path()) {
        std::error_code error;
        const std::filesystem::path beside = by.parent_path() / file;
        // A file that is missing there, or cannot be examined, leaves the name as given; the error
        // code keeps the test from throwing.
        if (std::filesystem::is_regular_file(beside, error)) return beside.string();
    }
    return name;
}

// Whether the layout of that number in its library carries a title block.
bool LayoutHasTitleBlock(const std::string& library, double number, const std::string& styleLibrary) {
    std::vector<StyleFileEntry> entries;
    if (library.empty() || number == 0 ||
        !ReadStyleLibrary(Beside(library, styleLibrary), LayoutLibraryKind, entries))
        return false;
    for (const StyleFileEntry& entry : entries)
        if (entry.number == number) return entry.stamp >= 0;
    return false;
}

} // namespace

std::string DescriptionStyleLibrary(const SpcDescription& description) {
    return Beside(description.styleLibrary, description.DocumentFileName());
}

std::unique_ptr<SpcStyle> LoadDescriptionStyle(const SpcDescription& description) {
    if (!description.HasStyle()) return nullptr;
    // A found style is kept in the description, so later calls skip the search while the cache
    // holds; a failed search leaves it empty and is repeated on the next call.
    if (!description.styleCache)
        description.styleCache = FindSpcStyle(DescriptionStyleLibrary(description), description.styleNumber);
    if (!description.styleCache) return nullptr;
    // The caller gets a copy, so the tuning laid over it below does not reach the cached library
    // style.
    auto style = std::make_unique<SpcStyle>(*description.styleCache);
    // A parts list's own tuning stands in for the style's in what the document keeps of it.
    const auto* list = dynamic_cast<const DocSpcDescription*>(&description);
    const SpcTuningStyle* own = list && list->document ? list->document->tuning.get() : nullptr;
    if (style && own) {
        // Options and executions are taken from the document's tuning whatever tuningKept says;
        // the other parts need their bit.
        std::copy(std::begin(own->options), std::end(own->options), std::begin(style->tuning.options));
        style->tuning.executions = own->executions;
        // What a file written before the document kept its whole tuning lacks is the library's.
        const unsigned char kept = list->document->tuningKept;
        SpcTuningStyle& t = style->tuning;
        if (kept & SpcDocument::TuningSections) t.AssignSections(*own);
        if (kept & SpcDocument::TuningTexts)
            t.textsFile = own->textsFile, t.startPosition = own->startPosition;
        if (kept & SpcDocument::TuningObjectFont) t.objectFont = own->objectFont;
        if (kept & SpcDocument::TuningFirstFont) t.SectionTextStyle(1, true) = own->SectionTextStyle(1, true);
        if (kept & SpcDocument::TuningNextFont)
            t.SectionTextStyle(1, false) = own->SectionTextStyle(1, false);
    }
    return style;
}

SpcTableLayout::SpcTableLayout(const SpcStyle& style, const SpcDescription& description,
                               const TitleBlock* stamp) {
    const std::string library = DescriptionStyleLibrary(description);
    // Relative names of both layout libraries are tried beside the style library, whose own name
    // is tried beside the document.
    firstBlock_ = LayoutHasTitleBlock(style.firstLibrary, style.firstLayout, library);
    nextBlock_ = LayoutHasTitleBlock(style.nextLibrary, style.nextLayout, library);
    if (stamp) stamp_ = *stamp;
    const DataSheetFormat& f = style.format;
    if (f.userDefined) {
        width_ = f.width, height_ = f.height;
    } else {
        int w = 0, h = 0;
        StandardFormatSize(f.format, f.multiplier, f.orientation, w, h);
        if (w > 0 && h > 0) width_ = w, height_ = h;
    }
    double x = Left;
    for (uint32_t i = 0; i < style.columns.count; ++i) {
        const SpcStyleColumn& c = *style.columns[i];
        columns_.push_back({c.name, x, c.Width(), (c.flags & SpcStyleColumn::Headings) != 0});
        // Columns stand side by side from Left: widths 6, 6 and 8 start at Left, Left + 6 and Left
        // + 12.
        x += c.Width();
    }
    constexpr std::uint8_t ownObjectFont = 0x02; // of the tuning's options[2]
    const SpcTuningStyle& tuning = style.tuning;
    lineFont_ = tuning.options[2] & ownObjectFont ? RowFont(tuning.objectFont) : Font{TextHeight, 0, {}};
    headingFont_ = RowFont(tuning.SectionTextStyle(1, true));
    nextHeadingFont_ = RowFont(tuning.SectionTextStyle(1, false));
    // Section headings need both a divided style and the tuning's bit; block headings do not
    // depend on this.
    const bool headings = style.IsDivided() && (tuning.options[0] & SpcTuningStyle::HeadingsBit);
    // The lines of no block first, then each block under a heading naming its head.
    std::vector<unsigned char> blocks{0};
    for (const SpcObject& o : description.objects)
        if (std::find(blocks.begin(), blocks.end(), o.block) == blocks.end()) blocks.push_back(o.block);
    // Block 0 stays in front because the sort begins after it: blocks met as 3, 0, 1 are held as
    // 0, 3, 1 and become 0, 1, 3.
    std::sort(blocks.begin() + 1, blocks.end());
    for (unsigned char block : blocks) {
        const auto head =
            std::find_if(description.objects.begin(), description.objects.end(),
                         [block](const SpcObject& o) { return o.block == block && o.blockHead; });
        // A block without a head object gets no heading, but its rows are still added.
        if (block != 0 && head != description.objects.end()) {
            if (!rows_.empty()) rows_.push_back({Row::Blank, {}, lineFont_});
            AddHeading(head->designation.empty() ? head->name : head->designation + " " + head->name);
        }
        AddSections(style, description, block, headings);
    }
}

void SpcTableLayout::AddSections(const SpcStyle& style, const SpcDescription& description,
                                 unsigned char block, bool headings) {
    // The style's sections in their order, then lines of sections the style does not know.
    std::vector<int> order;
    for (uint32_t i = 0; i < style.sections.count; ++i) order.push_back(style.sections[i]->number);
    // Unknown sections follow in the order the objects first name them, so no object is dropped
    // for its section.
    for (const SpcObject& o : description.objects)
        if (std::find(order.begin(), order.end(), o.section) == order.end()) order.push_back(o.section);
    for (int section : order) {
        bool first = true;
        for (const SpcObject& o : description.objects) {
            if (o.section != section || o.block != block) continue;
            if (first && headings) {
                const SpcStyleSection* s = style.GetSpcStyleSection(unsigned(section));
                // Unknown and system sections are listed without a heading.
                if (s && !s->IsSystem()) {
                    if (!rows_.empty()) rows_.push_back({Row::Blank, {}, lineFont_});
                    AddHeading(s->name);
                    rows_.push_back({Row::Blank, {}, lineFont_});
                }
            }
            first = false;
            if (o.comment) {
                rows_.push_back({Row::Text, {o.name}, lineFont_});
                continue;
            }
            Row row{Row::Object, {}, lineFont_};
            // Cells follow the style's column order, the same as columns_, since DrawTable pairs
            // the two by index.
            for (uint32_t i = 0; i < style.columns.count; ++i)
                row.cells.push_back(CellText(o, *style.columns[i]));
            rows_.push_back(std::move(row));
        }
    }
}

void SpcTableLayout::AddHeading(const std::string& text) {
    // Lines end at a line break, with or without a carriage return before it.
    size_t start = 0;
    // The test is <= so that an empty text still gives one empty row, and a line break at the end
    // gives an empty last row.
    for (bool first = true; start <= text.size(); first = false) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // For AB, carriage return, line feed, C the first pass has end 3 and cut 2, so the rows
        // are AB and C. Testing end > start keeps an empty line from looking at a character before
        // its start.
        const size_t cut = end > start && text[end - 1] == '\r' ? end - 1 : end;
        rows_.push_back(
            {Row::Heading, {text.substr(start, cut - start)}, first ? headingFont_ : nextHeadingFont_});
        start = end + 1;
    }
}

double SpcTableLayout::TitleBlockHeight(int sheet) const {
    if (sheet == 0) return firstBlock_ ? FirstBlockHeight : 0;
    return nextBlock_ ? NextBlockHeight : 0;
}

int SpcTableLayout::RowsOnSheet(int sheet) const {
    // At least one row is promised even when the margins, heads and title block leave no height,
    // as SheetCount divides by this number.
    return std::max(1, int((height_ - 2 * Top - HeadHeight - TitleBlockHeight(sheet)) / RowHeight));
}

size_t SpcTableLayout::FirstRowOfSheet(int sheet) const {
    // Every following sheet holds as many rows as the second.
    return sheet <= 0 ? 0 : size_t(RowsOnSheet(0)) + size_t(sheet - 1) * size_t(RowsOnSheet(1));
}

int SpcTableLayout::SheetCount() const {
    const size_t first = size_t(RowsOnSheet(0)), next = size_t(RowsOnSheet(1));
    // With 20 rows on the first sheet and 25 on the next, 45 rows give 1 + 49 / 25 = 2 sheets and
    // 46 give 1 + 50 / 25 = 3. Testing the first sheet beforehand keeps the unsigned subtraction
    // from wrapping.
    return rows_.size() <= first ? 1 : 1 + int((rows_.size() - first + next - 1) / next);
}

// The column flagged for headings comes first, then one whose head holds the word stem below, else
// index 0, which without columns names nothing; DrawTable checks for that before it indexes.
size_t SpcTableLayout::HeadingsColumn() const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].headings) return i;
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].head.find("Наимен") != std::string::npos) return i;
    return 0;
}

void SpcTableLayout::Draw(int sheet, GDC* dc, double s, int quarterTurns, const TPoint* origin) const {
    if (!dc || s <= 0 || sheet < 0 || sheet >= SheetCount()) return;
    DrawPlaced(dc, MbRect(0, 0, width_, height_), s, quarterTurns, origin,
               [&](GrDraw2D& tool) { DrawTable(tool, sheet); });
}

void SpcTableLayout::DrawTable(GrDraw2D& tool, int sheet) const {
    const int perSheet = RowsOnSheet(sheet);
    const size_t first = FirstRowOfSheet(sheet);
    // The inner min keeps the unsigned subtraction from wrapping when the sheet starts past the
    // last row; the count is then 0.
    const size_t count = std::min(rows_.size() - std::min(rows_.size(), first), size_t(perSheet));
    const double top = height_ - Top, headBottom = top - HeadHeight;
    const double bottom = headBottom - RowHeight * double(perSheet);
    const double right = columns_.empty() ? width_ - 5 : columns_.back().x + columns_.back().width;
    // Frame and heads: a thick outline, thick lines between the columns and under the heads.
    tool.DrawLine({Left, top}, {right, top}, 2);
    tool.DrawLine({Left, bottom}, {right, bottom}, 2);
    tool.DrawLine({Left, headBottom}, {right, headBottom}, 2);
    tool.DrawLine({Left, top}, {Left, bottom}, 2);
    for (const Column& c : columns_) {
        tool.DrawLine({c.x + c.width, top}, {c.x + c.width, bottom}, 2);
        tool.DrawTextInBox(MbRect(c.x, headBottom, c.x + c.width, top), TextHeight, c.head, 1);
    }
    const size_t headingsColumn = HeadingsColumn();
    for (size_t i = 0; i < size_t(perSheet); ++i) {
        const double y = headBottom - RowHeight * double(i + 1);
        tool.DrawLine({Left, y}, {right, y}, 1);
        if (i >= count) continue;
        const Row& row = rows_[first + i];
        const Font& font = row.font;
        const double textY = y + (RowHeight - font.height) / 2;
        if (row.kind == Row::Object) {
            for (size_t c = 0; c < columns_.size() && c < row.cells.size(); ++c)
                if (!row.cells[c].empty())
                    tool.DrawText({columns_[c].x + 1, textY}, font.height, 0, row.cells[c], 1, font.text);
        } else if (!row.cells.empty() && !columns_.empty()) {
            const Column& c = columns_[headingsColumn];
            // Headings stand in their column as their text style aligns them, text lines at its left.
            const double textWidth = double(row.cells[0].size()) * font.height * 0.7;
            const int alignment = row.kind == Row::Heading ? font.alignment : 0;
            // The width is estimated at 0.7 of the height per byte: 10 bytes at 3.5 make 24.5. In
            // a column 63 wide, centred text then starts 19.25 from the edge and right-aligned
            // text 37.5. A heading wider than its column starts 1 from the left.
            const double x = alignment == 1   ? c.x + std::max(1.0, (c.width - textWidth) / 2)
                             : alignment == 2 ? c.x + std::max(1.0, c.width - 1 - textWidth)
                                              : c.x + 1;
            tool.DrawText({x, textY}, font.height, 0, row.cells[0], 1, font.text);
        }
    }
    if (TitleBlockHeight(sheet) > 0) DrawTitleBlock(tool, sheet);
}

void SpcTableLayout::DrawTitleBlock(GrDraw2D& tool, int sheet) const {
    // x0, y0 is the block's lower left corner, and the helpers below take offsets from it, with y
    // upwards. Top serves as the right and bottom margin as well.
    const double right = width_ - Top, h = TitleBlockHeight(sheet), x0 = right - BlockWidth, y0 = Top;
    const auto line = [&](double x1, double y1, double x2, double y2, int pen) {
        tool.DrawLine({x0 + x1, y0 + y1}, {x0 + x2, y0 + y2}, pen);
    };
    // label takes both x bounds before both y bounds, unlike line, which goes point by point.
    const auto label = [&](double x1, double x2, double y1, double y2, double height,
                           const std::string& text) {
        tool.DrawTextInBox(MbRect(x0 + x1, y0 + y1, x0 + x2, y0 + y2), height, text, 1);
    };
    const auto cell = [&](unsigned id) {
        const auto it = stamp_.find(id);
        return it == stamp_.end() ? std::string() : it->second;
    };
    // The sheet's frame, the table standing on the title block.
    tool.DrawLine({Left, Top}, {right, Top}, 2);
    tool.DrawLine({right, Top}, {right, height_ - Top}, 2);
    tool.DrawLine({Left, Top}, {Left, height_ - Top}, 2);
    line(0, h, BlockWidth, h, 2);
    // The change records on the left: 5 mm rows, their heads in the row above the signatures
    // (form 2) or at the bottom (form 2a).
    const double heads = sheet == 0 ? 25 : 0;
    // On the first sheet the rules at 25 and 30 are thick and frame the heads; on later sheets
    // heads is 0, and only the one at 5 is thick.
    for (double y = 5; y < h; y += 5) line(0, y, 65, y, y == heads || y == heads + 5 ? 2 : 1);
    line(65, 0, 65, h, 2);
    // This line stops at heads because the role labels below it span 0 to 17 on the first sheet.
    line(7, heads, 7, h, 2);
    for (double x : {17.0, 40.0, 55.0}) line(x, 0, x, h, 2);
    const char* const headTexts[] = {"Изм.", "Лист", "№ докум.", "Подп.", "Дата"};
    const double headX[] = {0, 7, 17, 40, 55, 65};
    for (int i = 0; i < 5; ++i) label(headX[i], headX[i + 1], heads, heads + 5, 2.5, headTexts[i]);
    if (sheet == 0) {
        const char* const roles[] = {"Утв.", "Н.контр.", "", "Пров.", "Разраб."};
        // Roles are listed from the bottom row up: the first fills 0 to 5, the last 20 to 25, and
        // the empty one leaves 10 to 15 blank.
        for (int i = 0; i < 5; ++i) label(0, 17, 5.0 * i, 5.0 * i + 5, 2.5, roles[i]);
        // Designation on top; name, letters and sheets below.
        line(65, 25, BlockWidth, 25, 2);
        line(135, 0, 135, 25, 2);
        line(135, 20, BlockWidth, 20, 2);
        line(135, 15, BlockWidth, 15, 2);
        line(150, 15, 150, 25, 2);
        line(165, 15, 165, 25, 2);
        line(140, 15, 140, 20, 1);
        line(145, 15, 145, 20, 1);
        label(65, BlockWidth, 25, 40, 5, cell(StampDesignation));
        label(65, 135, 0, 25, 5, cell(StampName));
        label(135, 150, 20, 25, 2.5, "Лит.");
        label(150, 165, 20, 25, 2.5, "Лист");
        label(165, BlockWidth, 20, 25, 2.5, "Листов");
        label(150, 165, 15, 20, 2.5, std::to_string(sheet + 1));
        label(165, BlockWidth, 15, 20, 2.5, std::to_string(SheetCount()));
    } else {
        // Later sheets carry only the designation and, from 175 rightwards, the sheet's number;
        // name, roles and total stay on the first.
        line(175, 0, 175, h, 2);
        line(175, 8, BlockWidth, 8, 1);
        label(65, 175, 0, h, 5, cell(StampDesignation));
        label(175, BlockWidth, 8, h, 2.5, "Лист");
        label(175, BlockWidth, 0, 8, 3.5, std::to_string(sheet + 1));
    }
}
