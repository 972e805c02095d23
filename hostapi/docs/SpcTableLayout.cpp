#include "hostapi/docs/SpcTableLayout.h"

#include "hostapi/docs/LineWords.h"
#include "hostapi/styles/SpcStyleFile.h"
#include "hostapi/styles/StyleServices.h"
#include "hostapi/win/GrDraw.h"
#include "hostapi/win/SyVars.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr double TextHeight = 3.5;

// What a line shows in a column of that type; the style's own columns show nothing yet.
std::string CellText(const SpcObject& o, int type) {
    switch (type) {
    case 1:
        return o.format;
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
    default:
        return std::string();
    }
}

} // namespace

std::string DescriptionStyleLibrary(const SpcDescription& description) {
    const std::filesystem::path library(description.styleLibrary), document(description.DocumentFileName());
    if (library.is_relative() && document.has_parent_path()) {
        std::error_code error;
        const std::filesystem::path beside = document.parent_path() / library;
        if (std::filesystem::is_regular_file(beside, error)) return beside.string();
    }
    return description.styleLibrary;
}

std::unique_ptr<SpcStyle> LoadDescriptionStyle(const SpcDescription& description) {
    return description.HasStyle() ? FindSpcStyle(DescriptionStyleLibrary(description), description.styleNumber)
                                  : nullptr;
}

SpcTableLayout::SpcTableLayout(const SpcStyle& style, const SpcDescription& description) {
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
        x += c.Width();
    }
    const bool headings = style.IsDivided() && (style.tuning.options[0] & SpcTuningStyle::HeadingsBit);
    // The style's sections in their order, then lines of sections the style does not know.
    std::vector<int> order;
    for (uint32_t i = 0; i < style.sections.count; ++i) order.push_back(style.sections[i]->number);
    for (const SpcObject& o : description.objects)
        if (std::find(order.begin(), order.end(), o.section) == order.end()) order.push_back(o.section);
    for (int section : order) {
        bool first = true;
        for (const SpcObject& o : description.objects) {
            if (o.section != section) continue;
            if (first && headings) {
                const SpcStyleSection* s = style.GetSpcStyleSection(unsigned(section));
                if (s && !s->IsSystem()) {
                    if (!rows_.empty()) rows_.push_back({Row::Blank, {}});
                    rows_.push_back({Row::Heading, {s->name}});
                    rows_.push_back({Row::Blank, {}});
                }
            }
            first = false;
            if (o.comment) {
                rows_.push_back({Row::Text, {o.name}});
                continue;
            }
            Row row{Row::Object, {}};
            for (uint32_t i = 0; i < style.columns.count; ++i)
                row.cells.push_back(CellText(o, style.columns[i]->type));
            rows_.push_back(std::move(row));
        }
    }
}

int SpcTableLayout::RowsPerSheet() const {
    return std::max(1, int((height_ - 2 * Top - HeadHeight) / RowHeight));
}

int SpcTableLayout::SheetCount() const {
    return std::max(1, (int(rows_.size()) + RowsPerSheet() - 1) / RowsPerSheet());
}

size_t SpcTableLayout::HeadingsColumn() const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].headings) return i;
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].head.find("Наимен") != std::string::npos) return i;
    return 0;
}

void SpcTableLayout::Draw(int sheet, GDC* dc, double s, int quarterTurns, const TPoint* origin) const {
    if (!dc || s <= 0 || sheet < 0 || sheet >= SheetCount()) return;
    const MbRect r(0, 0, width_, height_);
    GrDraw2D tool;
    tool.SetDrawDC(dc, false);
    const double h = (quarterTurns & 1) ? r.GetWidth() : r.GetHeight();
    tool.PlaceRect(r, quarterTurns, s, origin ? -origin->x : 0.0,
                   (origin ? -origin->y : 0.0) + h * s * SyVars::InverseYDiskrete);
    tool.BeginDraw(r.x1, r.y1, r.x2, r.y2);
    const int perSheet = RowsPerSheet();
    const size_t first = size_t(sheet) * size_t(perSheet);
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
        tool.DrawText({c.x + 1, headBottom + (HeadHeight - TextHeight) / 2}, TextHeight, 0, c.head, 1);
    }
    const size_t headingsColumn = HeadingsColumn();
    for (size_t i = 0; i < size_t(perSheet); ++i) {
        const double y = headBottom - RowHeight * double(i + 1);
        tool.DrawLine({Left, y}, {right, y}, 1);
        if (i >= count) continue;
        const Row& row = rows_[first + i];
        const double textY = y + (RowHeight - TextHeight) / 2;
        if (row.kind == Row::Object) {
            for (size_t c = 0; c < columns_.size() && c < row.cells.size(); ++c)
                if (!row.cells[c].empty())
                    tool.DrawText({columns_[c].x + 1, textY}, TextHeight, 0, row.cells[c], 1);
        } else if (!row.cells.empty() && !columns_.empty()) {
            const Column& c = columns_[headingsColumn];
            // Headings stand in the middle of their column, text lines at its left.
            const double textWidth = double(row.cells[0].size()) * TextHeight * 0.7;
            const double x =
                row.kind == Row::Heading ? c.x + std::max(1.0, (c.width - textWidth) / 2) : c.x + 1;
            tool.DrawText({x, textY}, TextHeight, 0, row.cells[0], 1);
        }
    }
    tool.EndDraw();
    tool.ShutDownDrawTool();
}
