#pragma once

// STEP files that Open CASCADE writes, edited record by record into the same part written another
// way, and the judge of a reading of them: Open CASCADE's solids, each valid, with its volume, area
// and centroid where it places it.

#include "hostapi/kernel/NurbsForms.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/kernel/occt/OcctShape.h"
#include "tests/solidport/step_model/StepImport.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The data section of a STEP file as its records, for the hand-made variants: number → text after
// "=", edited and written back in the same header.
class StepRecords {
public:
    explicit StepRecords(const std::string& text) {
        const std::size_t data = text.find("DATA;");
        const std::size_t end = text.rfind("ENDSEC;");
        head = text.substr(0, data + 5);
        tail = text.substr(end);
        std::string record;
        bool quoted = false;
        for (std::size_t i = data + 5; i < end; ++i) {
            const char c = text[i];
            if (c == '\'') quoted = !quoted;
            if (!quoted && (c == '\n' || c == '\r')) continue;
            if (!quoted && c == ';') {
                const std::size_t at = record.find('#'), eq = record.find('=');
                if (at != std::string::npos && eq != std::string::npos)
                    records[std::stoi(record.substr(at + 1))] = Trim(record.substr(eq + 1));
                record.clear();
            } else {
                record += c;
            }
        }
        top = records.empty() ? 0 : records.rbegin()->first;
    }

    std::string Text() const {
        std::string out = head + "\n";
        for (const auto& [number, body] : records) out += "#" + std::to_string(number) + "=" + body + ";\n";
        return out + tail;
    }

    int Add(const std::string& body) {
        records[++top] = body;
        return top;
    }

    // A simple record's keyword and its top-level arguments.
    static std::pair<std::string, std::vector<std::string>> Split(const std::string& body) {
        const std::size_t open = body.find('(');
        std::vector<std::string> args(1);
        int depth = 0;
        bool quoted = false;
        for (std::size_t i = open + 1; i + 1 < body.size(); ++i) {
            const char c = body[i];
            if (c == '\'') quoted = !quoted;
            if (!quoted && c == '(') ++depth;
            if (!quoted && c == ')') --depth;
            if (!quoted && depth == 0 && c == ',') {
                args.emplace_back();
                continue;
            }
            args.back() += c;
        }
        return {Trim(body.substr(0, open)), args};
    }
    static std::string Join(const std::string& keyword, const std::vector<std::string>& args) {
        std::string out = keyword + "(";
        for (std::size_t i = 0; i < args.size(); ++i) out += (i ? "," : "") + args[i];
        return out + ")";
    }
    static std::string Trim(const std::string& s) {
        const std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    }
    static int Ref(const std::string& arg) { return std::stoi(Trim(arg).substr(1)); }
    static std::vector<std::string> List(const std::string& arg) {
        const std::string inner = Trim(arg).substr(1, Trim(arg).size() - 2);
        return Split("L(" + inner + ")").second;
    }
    static std::string Flip(const std::string& flag) { return Trim(flag) == ".T." ? ".F." : ".T."; }
    static std::string Real(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17G", value);
        std::string real = text;
        // STEP writes a real with its point: 1.E-05, 2.
        if (real.find('.') == std::string::npos) real.insert(std::min(real.find('E'), real.size()), ".");
        return real;
    }

    // A list attribute with its entries in the opposite order.
    static std::string Reversed(const std::string& arg) {
        const std::vector<std::string> entries = List(arg);
        std::string list = "(";
        for (std::size_t i = entries.size(); i-- > 0;)
            list += (i + 1 < entries.size() ? "," : "") + entries[i];
        return list + ")";
    }

    // Changes the arguments of every simple record of the keyword.
    template <class Change> void Edit(const std::string& keyword, Change change) {
        for (int number : Of(keyword)) {
            auto [name, args] = Split(records[number]);
            change(args);
            records[number] = Join(name, args);
        }
    }

    // The numbers of the simple records of the keyword.
    std::vector<int> Of(const std::string& keyword) const {
        std::vector<int> out;
        for (const auto& [number, body] : records)
            if (body.compare(0, keyword.size() + 1, keyword + "(") == 0) out.push_back(number);
        return out;
    }

    std::string head, tail;
    std::map<int, std::string> records;
    int top = 0;
};

using Settings = std::vector<std::pair<const char*, const char*>>;

// The text of the shape as Open CASCADE's STEP writer writes it in the settings given; empty when
// it cannot.
inline std::string OcctStepText(const TopoDS_Shape& shape, const Settings& settings) {
    std::vector<std::pair<std::string, std::string>> previous;
    for (const auto& [key, value] : settings) {
        previous.emplace_back(key, Interface_Static::CVal(key));
        EXPECT_TRUE(Interface_Static::SetCVal(key, value)) << key;
    }
    const std::filesystem::path written =
        std::filesystem::temp_directory_path() / ("velmar_variant_" + std::to_string(getpid()) + ".stp");
    STEPControl_Writer writer;
    const bool ok = writer.Transfer(shape, STEPControl_AsIs) == IFSelect_RetDone &&
                    writer.Write(written.c_str()) == IFSelect_RetDone;
    for (const auto& [key, value] : previous) Interface_Static::SetCVal(key.c_str(), value.c_str());
    const std::string text = ok ? FileText(written.string()) : std::string();
    std::filesystem::remove(written);
    return text;
}

// What a reader made of a file: each solid where it placed it.
struct Placed {
    double volume = 0.0, area = 0.0;
    gp_Pnt centroid;
};

inline Placed Measure(const TopoDS_Shape& solid) {
    GProp_GProps volume, area;
    BRepGProp::VolumeProperties(solid, volume, 1.0e-9, Standard_True);
    BRepGProp::SurfaceProperties(solid, area, 1.0e-9, Standard_True);
    return {std::abs(volume.Mass()), area.Mass(), volume.CentreOfMass()};
}

// Open CASCADE's solids of a file; false when it cannot read the file.
inline bool OcctSolids(const std::string& path, std::vector<Placed>& solids) {
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return false;
    reader.TransferRoots();
    for (TopExp_Explorer it(reader.OneShape(), TopAbs_SOLID); it.More(); it.Next())
        solids.push_back(Measure(it.Current()));
    return true;
}

// Our reading gives the solids given, each valid and not inside out, in any order. Surface models
// (open bodies) it reads besides are no solids.
inline void ExpectSameSolids(const std::vector<Placed>& theirs, const StepImport& import) {
    std::uint32_t solids = 0;
    for (std::uint32_t i = 0; i < import.lumps.count; ++i) solids += !IsOpenBody(*import.lumps[i].solid);
    EXPECT_EQ(import.ok, !theirs.empty() || solids < import.lumps.count) << import.LogText();
    ASSERT_EQ(solids, theirs.size()) << import.LogText();
    std::vector<bool> taken(theirs.size(), false);
    for (std::uint32_t i = 0; i < import.lumps.count; ++i) {
        const MbSolid& solid = *import.lumps[i].solid;
        if (IsOpenBody(solid)) continue;
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << "solid " << i << ": " << reason;
        EXPECT_FALSE(OcctBridge::IsInsideOut(solid)) << "solid " << i;
        OcctBridge::OcctSolid converted;
        ASSERT_TRUE(OcctBridge::MakeSolid(solid, converted, reason)) << reason;
        const MbMatrix3D& m = import.lumps[i].placement;
        gp_Trsf place;
        place.SetValues(m.El(0, 0), m.El(1, 0), m.El(2, 0), m.El(3, 0), m.El(0, 1), m.El(1, 1), m.El(2, 1),
                        m.El(3, 1), m.El(0, 2), m.El(1, 2), m.El(2, 2), m.El(3, 2));
        const Placed ours = Measure(converted.solid.Moved(TopLoc_Location(place)));
        std::size_t j = 0;
        const double size = std::cbrt(ours.volume);
        while (j < theirs.size() &&
               (taken[j] || std::abs(theirs[j].volume - ours.volume) > 1e-6 * theirs[j].volume ||
                std::abs(theirs[j].area - ours.area) > 1e-6 * theirs[j].area ||
                theirs[j].centroid.Distance(ours.centroid) > 1e-6 * size))
            ++j;
        if (j < theirs.size()) {
            taken[j] = true;
            continue;
        }
        std::string known;
        for (const Placed& p : theirs)
            known += " (" + std::to_string(p.volume) + ", " + std::to_string(p.area) + ", " +
                     std::to_string(p.centroid.X()) + " " + std::to_string(p.centroid.Y()) + " " +
                     std::to_string(p.centroid.Z()) + ")";
        ADD_FAILURE() << "solid " << i << " of volume " << ours.volume << ", area " << ours.area << " at "
                      << ours.centroid.X() << " " << ours.centroid.Y() << " " << ours.centroid.Z()
                      << " is none of Open CASCADE's:" << known;
    }
}

// Our reading gives one solid, valid, of the volume given in closed form: to within what a surface
// fitted within the kernel's tolerance may add or take away over the solid's area.
inline void ExpectVolume(double volume, const StepImport& import) {
    ASSERT_EQ(import.lumps.count, 1u) << import.LogText();
    const MbSolid& solid = *import.lumps[0].solid;
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
    OcctBridge::OcctSolid converted;
    ASSERT_TRUE(OcctBridge::MakeSolid(solid, converted, reason)) << reason;
    const Placed ours = Measure(converted.solid);
    EXPECT_FALSE(OcctBridge::IsInsideOut(solid));
    EXPECT_NEAR(ours.volume, volume, ours.area * kNurbsApproximationTolerance);
}

// A test over Open CASCADE's STEP files, with its messages kept off the terminal.
template <class Param> class OcctStepFilesTest : public testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        STEPControl_Controller::Init(); // the writer's settings exist from here on
    }
};
