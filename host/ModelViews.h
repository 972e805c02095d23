#pragma once

// The standard projection views of a model, hidden lines removed by libdrafthook's view server, laid
// out in a field of a drawing at a standard scale: what `velmar draw` puts on its sheet and what a 3D
// model document shows as its picture.
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/kernel/MbRect.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Model;
class MdVestigeTable;
class TerminalProgress;

// The standard views by the names the user gives: the kernel's view number, the label the
// drawing gives it, and its place in a grid of four columns and three rows (from the top left) in
// first-angle projection: the front view with the top view below it, the bottom view above it, the
// left view on its right, the right view on its left and the rear view beyond the left view; the
// isometric view apart, below the left view.
struct StandardView {
    const char* name;
    int number;
    const char* label;
    int column, row;
};
// The view of that name, or null.
const StandardView* FindStandardView(const std::string& name);

// Standard scales of drawings, largest first.
const std::vector<double>& StandardScales();

struct View {
    const StandardView* standard;
    std::unique_ptr<MdVestigeTable> table;
    MbRect box; // of the lines drawn, visible and hidden, in model units
    View(const StandardView* standard, MdVestigeTable* table);
    View(View&&) noexcept;
    ~View();
};

// The views laid out on a field: the width of each used column and the height of each used row are
// those of their largest view at the scale, and the room left over is shared out evenly between the
// gaps.
class SheetLayout {
public:
    SheetLayout(const std::vector<View>& views, const MbRect& field);
    // Whether the views fit the field at a scale.
    bool Fits(double scale) const;
    // The largest standard scale at which they fit; the smallest where none does.
    double LargestScale() const;
    // The curves of the views at the scale and their labels, as objects of a drawing.
    void Draw(const std::vector<View>& views, double scale, std::vector<GrObject>& objects) const;

private:
    MbCartPoint Centre(const StandardView& v, double scale) const;
    MbCartPoint LabelCorner(const View& v, double scale) const;
    double Spare(const std::map<int, double>& sizes, double scale, double band) const;
    double Offset(const std::map<int, double>& sizes, int line, double scale, double band) const;

    MbRect field_;
    std::map<int, double> width_, height_; // by column and by row: the largest view's, model units
};

// The views of a model asked for, made by libdrafthook's view server, the progress bar moving view
// by view when one is given. False after telling the user why ("velmar COMMAND: IN: ..."), or when
// the user cancelled (progress tells).
bool MakeViews(const Model& model, const std::string& name, const std::vector<const StandardView*>& asked,
               const char* command, const std::string& in, TerminalProgress* progress,
               std::vector<View>& views);

// The views of the list that show no line (a solid always shows some of its edges: such a view lost
// them in the hidden-line removal), by name: "front", "front and left", ...; empty when none.
std::string EmptyViews(const std::vector<View>& views);

// From now on 3D model documents show the standard views of their model files (front, top, left
// and isometric) laid out in their pictures as velmar draw lays them out, at the largest standard
// scale that fits; a model that cannot be read or drawn is told of ("velmar COMMAND: ...") and its
// picture only names the file.
void ShowModelViews(const char* command);
