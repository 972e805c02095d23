#pragma once

// The host's owner-drawn list box: its owner draws each row, texts cut to a width and pictures
// from the owner's bitmaps. Without a display a drawn row is kept as what it shows: the texts at
// their places and the bitmaps with their places and raster operations.
#include "hostapi/owl/TControl.h"
#include "hostapi/win/Gdi.h"

#include <functional>
#include <string>
#include <vector>

struct ListRowDrawing {
    struct Text {
        std::string text;
        int x, width;
    };
    struct Picture {
        unsigned bitmap;
        int x, y;
        DWORD rop;
    };
    bool selected = false;
    std::vector<Text> texts;
    std::vector<Picture> pictures;

    void AddText(const std::string& text, int x, int width) { texts.push_back({text, x, width}); }
    void AddPicture(unsigned bitmap, int x, int y) { pictures.push_back({bitmap, x, y, selected ? MERGEPAINT : SRCAND}); }
    // The bitmaps drawn, in the order drawn.
    std::vector<unsigned> Bitmaps() const {
        std::vector<unsigned> bitmaps;
        for (const Picture& p : pictures) bitmaps.push_back(p.bitmap);
        return bitmaps;
    }
};

class ItListBox : public TListBox {
public:
    using Drawer = std::function<void(int row, ListRowDrawing& drawing)>;

    ItListBox(TWindow* parent, int id, Drawer drawer, TModule* module = nullptr)
        : TListBox(parent, id, module), drawer_(std::move(drawer)) {}
    // A list whose parent measures and draws its rows by the window messages.
    ItListBox(TWindow* parent, int id, TModule* module = nullptr) : TListBox(parent, id, module) {
        Attr.Style |= LBS_OWNERDRAWFIXED;
    }

    // Has the owner draw a row, as the window system does when the row is painted.
    ListRowDrawing DrawItem(int row) const {
        ListRowDrawing drawing;
        if (!IsItem(row) || !drawer_) return drawing;
        drawing.selected = row == GetSelIndex();
        drawer_(row, drawing);
        return drawing;
    }

private:
    Drawer drawer_;
};
