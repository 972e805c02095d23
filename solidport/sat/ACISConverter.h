#pragma once

#include "hostapi/kernel/FaceParameterCurves.h"
#include "hostapi/kernel/MbCartPoint3D.h"
#include "solidport/frame/GConverter.h"
#include "solidport/sat/ACISSubRecord.h"
#include "solidport/sat/ACISWords.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ACISBodyWalk;
class ILengthScaleSource;

// Converter of SAT text files (the save format of the ACIS modeller). Writes version 200, reads
// every version up to 600, and reads the further parts of a multi-part file through nested
// converters that share its streams and token reader. It also offers the token and field
// primitives through which the SAT records read and write themselves.
class ACISConverter : public GConverter {
public:
    // The version export writes.
    static constexpr std::int32_t writeVersion = 200;
    // The last version import accepts.
    static constexpr std::int32_t maxReadVersion = 600;
    // Longest token; longer runs of characters are read as several tokens.
    static constexpr std::size_t maxTokenLength = 100;

    ACISConverter(SArray<MbLump>& lumps, FileStream& data, FileStream& log, IProgressIndicator* progress,
                  ILengthScaleSource* scaleSource);
    // Converter of the next part of a multi-part file.
    explicit ACISConverter(ACISConverter& parent);
    ~ACISConverter() override;

    std::string GetCaption(bool writing) override;
    std::int32_t OpenOutput() override;
    void CollectObjects() override;
    void WriteHeader() override;
    void BeginRecord() override;
    void EndRecord() override;
    void WriteTrailer() override;
    bool ReadHeader() override;
    bool ReadRecords() override;
    // A look at the records of the file's first part for a person: the records of each keyword.
    // False where they do not read to the part's end.
    bool CountRecords(std::map<std::string, std::uint32_t>& counts);
    bool WritesWhileWalking() override;
    std::int32_t FinishedRecords() override;
    // Several bodies are walked one by one where that writes the same file (ACISBodyWalk).
    bool WalkRecords(bool early, std::int32_t& written) override;
    // Export: the coedge at the index made its edge, and the coedge that names it as partner is
    // not made yet; the records from it on wait to be written.
    void AwaitPartner(std::int32_t coedge, bool waiting);

    // Stores a record just read (or null for one that is not read). With an index it goes to
    // the current index; a taken index is a structure error.
    void AddRecord(PseudoObj* record, bool hadIndex);

    // Reading primitives. Malformed input puts the data stream into the failed state; the record
    // loop then stops and logs.
    void ReadToken();
    std::string_view Token() const { return {tokenBuffer, tokenLength}; }
    // The token is exactly the word.
    bool TokenIs(ACISWord word) const { return Token() == WordText(word); }
    std::int32_t ReadInteger();
    double ReadReal();
    // The token is the keyword, or ends in "-" and the keyword; then the token is cut to the
    // part before that "-", so that a prefixed keyword can be matched again (plane-surface).
    bool IsKeyword(std::string_view keyword);
    bool IsKeyword(ACISWord word) { return IsKeyword(WordText(word)); }
    // A count and that many characters; an empty text for a count of 0 or less.
    void ReadCountedString(std::string& text, std::int32_t& count);
    void SkipCountedString();
    std::int32_t ReadPointer();
    void ReadInterval(double& low, double& high, std::uint8_t& lowBounded, std::uint8_t& highBounded);
    // True when a sub-record follows inline (its first word in the token), false for a
    // reference to an earlier one, whose number is given.
    bool ReadSubRecordRef(std::int32_t& number);
    // Ends a sub-record: remembers the record under its number and skips to its closing brace.
    void SkipSubRecord(std::int32_t number, PseudoObj* record);
    // The sub-record remembered under a number, or null.
    PseudoObj* FindSubRecord(std::int32_t number);
    // What a record keeps of a sub-record it has read (inline, the record read) or referred to.
    ACISSubRecord HeldSubRecord(bool inlined, std::int32_t number, PseudoObj* record);

    // A sense field: before wordVersion an integer (0 forward), from it one of two words; another
    // word fails the stream. True for forward.
    bool ReadSense(std::int32_t wordVersion, ACISWord forwardWord = ACISWord::forward,
                   ACISWord reversedWord = ACISWord::reversed);
    MbCartPoint3D ReadPoint();
    MbVector3D ReadVector();

    // Writing primitives; each field is followed by one blank.
    void WritePointer(std::int32_t index);
    void WriteInteger(std::int64_t value);
    void WriteReal(double value);
    void WriteWord(ACISWord word);
    void WritePoint(const MbCartPoint3D& point);
    void WriteVector(const MbVector3D& vector);
    // A unit direction: kept as it stands when it is unit to the written digits, so that a
    // direction read back is written again unchanged; scaled to unit length otherwise.
    void WriteDirection(const MbVector3D& direction);
    // "no_" and the word.
    void WriteNegatedWord(ACISWord word);
    void WriteSubRecordRef(BinaryObj::Key key, PseudoObj* record);
    // A sub-record held by a record read from a file, keyed by the record it names: the first
    // holder written puts it inline, later ones refer to it by the number this file gives it.
    // One that names no record is written as a reference to none.
    void WriteSubRecord(const ACISSubRecord& subRecord);
    static void WriteClosure(std::ostream& stream, std::int32_t kind);
    static void WriteSingularity(std::ostream& stream, std::int32_t kind);

    std::int32_t version;
    // From the header; 0 when the file gives none.
    std::int32_t recordCount;
    std::int32_t bodyCount;
    std::uint8_t historyFlag;
    // Model scale of the header; -1 while none is given.
    double scale;
    ILengthScaleSource* scaleSource;
    // The header's product, kernel version and date texts (from version 200).
    std::string productTexts[3];

private:
    // Reads one character into currentChar and counts it; false at the end or on failure.
    bool GetChar();
    void Fail();
    void Put(std::string_view text);
    void Log(unsigned textId);
    PseudoObj* ReadRecord();
    bool ReadRecordIndex();
    void SkipToRecordEnd();
    void ReadNextPart();
    // Sizes the record list, its blocks and the model-object map from the lumps to be written.
    void ReserveForExport();
    // One body record per caller lump, the first records of an export.
    void AddBodies();
    std::int32_t NestingDepth() const;

    // The records an export expects to make, the first record of the walk not yet final, and
    // by index the coedges that wait for their partner.
    std::uint64_t expectedRecords = 0;
    std::int32_t finishedRecords = 0;
    std::vector<std::uint8_t> awaitingPartner;
    // The walk of one body at a time, while it writes.
    ACISBodyWalk* bodyWalk = nullptr;

    std::unique_ptr<char[]> ownedBuffer;
    char* tokenBuffer;
    char currentChar;
    std::uint8_t tokenLength;
    // Sub-records read inline, by the number the file-reference map gives for them, with the
    // index of the record that holds each.
    struct SubRecord {
        PseudoObj* record;
        std::int32_t holder;
    };
    std::vector<SubRecord> subRecords;

public:
    // The seam planes of the faces on cylinders and cones built so far.
    std::vector<SeamPlane> seamPlanes;
};
