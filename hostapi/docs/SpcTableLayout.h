#pragma once

// The printed table of a parts list as its style lays it out: the style's columns side by side
// with their widths and heads, the lines of no block first and then each block under a heading
// naming its head, a block's lines grouped by the style's sections under their headings when the
// style divides into sections and shows headings, cut into the style's sheets. Texts take the
// fonts of the style's tuning: the lines its object font when it has one of its own, the first
// and the following lines of headings their text styles. A sheet whose
// layout in the style carries a title block gets one: form 2 (185 x 40 mm) on the first sheet,
// form 2a (185 x 15 mm) on the following ones, filled from the document's title block.
#include "hostapi/docs/SpcDescription.h"
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/styles/SpcStyle.h"
#include "hostapi/win/GrDraw.h"

#include <memory>
#include <string>
#include <vector>

class GDC;
struct TPoint;

class SpcTableLayout {
public:
    struct Column {
        std::string head;
        double x, width; // mm from the sheet's left edge
        bool headings;   // section headings and text lines go here
    };
    // How a row's texts are drawn: their height in mm, their alignment in the column of headings
    // (0 left, 1 centre, 2 right), and their weight, slant, underline and typeface.
    struct Font {
        double height;
        int alignment;
        GrTextFont text;
    };
    struct Row {
        enum Kind { Object, Text, Heading, Blank } kind;
        std::vector<std::string> cells; // one per column; headings and texts: one text
        Font font;
    };

    SpcTableLayout(const SpcStyle& style, const SpcDescription& description,
                   const TitleBlock* stamp = nullptr);

    double SheetWidth() const { return width_; }
    double SheetHeight() const { return height_; }
    int SheetCount() const;
    const std::vector<Column>& Columns() const { return columns_; }
    const std::vector<Row>& Rows() const { return rows_; }
    // The height of a sheet's title block, 0 for none.
    double TitleBlockHeight(int sheet) const;
    // The rows of the table that a sheet shows, and the first of them.
    int RowsOnSheet(int sheet) const;
    size_t FirstRowOfSheet(int sheet) const;
    // Draws one sheet: the table's frame, column heads and that sheet's rows, and its title block.
    void Draw(int sheet, GDC* dc, double s, int quarterTurns, const TPoint* origin) const;

    static constexpr double Left = 20, Top = 5, HeadHeight = 15, RowHeight = 8;
    static constexpr double BlockWidth = 185, FirstBlockHeight = 40, NextBlockHeight = 15;

private:
    double width_ = 210, height_ = 297;
    std::vector<Column> columns_;
    std::vector<Row> rows_;
    bool firstBlock_ = false, nextBlock_ = false;
    TitleBlock stamp_;

    // The fonts of the lines (the tuning's object font while it has one of its own, else the
    // layout's) and of the first and the following lines of headings.
    Font lineFont_, headingFont_, nextHeadingFont_;

    // The rows of one block's lines (0: the lines of no block), section by section.
    void AddSections(const SpcStyle& style, const SpcDescription& description, unsigned char block,
                     bool headings);
    // A heading's rows, a row for each of its lines.
    void AddHeading(const std::string& text);
    size_t HeadingsColumn() const;
    // The frame, heads and rows of a sheet, and its title block.
    void DrawTable(GrDraw2D& tool, int sheet) const;
    void DrawTitleBlock(GrDraw2D& tool, int sheet) const;
};

// The file of the style library a parts-list description names: a relative name is looked for
// beside the description's document first.
std::string DescriptionStyleLibrary(const SpcDescription& description);
// The style a parts-list description names, read from its library; null when the library cannot
// be read or holds no style of that number.
std::unique_ptr<SpcStyle> LoadDescriptionStyle(const SpcDescription& description);
