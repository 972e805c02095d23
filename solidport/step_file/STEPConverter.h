#pragma once

#include "solidport/frame/GConverter.h"
#include "solidport/step_file/STEPItem.h"
#include "solidport/step_file/STEPTokens.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <streambuf>
#include <string>
#include <vector>

class STEPRepresentation;

// Element of the keyword cache: a keyword of the token table (not a copy) with its type id.
// Ordered shorter first, then by bytes.
struct SortNameStep {
    uint8_t length;
    const char* name;
    int32_t typeId;

    bool operator<(const SortNameStep& other) const;
    bool operator==(const SortNameStep& other) const;
};
bool SameBytes(const SortNameStep& a, const SortNameStep& b);

// Whether the model conversion may use an instance of the type: a value of the wrong kind that
// loses such an instance is logged; one that loses data nothing reads is not.
bool StepTypeConverted(int t);

// Instance numbers that an export writes once per file; -1 until written.
struct StepDefaultData {
    int32_t organizationId = -1;
    int32_t personId = -1;
    int32_t worldPlacementId = -1;
    int32_t contextId = -1;
    // The parameter-space context of the 2D curves on surfaces.
    int32_t parametricContextId = -1;
    int32_t usageCounter = 0;
    // The shared units, apart from the host's document keys.
    int32_t lengthUnitId = -1;
    int32_t planeAngleUnitId = -1;
    int32_t solidAngleUnitId = -1;
};

// Where a trimmed curve ends: its point, its parameter, or both, as the file gives them.
struct StepTrimming {
    int32_t point = kStepNotSet;
    double parameter = 0.0;
    bool hasParameter = false;
};

// The STEP member of the converter family: reads an ISO 10303-21 exchange file into numbered
// entity items and writes items back as one. Reading is buffered; the byte counter (position)
// still counts exactly the bytes consumed or written.
class STEPConverter : public GConverter {
public:
    static constexpr int kBufferSize = 100;
    // Deepest chain of references one conversion follows.
    static constexpr int kMaxFindDepth = 500;

    STEPConverter(SArray<MbLump>& lumps, FileStream& data, FileStream& log, IProgressIndicator* progress);
    ~STEPConverter() override;

    int32_t GetCount() override;
    int32_t MapIndex(int32_t id) override;
    std::string GetCaption(bool writing) override;
    // The model conversion collects the host's structure; without it nothing is written.
    void CollectObjects() override;
    void WriteHeader() override;
    void BeginRecord() override;
    void EndRecord() override;
    void WriteTrailer() override;
    bool ReadHeader() override;
    bool ReadRecords() override;
    // A look at the DATA section for a person: the instances of each keyword; a complex instance
    // counts once under "(complex)" and its partial entities under "(complex) KEYWORD". False
    // where the section does not read to its end.
    bool CountInstances(std::map<std::string, uint32_t>& counts);
    int32_t BuildSteps() override { return 10; }

    // Reads from a block of memory in place of the data stream; the block must outlive reading.
    void SetInput(const char* data, size_t size);
    // Writes to this buffer in place of the data stream.
    void SetOutput(std::streambuf* out);

    // Export: numbers the item (record count + 1) and appends it; answers its index.
    int32_t AddItem(STEPItem* item);
    // Import: the listed item numbered id, converted first, as its part of type t; null when
    // there is none. A reference chain that comes back to an item being converted, or runs
    // deeper than kMaxFindDepth, is logged and not followed.
    STEPItem* FindItem(int32_t id, int t);
    StepDefaultData& DefaultData();
    // Export: the file's one world placement and representation context for the representation.
    void WriteSharedContext(STEPRepresentation& representation);
    // Export: the product around the representation (shape definition, product definition and
    // its configuration-control data), once.
    void WriteProductStructure(STEPRepresentation& representation);

    // Entity factory: one instance body, a partial entity of a complex instance (complex set) or
    // a typed value (id -2). Null when nothing was made.
    STEPItem* CreateEntity(int32_t id, MultipleDerivedSTEP* complex = nullptr);
    // A typed value such as LENGTH_MEASURE(25.4) at the current position; null for "$" and for a
    // keyword of no measure value class. A bare number is read as a value of type bareType.
    STEPItem* ReadTypedValue(int bareType);

    // Character layer.
    void SkipBlanks();
    bool SkipComment();
    void ReadUntil(char a, char b);
    void SkipTo(char d);

    // Value readers; "strict" ones put the reading into its failed state on a value not of their kind.
    bool ReadEnum();
    void ReadLogical(bool& value);
    void ReadString(char*& text);
    // A string into an item's text; an empty one shares the common empty text.
    void ReadText(StepText& text);
    bool ReadInteger(int32_t& value, bool strict);
    bool ReadReal(double& value, bool strict);
    bool ReadReference(int32_t& value, bool strict);
    // Code of an enumeration from table; "$" gives unsetCode when the attribute may be omitted
    // (unsetCode >= 0), any other word fails the reading.
    void ReadEnumCode(int32_t& code, const StepEnumTable& table, int32_t unsetCode = -1);
    // An integer or real that may be given as "$".
    void ReadOptional(StepOptional<int32_t>& value);
    void ReadOptional(StepOptional<double>& value);

    // A trimming select of a trimmed curve: a list of a point reference, a parameter value or both.
    void ReadTrimming(StepTrimming& trim);
    // Whether the record goes on with one more attribute, looked at without reading it: records
    // of other systems may end before attributes that a class reads beyond the Parts' own.
    bool AttributeGiven();

    // List readers append to the caller's array.
    void ReadIntegerList(SArray<int>& list);
    void ReadRealList(SArray<double>& list);
    void ReadReferenceList(SArray<int>& list);
    void ReadStringList(PArray<char>& list);
    void ReadReferenceLists(PArray<SArray<int>>& grid);
    void ReadRealLists(PArray<SArray<double>>& grid);

    // Write primitives; forced selects a line break that is always made.
    void FlushBuffer();
    void NewLine(bool forced);
    void WriteOpen(bool forced);
    void WriteComma(bool forced);
    void WriteClose();
    void WriteKeyword(const char* text, int length, bool endRecord);
    void WriteKeyword(int typeId) {
        WriteKeyword(StepKeyword(typeId).text, StepKeyword(typeId).length, false);
    }
    void WriteBlanks(int n);
    void WriteEnum(const char* text, int length);
    void WriteEnumCode(int32_t code, const StepEnumTable& table, int32_t fallbackCode = -1);
    // A text of the host's code page 1251.
    void WriteString(const char* text);
    // A file name as the file system gives it (UTF-8), written with its own characters.
    void WriteFileNameString(const char* text);
    void WriteInteger(int32_t value);
    void WriteReference(int32_t id);
    void WriteReal(double value);
    void WriteOptional(const StepOptional<int32_t>& value);
    void WriteOptional(const StepOptional<double>& value);
    void WriteIntegerList(const SArray<int>& list);
    void WriteRealList(const SArray<double>& list);
    void WriteReferenceList(const SArray<int>& list);
    void WriteReferenceLists(const PArray<SArray<int>>& grid);
    void WriteRealLists(const PArray<SArray<double>>& grid);
    void WriteStringList(const PArray<char>& list);
    void WriteLogical(bool value);
    // Separator before an attribute of the instance body being written: none before the first.
    void BeginAttribute(bool forcedBreak);
    // Starts the attributes of an instance body or of a component; answers the state to restore
    // when a body is written inside another (a typed value).
    bool BeginBody();
    void EndBody(bool saved) { attributeWritten_ = saved; }

    // The reading is in its failed state: end of file or a structural fault.
    bool Failed() const { return !good_; }
    void SetFail();
    // A value of the wrong kind, read whole: the instance (of a complex instance, the component)
    // is dropped, logged when its class is converted, and the reading goes on.
    void BadValue();
    // The value at the current character is of another kind than the reader's: passed over
    // whole (a token, a string, a list, a typed value) to the "," or ")" after it, and a value fault.
    void WrongValue();
    void NotAnEnum();
    // Whether the next value begins as a token (a number, an enumeration, a reference, "$" or
    // "*"); when it does, its first character is delivered again to the token reader.
    bool AtToken();
    // Bytes consumed from the input so far.
    int32_t BytesRead() const { return int32_t(inBase_ + (in_ - inStart_)); }
    // Line of the file (from 1) that the reading stands in.
    int64_t LineRead() const;
    const char* Buffer() const { return buffer_; }
    int32_t Length() const { return length_; }

    // Time written into FILE_NAME; replaceable for reproducible output.
    std::time_t (*clock)(std::time_t*) = std::time;

    PArray<PseudoObj> headerItems;
    SSArray<SortNameStep> keywordCache;
    STEPRepresentation* currentRepresentation = nullptr;
    // Faces and edges of the current representation that were dropped, for its log line.
    int32_t lostFaces = 0;
    int32_t lostEdges = 0;
    // The most significant digits any real of the file is written with: the writer's precision.
    int32_t realDigits = 0;
    // Instances whose fault has been logged, by the number of the log text: an item that many
    // others use is named once.
    std::set<std::pair<unsigned, int32_t>> loggedItems;

private:
    bool Refill();
    bool GetByte(char& c) {
        if (in_ == inEnd_ && !Refill()) return false;
        c = *in_++;
        return true;
    }
    bool PeekByte(char& c) {
        if (in_ == inEnd_ && !Refill()) return false;
        c = *in_;
        return true;
    }
    // Next non-blank character with comments skipped; false when the reading failed.
    bool SkipSpace();
    // After a value: fetches the next character; a delimiter other than "," and ")" is
    // delivered again to the next reader.
    void FinishValue();
    // Skips the rest of a token to "," or ")".
    void SkipToken();
    // Passes over one value of any kind from its first character to the "," or ")" after it.
    void SkipValue();
    // After a list element of another kind: the rest of the list is passed over, a value fault.
    void WrongListElement();
    // Reads a string body after its opening apostrophe into scratch_, decoding escapes.
    void ReadStringBody();
    // A quoted string into scratch_; false for "$" or a value of another kind (skipped).
    bool ReadStringValue();
    char* CopyScratch() const;
    int LookupKeyword();
    STEPItem* ReadInstance(int32_t id, MultipleDerivedSTEP* complex, bool& unknown);
    // At the ";" or "(" after the word DATA: passes over the section's parameters; whether the
    // section opens there with its ";".
    bool DataSectionOpened();
    // After a data section's ENDSEC: whether another data section follows, opened.
    bool NextDataSection();
    template <class T, class F> void ReadListBody(SArray<T>& list, F readElement);
    template <class T, class F> void ReadList(SArray<T>& list, bool acceptSpecial, F readElement);
    template <class T, class F> void WriteList(const SArray<T>& list, F writeElement);
    template <class T, class F> void ReadGrid(PArray<SArray<T>>& grid, bool acceptSpecial, F readElement);
    // One element of a list; false when there is none to read.
    bool ReadListReal(double& value);
    bool ReadListReference(int& value);
    void Emit(const char* text, size_t length);
    // A string of characters that next takes one by one from the text as code points.
    void WriteText(const char* text, uint32_t (*next)(const char*&));
    std::string HeaderFileName();
    std::string HeaderTimeStamp();
    friend class STEPFileName;
    void SyncPosition() { position = BytesRead(); }

    char current_ = 0;
    char buffer_[kBufferSize + 1];
    int32_t length_ = 0;
    int32_t lastBreak_ = 0;
    bool pushback_ = false;
    bool good_ = true;
    bool attributeWritten_ = false;
    bool writeFailed_ = false;
    bool valueFault_ = false;
    std::unique_ptr<StepDefaultData> defaultData_;

    // Input window: [in_, inEnd_) not yet consumed; inBase_ bytes precede inStart_.
    const char* inStart_ = nullptr;
    const char* in_ = nullptr;
    const char* inEnd_ = nullptr;
    int64_t inBase_ = 0;
    // Line feeds in the input before inStart_.
    int64_t linesBefore_ = 0;
    bool memoryInput_ = false;
    std::unique_ptr<char[]> inBlock_;
    std::streambuf* out_ = nullptr;
    std::string scratch_;

    std::vector<uint8_t> converting_;
    int findDepth_ = 0;
    bool cycleLogged_ = false;
};

// What Text writes for a null text besides a token of the table.
enum StepNullText : int {
    kStepNullDollar = -1,
    kStepNullEmpty = -2,
};

// The visitors that an entity class's Visit is walked with: one reads the attributes of the
// class level, the other writes them, each attribute through the primitive of its kind.
struct StepReadVisitor {
    static constexpr bool kWriting = false;
    STEPConverter& c;

    void Text(StepText& text, int = 0) { c.ReadText(text); }
    void Ref(int32_t& id, bool = false) { c.ReadReference(id, true); }
    void Refs(SArray<int>& list, bool = false) { c.ReadReferenceList(list); }
    void RefGrid(PArray<SArray<int>>& grid, bool = false) { c.ReadReferenceLists(grid); }
    void Int(int32_t& value, bool = false) { c.ReadInteger(value, true); }
    void Real(double& value, bool = false) { c.ReadReal(value, true); }
    void Ints(SArray<int>& list, bool = false) { c.ReadIntegerList(list); }
    void Reals(SArray<double>& list, bool = false) { c.ReadRealList(list); }
    void RealGrid(PArray<SArray<double>>& grid, bool = false) { c.ReadRealLists(grid); }
    void Texts(PArray<char>& list, bool = false) { c.ReadStringList(list); }
    void Logical(bool& value, bool = false) { c.ReadLogical(value); }
    void Optional(StepOptional<int32_t>& value) { c.ReadOptional(value); }
    void Optional(StepOptional<double>& value) { c.ReadOptional(value); }
    void Enum(int32_t& code, const StepEnumTable& table, int32_t unsetCode = -1, int32_t = -1, bool = false) {
        c.ReadEnumCode(code, table, unsetCode);
    }
    // A typed value such as LENGTH_MEASURE(25.4), owned by the attribute.
    void Typed(std::unique_ptr<STEPItem>& value, int bareType) { value.reset(c.ReadTypedValue(bareType)); }
};

struct StepWriteVisitor {
    static constexpr bool kWriting = true;
    STEPConverter& c;

    // nullText: the token written for a null text, kStepNullDollar for "$", kStepNullEmpty for ''.
    void Text(StepText& text, int nullText = kStepNullDollar);
    void Ref(int32_t& id, bool forced = false) {
        c.BeginAttribute(forced);
        c.WriteReference(id);
    }
    void Refs(SArray<int>& list, bool forced = false) {
        c.BeginAttribute(forced);
        c.WriteReferenceList(list);
    }
    void RefGrid(PArray<SArray<int>>& grid, bool forced = false) {
        c.BeginAttribute(forced);
        c.WriteReferenceLists(grid);
    }
    void Int(int32_t& value, bool forced = false) {
        c.BeginAttribute(forced);
        c.WriteInteger(value);
    }
    void Real(double& value, bool forced = false) {
        c.BeginAttribute(forced);
        c.WriteReal(value);
    }
    void Ints(SArray<int>& list, bool forced = false) {
        c.BeginAttribute(forced);
        c.WriteIntegerList(list);
    }
    void Reals(SArray<double>& list, bool forced = false) {
        c.BeginAttribute(forced);
        c.WriteRealList(list);
    }
    void RealGrid(PArray<SArray<double>>& grid, bool forced = false) {
        c.BeginAttribute(forced);
        c.WriteRealLists(grid);
    }
    void Texts(PArray<char>& list, bool forced = false) {
        c.BeginAttribute(forced);
        c.WriteStringList(list);
    }
    void Logical(bool& value, bool forced = false) {
        c.BeginAttribute(forced);
        c.WriteLogical(value);
    }
    template <class T> void Optional(StepOptional<T>& value) {
        c.BeginAttribute(false);
        c.WriteOptional(value);
    }
    // fallbackCode: the code written for a code outside the table; -1 writes "$".
    void Enum(int32_t& code, const StepEnumTable& table, int32_t = -1, int32_t fallbackCode = -1,
              bool forced = false) {
        c.BeginAttribute(forced);
        c.WriteEnumCode(code, table, fallbackCode);
    }
    void Typed(std::unique_ptr<STEPItem>& value, int bareType);
};
