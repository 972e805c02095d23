#pragma once

// The output side of one IGES file in the fixed 80-column form: Start and Global sections at the
// beginning, each entity's Directory Entry pair as soon as the entity is complete, its Parameter
// Data lines kept until the end, then the Terminate line. A sorted table of the current lump's
// entities lets equal entities be written once.

#include "shared/containers/PArray.h"

#include <ctime>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

class BasicIGES;

// The entity use, subordinate and hierarchy groups of a Directory Entry status in its low byte.
constexpr unsigned short DirectoryStatus(int blank, int subordinate, int use, int hierarchy) {
    return static_cast<unsigned short>(blank | subordinate << 1 | use << 3 | hierarchy << 6);
}

struct IGESDirectoryEntry {
    int type = 0;
    int parameterData = 0;
    int structure = 0;
    int lineFont = 0;
    int level = 0;
    int view = 0;
    int matrix = 0;
    int labelDisplay = 0;
    unsigned short status = 0;
    int sequence = 0;
    int lineWeight = 0;
    int colour = 0;
    int parameterLines = 0;
    int form = 0;
    char label[9] = "        ";
    int subscript = 0;
};

// An eight-column field: the letter (or a blank) and the number right-justified in seven columns.
// false, and nothing appended, for a number of more than seven characters.
bool FormatIGESField(long number, char letter, std::string& out);

// The clock of the Global section: the time of generation and the time a file was last changed
// (false when the file cannot be asked). Replaceable so that files can be compared byte for byte.
struct IGESClock {
    std::function<std::tm()> now;
    std::function<bool(const std::string& path, std::tm& changed)> fileTime;
    static IGESClock System();
};

class IGESData {
public:
    // An entity writer: the entity's Directory number, 0 for an entity of another type, -1 for
    // data it refuses.
    using Writer = int (IGESData::*)(BasicIGES* entity);

    explicit IGESData(std::ostream& stream, IGESClock clock = IGESClock::System());
    ~IGESData();
    IGESData(const IGESData&) = delete;
    IGESData& operator=(const IGESData&) = delete;

    // The next Global sequence number, or -1 when the stream has failed.
    int WriteStartAndGlobal(const std::string& fileName, double maxCoordinate, const std::string& author);
    void ResetEntities();
    // -1 for no entity, 0 when the table took it, or the Directory number of an equal entity
    // already there (the argument is then deleted).
    int AddEntity(BasicIGES* entity);
    // Writes the entity outside the table; it stays the caller's.
    int WriteEntity(Writer writer, BasicIGES* entity) { return entity ? (this->*writer)(entity) : 0; }
    // Writes the entity once per lump: the Directory number of an equal entity already written,
    // else the writer's result. An entity the writer refuses leaves the table and is deleted.
    int WriteUnique(Writer writer, BasicIGES* entity);
    // The colour field for a colour entity (which the call takes over): 1-8 for the standard
    // colours, the negated Directory number of a 314 otherwise, 0 for anything else.
    int ColorNumber(BasicIGES* colour);

    void BeginEntity(const BasicIGES& entity);
    void PutInteger(long value);
    void PutReal(double value);
    void PutPair(double a, double b);
    void PutPoint(double x, double y, double z);
    void PutString(const std::string& text, bool split);
    int EndEntity(BasicIGES& entity);
    int EndCurveEntity(BasicIGES& entity);

    // Writes the kept Parameter Data and the Terminate line; false when the stream failed or a
    // number did not fit its field anywhere in the file.
    bool WriteTerminate();
    // A number did not fit its eight-column field: the file is not valid.
    bool FieldOverflow() const { return overflow_; }

    // Writers of the file model's own types (124, 110, 100, 126, 314).
    int WriteMatrix(BasicIGES* entity);
    int WriteLineSeg(BasicIGES* entity);
    int WriteArcOrCircle(BasicIGES* entity);
    int WriteRationalBSplineCurve(BasicIGES* entity);
    int WriteColor(BasicIGES* entity);
    // Curves and surfaces (102, 120, 122, 128, 142, 144).
    int WriteCompositeCurve(BasicIGES* entity);
    int WriteSurfaceOfRevolution(BasicIGES* entity);
    int WriteTabCylinder(BasicIGES* entity);
    int WriteRationalBSplineSurface(BasicIGES* entity);
    int WriteCurveOnSurface(BasicIGES* entity);
    int WriteTrimmedSurface(BasicIGES* entity);
    // B-rep and subfigures (186, 308, 408, 502, 504, 508, 510, 514).
    int WriteManifoldSolid(BasicIGES* entity);
    int WriteSubfigureDef(BasicIGES* entity);
    int WriteSubfigureInstance(BasicIGES* entity);
    int WriteVertexList(BasicIGES* entity);
    int WriteEdgeList(BasicIGES* entity);
    int WriteLoop(BasicIGES* entity);
    int WriteFace(BasicIGES* entity);
    int WriteShell(BasicIGES* entity);

private:
    bool StreamFailed() const { return stream_.bad() || stream_.fail(); }
    void Field(long number, char letter, std::string& out);
    void PutStartGlobal(std::string text, int& counter, char letter, bool split, bool pad);
    void PutParameter(std::string_view text, bool split, bool flush);
    void FinishParameterLine();
    void EndParameters();
    void FillTemplate(const BasicIGES& entity);
    int EndWith(BasicIGES& entity);
    void WriteDirectoryEntry();
    void WriteLine(std::string& line);
    void PutReals(const SArray<double>& values);
    void PutIntegers(const SArray<int>& values);

    std::ostream& stream_;
    IGESClock clock_;
    IGESDirectoryEntry entry_;
    std::string parameterDelimiter_ = ",";
    std::string recordDelimiter_ = ";";
    std::string line_;
    std::string token_;
    int parameterLines_ = 0;
    int directoryCounter_ = 0; // Start lines first, then Directory lines
    int parameterCounter_ = 0;
    int globalCounter_ = 0;
    int firstParameterLine_ = 0;
    bool overflow_ = false;
    SPArray<BasicIGES> entities_;
    PArray<std::string> parameterData_; // finished Parameter Data lines, already converted
};

// The handle through which the writer reaches the file model.
class IWIGES {
public:
    explicit IWIGES(std::ostream& stream, IGESClock clock = IGESClock::System())
        : data(new IGESData(stream, std::move(clock))) {}
    ~IWIGES() { delete data; }
    IWIGES(const IWIGES&) = delete;
    IWIGES& operator=(const IWIGES&) = delete;

    IGESData* data;
};
