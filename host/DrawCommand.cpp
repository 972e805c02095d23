// velmar draw MODEL OUT.pdf|png|emf|wmf: the standard projection views of a model, hidden lines
// removed and drawn dashed, laid out on a drawing sheet by libdrafthook's view server and drawn
// into a picture.
#include "host/DrawCommand.h"

#include "host/CommandLine.h"
#include "host/LeftOut.h"
#include "host/ModelExchange.h"
#include "host/ModelViews.h"
#include "host/SafeOutput.h"
#include "host/TerminalProgress.h"
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

// A scale given as "a:b", when it is one of the standard scales.
bool ParseScale(const std::string& text, double& scale) {
    // The text must be two positive numbers around a colon. On false, scale is left as it was.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    try {
        std::size_t end = 0;
        const double a = std::stod(text.substr(0, colon), &end);
        // stod stops at the first character it cannot use, so end shows whether the whole part was
        // a number: "1x:2" stops at 1 while the colon is at 2, and is refused.
        if (end != colon) return false;
        const double b = std::stod(text.substr(colon + 1), &end);
        // Written as !(a > 0) so that a NaN is refused along with zero and negative numbers.
        if (end != text.size() - colon - 1 || !(a > 0) || !(b > 0)) return false;
        for (double s : StandardScales())
            if (std::fabs(a / b - s) <= 1e-9 * s) {
                // The table's own value is handed back, not the quotient, so "2:4" and "1:2" give
                // the same scale.
                scale = s;
                return true;
            }
    } catch (const std::exception&) {
    }
    // A part that is no number or is out of range makes stod throw, and ends here like a scale
    // that matches none in the table.
    return false;
}

// The side below one is inverted to keep the 1 in front: 0.5 becomes "1:2", 0.4 becomes "1:2.5"
// and 2 becomes "2:1".
std::string ScaleText(double s) {
    std::ostringstream text;
    if (s >= 1)
        text << s << ":1";
    else
        text << "1:" << 1 / s;
    return text.str();
}

std::string ScaleList() {
    std::string list;
    for (double s : StandardScales()) list += (list.empty() ? "" : ", ") + ScaleText(s);
    return list;
}

} // namespace

// Arguments are checked first, then the output is prepared, and only then is the model read, since
// reading and hidden-line removal are the long steps. Each early return before CommitOutput leaves
// the picture uncommitted.
int RunDraw(int argc, char** argv) {
    CLI::App app("Lay the standard projection views of a model (any format velmar reads) on a drawing "
                 "sheet, hidden lines dashed, and draw the sheet into a picture.",
                 "velmar draw");
    std::string in, out, viewList = "front,top,left,iso", format = "A3", log, unit, scaleText;
    int dpi = 150;
    bool demo = false;
    // Both names go into one list because their number depends on --demo: one with it, two
    // without.
    std::vector<std::string> files;
    app.add_flag("--demo", demo, "draw the built-in model");
    app.add_option("MODEL OUT", files,
                   "model file (left out with --demo), and the picture: .pdf, .png, .emf or .wmf")
        ->required();
    app.add_option("--views", viewList,
                   "views, separated by commas: front, rear, top, bottom, left, right, iso");
    app.add_option("--page", format, "the drawing sheet: A4 (portrait), A3 or A2 (landscape); default A3")
        ->check(CLI::IsMember({"A4", "A3", "A2"}));
    app.add_option("--dpi", dpi, "resolution of PNG and PDF pages")->check(CLI::Range(minDpi, maxDpi));
    app.add_option("--scale", scaleText,
                   "a standard scale, such as 1:2, 1:1 or 2:1 (default: the largest at which the views fit "
                   "the sheet)");
    AddLogOption(app, log);
    AddUnitOption(app, unit);
    DescribeCommand(app, "velmar draw --views front,top,iso part.stp part.pdf");
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;
    if (files.size() != (demo ? 1u : 2u)) {
        std::fprintf(stderr, "velmar draw: give MODEL and OUT, or --demo and OUT\n");
        return 2;
    }
    in = demo ? "--demo" : files[0];
    // The last name is the picture in both cases.
    out = files.back();
    const std::string ext = std::filesystem::path(out).extension().string();
    // Compared letter for letter, so ".PDF" is refused.
    if (ext != ".png" && ext != ".pdf" && ext != ".emf" && ext != ".wmf") {
        std::fprintf(stderr, "velmar draw: %s: the picture must end in .pdf, .png, .emf or .wmf\n",
                     out.c_str());
        return 2;
    }
    std::vector<const StandardView*> asked;
    std::stringstream list(viewList);
    for (std::string item; std::getline(list, item, ',');) {
        const StandardView* known = FindStandardView(item);
        if (!known) {
            std::fprintf(stderr,
                         "velmar draw: unknown view '%s' (front, rear, top, bottom, left, right, iso)\n",
                         item.c_str());
            return 2;
        }
        // Compared by pointer, as FindStandardView hands out the entry for a name; the order asked
        // for is kept in the list.
        if (std::find(asked.begin(), asked.end(), known) != asked.end()) {
            std::fprintf(stderr, "velmar draw: the %s view is asked for twice\n", item.c_str());
            return 2;
        }
        asked.push_back(known);
    }
    // An empty --views text gives the loop no item at all, so it has to be caught here.
    if (asked.empty()) {
        std::fprintf(stderr, "velmar draw: --views names no view\n");
        return 2;
    }
    // Sheet sizes in mm. The last arm is A2, as the check on --page lets only the three names
    // through.
    const double width = format == "A4" ? 210 : format == "A3" ? 420 : 594;
    const double height = format == "A4" ? 297 : format == "A3" ? 297 : 420;
    if (!CheckPictureSize("draw", out, width, height, dpi)) return exitUsage;
    // Zero stands for no scale given; ParseScale accepts only scales above zero, so the two cannot
    // be confused.
    double givenScale = 0;
    if (!scaleText.empty() && !ParseScale(scaleText, givenScale)) {
        std::fprintf(stderr, "velmar draw: --scale %s: give a standard scale such as 1:2, 1:1 or 2:1 (%s)\n",
                     scaleText.c_str(), ScaleList().c_str());
        return 2;
    }

    if (!demo && !FindReader("draw", in)) return exitUsage;
    // An output that cannot be written is told before the model is read and its views are made.
    const std::unique_ptr<SafeOutput> output = PrepareOutput("draw", out);
    if (!output) return exitFailed;

    IConvertor3D* converter = LoadConverter();
    if (!converter) return exitFailed;
    Model model;
    FileLooks looks;
    const LoadResult loaded = LoadModel(*converter, in, model, "draw", log, unit, &looks);
    // A missing reader counts as a usage error, a failed read as a failed run. Any other result
    // goes on to the drawing, and the last line decides whether it was a full success.
    if (loaded == LoadResult::noReader) return exitUsage;
    if (loaded == LoadResult::failed) return exitFailed;
    // What the file holds that did not come in is told, and drawn without, as convert writes without it.
    const bool geometryLeftOut = !demo && TellNotRead("draw", in, looks.contents, model);
    // An invalid solid is drawn all the same, and the run fails.
    const SolidsChecked checked = CheckSolids(model, in, "draw", "it is drawn all the same");
    // Only a cancelled check stops here; invalid solids are remembered in checked for the exit
    // status.
    if (checked == SolidsChecked::cancelled) {
        std::fprintf(stderr, "velmar draw: cancelled; %s is not written\n", out.c_str());
        return exitFailed;
    }
    // The drawing's texts are the system's: the model's name enters them once, in its code page.
    const std::string name = demo ? "demo" : ModelName(in);
    if (!demo && !velmar::platform::KeptInCp1251(std::filesystem::path(in).stem().string()))
        std::fprintf(stderr,
                     "velmar draw: warning: the title block names the model \"%s\": code page 1251, the "
                     "drawing's, has no form for some letters of %s\n",
                     velmar::platform::Cp1251ToUtf8(name).c_str(), std::filesystem::path(in).stem().c_str());
    TerminalProgress progress;
    std::vector<View> views;
    const bool made = MakeViews(model, name, asked, "draw", in, &progress, views);
    // Asked before made, so that a cancelled run is reported as cancelled whatever MakeViews
    // answered.
    if (progress.IsCancelled()) {
        std::fprintf(stderr, "velmar draw: cancelled; %s is not written\n", out.c_str());
        return exitFailed;
    }
    if (!made) return exitFailed;
    // Any view of a solid shows some of its edges: a view without a line lost them in the hidden-line
    // removal, and a drawing without them would be wrong.
    const std::string lost = EmptyViews(views);
    if (!lost.empty()) {
        std::fprintf(stderr,
                     "velmar draw: %s: hidden-line removal gave no line of the model in the %s view%s; %s is not "
                     "written\n",
                     in.c_str(), lost.c_str(), lost.find(" and ") == std::string::npos ? "" : "s", out.c_str());
        return exitFailed;
    }

    GrDocument drawing;
    drawing.name = name;
    drawing.AddSheet(width, height, format);
    // The field inside the frame, above the title block.
    const MbRect field(25, 65, width - 10, height - 10);
    const SheetLayout layout(views, field);
    // A scale from the user is taken as it is, even if smaller than the largest that fits; whether
    // it fits is tested next.
    const double scale = givenScale > 0 ? givenScale : layout.LargestScale();
    // Views off the sheet or over its title block make no drawing.
    if (!layout.Fits(scale)) {
        // LargestScale is tested as well, because its answer need not fit. When the user gave no
        // scale it is the very scale that has just failed, and the message then says that no
        // standard scale fits.
        const bool another = layout.Fits(layout.LargestScale());
        std::fprintf(stderr,
                     "velmar draw: at %s the views do not fit the %s sheet: they would run off it or over its "
                     "title block; %s; %s is not written\n",
                     ScaleText(scale).c_str(), format.c_str(),
                     another ? ("the largest scale that fits is " + ScaleText(layout.LargestScale())).c_str()
                             : "no standard scale fits",
                     out.c_str());
        return exitFailed;
    }
    layout.Draw(views, scale, drawing.objects);
    GrObject title;
    title.kind = GrObject::Text;
    title.pen = 2; // the pen of texts
    title.height = 7;
    title.text = name + "   Scale " + ScaleText(scale);
    // Placed from the right edge, so it moves with the sheet's width: x is 240 on A3 and 30 on A4.
    title.p1 = MbCartPoint(width - 180, 30);
    drawing.objects.push_back(title);

    // Sheet 0 is the only one added above. The picture goes to the output's own path, and reaches
    // the user's name only through CommitOutput.
    if (!RenderDocumentSheet(drawing, 0, output->Path(), dpi)) {
        std::fprintf(stderr, "velmar draw: %s: not written\n", out.c_str());
        return exitFailed;
    }
    if (!CommitOutput("draw", *output)) return exitFailed;
    std::printf("%s: %zu view%s at scale %s on %s\n", out.c_str(), views.size(), views.size() == 1 ? "" : "s",
                ScaleText(scale).c_str(), format.c_str());
    // The picture is kept in any case by now; the status still reports failure if the model came
    // in only partly or a solid was not valid.
    return loaded == LoadResult::loaded && checked == SolidsChecked::valid && !geometryLeftOut ? exitSuccess
                                                                                               : exitFailed;
}
