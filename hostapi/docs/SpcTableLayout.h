#pragma once

// The printed table of a parts list as its style lays it out: the style's columns side by side
// with their widths and heads, the lines grouped by the style's sections under their headings when
// the style divides into sections and shows headings, cut into the style's sheets.
#include "hostapi/docs/SpcDescription.h"
#include "hostapi/styles/SpcStyle.h"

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
    struct Row {
        enum Kind { Object, Text, Heading, Blank } kind;
        std::vector<std::string> cells; // one per column; headings and texts: one text
    };

    SpcTableLayout(const SpcStyle& style, const SpcDescription& description);

    double SheetWidth() const { return width_; }
    double SheetHeight() const { return height_; }
    int SheetCount() const;
    const std::vector<Column>& Columns() const { return columns_; }
    const std::vector<Row>& Rows() const { return rows_; }
    // Draws one sheet: the table's frame, column heads and that sheet's rows.
    void Draw(int sheet, GDC* dc, double s, int quarterTurns, const TPoint* origin) const;

    static constexpr double Left = 20, Top = 5, HeadHeight = 15, RowHeight = 8;

private:
    double width_ = 210, height_ = 297;
    std::vector<Column> columns_;
    std::vector<Row> rows_;

    int RowsPerSheet() const;
    size_t HeadingsColumn() const;
};

// The file of the style library a parts-list description names: a relative name is looked for
// beside the description's document first.
std::string DescriptionStyleLibrary(const SpcDescription& description);
// The style a parts-list description names, read from its library; null when the library cannot
// be read or holds no style of that number.
std::unique_ptr<SpcStyle> LoadDescriptionStyle(const SpcDescription& description);
