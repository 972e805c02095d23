#pragma once

#include "hostapi/kernel/MbCartPoint3D.h"
#include "solidport/frame/GConverter.h"
#include "solidport/sat/ACISConverter.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ParaSolidBase;
class ParaSolidHeaderVersion;
class XtNodeLayout;

// A pair of reals of a node (low, high); both null when the file gives a single "?".
struct XtInterval {
    double low = 0.0;
    double high = 0.0;
};

// The nine reals of a rotation in file order: column after column of the 3x3 part.
using XtRotation = std::array<double, 9>;

// Converter of Parasolid transmit text files. Besides the driver steps it holds the text layer of
// the format: an 80-column line writer, a blank-terminated token reader, the primitives that read
// and write one field value, and the registry that finds a node read from the file by its index.
// Lengths are metres in the file and millimetres in the kernel.
class ParaSolidConverter : public GConverter {
public:
    static constexpr int lineLength = 80;
    static constexpr double nullReal = -31415800000000.0;
    static constexpr double exportFactor = 0.001;
    static constexpr double importFactor = 1000.0;

    ParaSolidConverter(SArray<MbLump>& lumps, FileStream& data, FileStream& log, IProgressIndicator* progress);
    ~ParaSolidConverter() override;

    std::int32_t GetCount() override;
    std::int32_t MapIndex(std::int32_t number) override;
    std::string GetCaption(bool writing) override;
    void CollectObjects() override;
    void WriteHeader() override;
    void BeginRecord() override;
    void EndRecord() override;
    void WriteTrailer() override;
    bool ReadHeader() override;
    bool ReadRecords() override;

    // The schema number of the version record: it decides which fields a node has.
    std::int32_t Schema() const;
    const ParaSolidHeaderVersion* Version() const { return version.get(); }
    // Makes the converter write or read nodes of a schema without a header (tests, tools).
    void SetVersion(std::int32_t versionNumber, std::int32_t schema, std::int32_t userFieldSize = 0);

    // Output. Every value is formatted into the buffer and flushed under the 80-column rule.
    void FlushLine();
    void WriteText(const char* text);
    void WriteKeyValue(const char* key, const char* value);
    void WriteInteger(std::int64_t value);
    void WriteByte(std::uint8_t value) { WriteInteger(value); }
    void WriteLogical(bool value);
    void WriteChar(char value);
    void WriteReal(double value);
    void WriteInterval(const XtInterval& value);
    void WriteVector(const MbVector3D& value);
    void WriteRotation(const XtRotation& value);
    // The text WriteReal gives for a value, without its blank ("?" for the null real).
    static std::string RealText(double value);

    // Input. A read that fails leaves its target unchanged and puts the data stream into its fail
    // state, after which every read does nothing and the node loop stops.
    void SkipLineBreaks();
    bool ReadToken(bool startWithPending);
    void ReadInteger(std::int32_t& value);
    void ReadByte(std::uint8_t& value);
    void ReadLogical(bool& value);
    void ReadChar(char& value);
    void ReadReal(double& value);
    void ReadInterval(XtInterval& value);
    void ReadVector(MbVector3D& value);
    void ReadRotation(XtRotation& value);
    // Fails the stream unless count elements of at least minChars characters each can still
    // follow in the file; checked before an array of that many elements is allocated.
    bool FitsInFile(std::int64_t count, int minChars);
    void Fail();
    bool Good() const;

    // The file's own layout of a node type, when it describes one that differs from its base
    // schema; null otherwise.
    const XtNodeLayout* Layout(std::int32_t code) const;

    // Registry of the nodes read: false (and log line 1503) for an index already taken.
    bool AddNode(ParaSolidBase* node);
    // The node of an index when it answers the expected type (1006 any surface, 1008 any curve).
    ParaSolidBase* FindNode(std::int32_t index, std::int32_t type);

    // A line of the conversion log from the string table, formatted with its values; none after a
    // cancel.
    void Log(unsigned textId, std::int32_t value = 0, std::int32_t second = 0);
    // The schema the file's header names to the user (its "SCH" key), else that of the modeller
    // that wrote a file of a schema of its own, else the schema of the version record.
    std::int32_t ShownSchema(const ParaSolidHeaderVersion& read) const;

    // What the header said, for tools: its text lines before the end line (at most
    // maxHeaderLines), the format letter's kind and the creation text.
    static constexpr std::size_t maxHeaderLines = 200;
    std::vector<std::string> headerLines;
    std::int32_t formatKind = 0;
    std::string creationText;

    char pending;
    // One token read or one value written; a value split at column 80 takes one more character.
    char buffer[lineLength + 2];
    std::int32_t bufferLength;
    std::int32_t nextBreak;

private:
    bool ReadLine(std::string& line);
    bool GetChar(char& c);

    std::unique_ptr<ParaSolidHeaderVersion> version;
    // Files with a schema of their own describe each node type where it first appears: the
    // descriptions read so far, by type code.
    std::map<std::int32_t, std::unique_ptr<XtNodeLayout>> layouts;
    // Bytes of the data file, the bound of every count read from it.
    std::int64_t fileSize;
};
