#pragma once

// What the host's model commands share: the converter object from libsolidport, the table of
// exchange formats, the placed solids (lumps) of a model and their triangulation.

#include "hostapi/kernel/MbGrid.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/model/HostModel.h"
#include "shared/containers/SArray.h"
#include "solidport/frame/ExchangeFileFacts.h"
#include "solidport/frame/IConvertor3D.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

// The lumps of one model; each holds a reference on its solid, given back on destruction. A model
// read with its assembly structure keeps that too, the lumps being its occurrences laid out.
class Model {
public:
    Model() : lumps(0, 1) {}
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    void Add(MbSolid* solid, const MbMatrix3D& placement);
    void Clear();
    std::size_t DistinctSolids() const;

    SArray<MbLump> lumps;
    // Null when the reader gave no structure.
    std::unique_ptr<HostModel> structure;
};

// The built-in model: the kernel's primitives placed as several lumps, one solid placed twice.
void BuildDemoModel(Model& model);

// The host's converter object from libsolidport, or null after a message.
IConvertor3D* LoadConverter();

// How a model is written: STL as text (else binary) and meshed within a deflection (mm) and an
// angle (degrees), 0 for the defaults by the model's size; IGES as manifold solid B-rep (else
// trimmed surfaces) and with subfigures for solids placed by several lumps. source: the file the
// model came from, which messages about its bodies name (the writer sees only its temporary output).
struct WriteOptions {
    std::string source;
    // The path the file is moved to once written, which a file may name inside; empty: where it
    // is written.
    std::string target;
    bool text = false;
    double deflection = 0;
    double angle = 0;
    bool brep = false;
    bool subfigures = false;
};

// One format row of the host: how a file of it is read and written through the converter object.
struct ExchangeFormat {
    const char* name;
    const char* extensions; // blank-separated, lower case
    // Null when the format is not read or not written by the converter object.
    bool (*read)(IConvertor3D& converter, const std::string& path, Model& model,
                 IProgressIndicator* progress);
    // bodies: how many of the model's bodies the file holds.
    bool (*write)(IConvertor3D& converter, const std::string& path, Model& model,
                  IProgressIndicator* progress, const WriteOptions& options, std::uint32_t& bodies);
    // What the reader needs at the start of a file, told when it refuses one without a log line;
    // null where the reader always logs why.
    const char* start;
};

// STEP import into the host's model structure, also laid out as placed solids.
bool ReadSTEP(IConvertor3D& converter, const std::string& path, Model& model, IProgressIndicator* progress);
// STEP export through the host's model structure: the one the model was read with, or one made
// of its lumps (a part per distinct solid, an occurrence per lump).
bool WriteSTEP(IConvertor3D& converter, const std::string& path, Model& model, IProgressIndicator* progress,
               const WriteOptions& options, std::uint32_t& bodies);

// The name of the model in a file, as the system's texts are: the file's name without its folder
// and extension, turned once from the file system's UTF-8 into code page 1251 ('?' for a letter
// the code page lacks).
std::string ModelName(const std::string& path);

// The format of a file by its extension, or null.
const ExchangeFormat* FindFormat(const std::string& path);
// The format a model file is read in, by its extension; null after telling the user that none is
// read from such a file.
const ExchangeFormat* FindReader(const char* command, const std::string& path);
const std::vector<ExchangeFormat>& ExchangeFormats();

// The STL meshing defaults: the deflection a thousandth of the model's diagonal (its edges'
// extent), the angle 15 degrees.
double DefaultDeflection(const Model& model);
constexpr double defaultAngle = 15;

// Triangulates every lump's solid, placed by the lump, into one grid per lump; a solid that does
// not triangulate gets no grid and its lump's index goes into failed. False when cancelled.
bool TriangulateModel(const Model& model, double deflection, double angle, IProgressIndicator* progress,
                      std::vector<std::unique_ptr<MbGrid>>& grids, std::vector<std::uint32_t>& failed);

// Volume, area and validity of a body through the kernel: a solid is valid when it passes the
// B-rep check, its shell is closed and its volume is positive; a surface model (a body whose shell
// is open, as the readers give surface models and the writers write them) when it passes the
// B-rep check. reason says why not.
struct SolidReport {
    std::size_t faces = 0, edges = 0;
    bool surface = false;
    bool valid = false;
    std::string reason;
    double volume = 0, area = 0;
};
// The kind of body a report is of, in the words of the messages: "solid" or "surface model".
const char* BodyKind(const SolidReport& report);
// What InspectSolid measures beside the check: only which way the shell points, for a command that
// asks only whether the body is valid (told by its faces, the volume left 0, or else by a volume of
// a rule enough for its sign); the exact volume; the exact volume and area.
// A surface model is measured by its area, and not at all for a command that asks only whether
// it is valid.
enum class Measure { sign, volume, volumeAndArea };
SolidReport InspectSolid(const MbSolid& solid, Measure measure);

// Checks each distinct solid of a model once, however often it is placed, a bar moving solid by
// solid; each invalid one is told as "velmar COMMAND: warning: IN: body N is not a valid solid:
// REASON; " ("a valid surface model" for an open one) and then what the command does with it.
enum class SolidsChecked { valid, invalid, cancelled };
SolidsChecked CheckSolids(const Model& model, const std::string& in, const char* command, const char* then);

// The --unit option of the commands that read models: the length unit of a file that states none,
// one of mm, cm, m and in; empty when not given.
void AddUnitOption(CLI::App& app, std::string& unit);

// What reading a model gave.
enum class LoadResult {
    loaded,   // every solid came in
    partial,  // the reader reported problems but solids came in: the command still shows or writes them
    failed,   // nothing to go on with; the user has been told why
    noReader, // the file's extension names no format that is read: the command line is at fault
};
// What a model file says of itself and what it holds of the kinds its reader leaves out or takes
// only as bodies, from one look at it.
struct FileLooks {
    ExchangeFileFacts facts;
    std::vector<ExchangeFileContent> contents;
};
// Reads IN into the model ("--demo": the built-in model), telling the user of failures and of
// the conversion log, kept where log says (see ConversionLog). A model without a solid fails.
// Lengths come in as millimetres: those of a file that states no unit are taken in unit (see
// AddUnitOption; millimetres where empty, with a warning). A model under 0.1 mm or over 100 m
// across is warned of. looks, where given, gets what the file says of itself and holds.
LoadResult LoadModel(IConvertor3D& converter, const std::string& in, Model& model, const char* command,
                     const std::string& log = std::string(), const std::string& unit = std::string(),
                     FileLooks* looks = nullptr);

// The extent of the placed solids: their edges sampled along their curves and their faces without
// loops (a whole sphere or torus) over their surfaces. False when there is nothing to measure.
bool ModelBox(const Model& model, MbCartPoint3D& low, MbCartPoint3D& high);
