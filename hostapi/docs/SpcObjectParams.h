#pragma once

// The additional parameters of a parts-list object as the host keeps them: the documents that own
// the object, the values of its columns (the additional columns among them) and its display
// flags.
#include <cstdint>
#include <string>
#include <vector>

class SpcDescription;

// A document that owns an object: its file, whether changes of the object pass into it, and a
// comment.
struct SpcOwnerDocument {
    std::string fileName;
    bool passChanges = false;
    std::string comment;

    // The same file, letter for letter; with all, also the same flag and comment.
    bool Compare(const SpcOwnerDocument& other, bool all) const;
};

// Type codes of column values.
enum SpcColumnValueType : std::uint8_t {
    cvt_SignedByte = 1,
    cvt_Byte,
    cvt_Integer,
    cvt_Unsigned,
    cvt_Long,
    cvt_Float,
    cvt_Double,
    cvt_String,
};

struct SpcColumnValue {
    std::uint8_t type = cvt_String;
    double number = 0;
    std::string text;
};

// An object's column: its key (column type x 65536 + column number) and its values; the first
// value's type is the column's.
class SpcDescriptionColumn {
public:
    explicit SpcDescriptionColumn(std::uint32_t key = 0) : key(key) {}

    std::uint32_t key;
    std::vector<SpcColumnValue> values;

    unsigned ColumnType() const { return key >> 16; }
    // The first value's type code, 0 without values.
    std::uint8_t ValueType() const { return values.empty() ? 0 : values[0].type; }
    // Later values take the first value's type: texts are read as numbers, numbers written as texts.
    void ConvertOneAttrCol();
    // Sets a value (index from 1; a missing value is added) with the type of the argument.
    void ChangeValue(int index, signed char value) { Set(index, cvt_SignedByte, value); }
    void ChangeValue(int index, unsigned char value) { Set(index, cvt_Byte, value); }
    void ChangeValue(int index, int value) { Set(index, cvt_Integer, value); }
    void ChangeValue(int index, unsigned value) { Set(index, cvt_Unsigned, value); }
    void ChangeValue(int index, long value) { Set(index, cvt_Long, double(value)); }
    void ChangeValue(int index, float value) { Set(index, cvt_Float, value); }
    void ChangeValue(int index, double value) { Set(index, cvt_Double, value); }
    void ChangeValue(int index, const char* text);
    // Empties the first value's text, or every value's with all.
    void ClearText(bool all);

private:
    void Set(int index, std::uint8_t type, double value);
    SpcColumnValue& At(int index);
};

class SpcDescriptionColumnContainer {
public:
    std::vector<SpcDescriptionColumn> columns;
    // The column of that key, or null.
    SpcDescriptionColumn* _GetColumn(std::uint32_t key);
};

struct SpcObjectParams {
    // Line objects' flags.
    static constexpr std::uint8_t ShownInTable = 0x04, SettingsChanged = 0x08, PositionHidden = 0x10, Variant = 0x20;
    // Object flags.
    static constexpr std::uint8_t OnNewSheet = 0x01, ToPrototype = 0x08;

    std::uint8_t lineFlags = ShownInTable;
    std::uint8_t objectFlags = 0;
    bool positionIncreases = false;
    // 2 and above: the object comes from an inserted fragment that was edited in the document.
    std::uint8_t fragmentState = 0;
    // The columns of its text part as that fragment gives them.
    std::vector<SpcDescriptionColumn> fragmentColumns;
    std::uint8_t ownerChange = 0;
    std::vector<SpcOwnerDocument> owners;
    // The owner document the object was last linked with as its source.
    std::string sourceDocument;
    SpcDescriptionColumnContainer columns;
    // The description that holds the object, set by the host before it hands the object to a
    // dialog; its style is the object's.
    const SpcDescription* description = nullptr;

    // Puts an owner document (existing or still to be made) after the one at that index (-1:
    // first); false when the index is beyond the list.
    bool AddDocumentOwner(const std::string& fileName, int after);
    void RemoveDocumentOwner(int index);
    void SetFlagOwnerChange(std::uint8_t bits) { ownerChange |= bits; }
    // Brings the text part back to the fragment's: the columns the fragment gives take its values,
    // and the object counts as the fragment's unedited.
    void RestoreText(int);
    // The object takes the document as its source.
    void LinkSourceDocument(const std::string& fileName) { sourceDocument = fileName; }
};
