/*
 * Reads the description a file gives of a node type whose fields differ from the base schema, and
 * uses it to read nodes of that type. XtNodeLayout::Read turns the description into an ordered
 * list of entries. ReadFields then has the node visit its own fields with a SlotRecorder, which
 * stores the reads instead of doing them, and replays them against the real reader in the order of
 * the entries. New fields that match no dropped base field are read and thrown away, so that the
 * stream stays in step.
 */
#include "solidport/xt/ParaSolidSchema.h"

#include "solidport/xt/ParaSolidBase.h"

#include <cstring>
#include <functional>

namespace {

// The longest field name a description may give.
constexpr std::int32_t maxNameLength = ParaSolidConverter::lineLength;

// The fields of a node's base layout, each with its name, the kinds of its values in the letters
// of descriptions and the reads of those values into the node.
struct Slot {
    const char* name = "";
    // Letter i describes read i: a field of three separate reals has "fff", a field of one vector
    // "v".
    std::string kinds;
    std::vector<std::function<void(XtFieldVisitor&)>> reads;

    void Read(XtFieldVisitor& reader) const {
        for (const auto& read : reads) read(reader);
    }
};

// The recorded reads capture the node's members by reference, so the slots may be used only while
// that node lives. Field opens a slot, and the value calls after it add to that slot until the
// next Field.
class SlotRecorder final : public XtFieldVisitor {
public:
    void Field(const char* name) override {
        slots.emplace_back();
        slots.back().name = name;
    }
    void Int(std::int32_t& value) override {
        Add('d', [&value](XtFieldVisitor& r) { r.Int(value); });
    }
    // Recorded under the same letter as an integer, because Kinds gives 'd' for a pointer field;
    // the replay still calls Ref, so the reader can tell the two apart.
    void Ref(std::int32_t& value) override {
        Add('d', [&value](XtFieldVisitor& r) { r.Ref(value); });
    }
    void Real(double& value) override {
        Add('f', [&value](XtFieldVisitor& r) { r.Real(value); });
    }
    void Byte(std::uint8_t& value) override {
        Add('u', [&value](XtFieldVisitor& r) { r.Byte(value); });
    }
    void Char(char& value) override {
        Add('c', [&value](XtFieldVisitor& r) { r.Char(value); });
    }
    // The pointer to the permitted letters is kept, not the letters, so they must last until the
    // replay.
    void Letter(char& value, const char* allowed) override {
        Add('c', [&value, allowed](XtFieldVisitor& r) { r.Letter(value, allowed); });
    }
    void Choice(std::uint8_t& value, const std::uint8_t* allowed) override {
        Add('u', [&value, allowed](XtFieldVisitor& r) { r.Choice(value, allowed); });
    }
    void Logical(bool& value) override {
        Add('l', [&value](XtFieldVisitor& r) { r.Logical(value); });
    }
    void Vector(MbVector3D& value) override {
        Add('v', [&value](XtFieldVisitor& r) { r.Vector(value); });
    }
    void Interval(XtInterval& value) override {
        Add('i', [&value](XtFieldVisitor& r) { r.Interval(value); });
    }
    // Kinds that no description letter gives: such fields are only ever taken in order.
    void Rotation(XtRotation& value) override {
        Add('*', [&value](XtFieldVisitor& r) { r.Rotation(value); });
    }
    // A whole array is one read under one mark, whatever its size.
    void IntArray(std::vector<std::int32_t>& values) override {
        Add('*', [&values](XtFieldVisitor& r) { r.IntArray(values); });
    }
    void RealArray(std::vector<double>& values) override {
        Add('*', [&values](XtFieldVisitor& r) { r.RealArray(values); });
    }
    void CharArray(std::string& values) override {
        Add('*', [&values](XtFieldVisitor& r) { r.CharArray(values); });
    }
    void VectorArray(std::vector<MbVector3D>& values) override {
        Add('*', [&values](XtFieldVisitor& r) { r.VectorArray(values); });
    }
    void ByteArray(std::vector<std::uint8_t>& values) override {
        Add('*', [&values](XtFieldVisitor& r) { r.ByteArray(values); });
    }
    void UnicodeArray(std::vector<std::uint16_t>& values) override {
        Add('*', [&values](XtFieldVisitor& r) { r.UnicodeArray(values); });
    }

    std::vector<Slot> slots;

private:
    void Add(char kind, std::function<void(XtFieldVisitor&)> read) {
        // A value visited before any Field call still gets a slot, so the reads are kept in order.
        if (slots.empty()) slots.emplace_back();
        slots.back().kinds += kind;
        slots.back().reads.push_back(std::move(read));
    }
};

// Example: 0 and 1 give one value, 3 gives three. Negative counts have been refused in
// ReadNewField.
std::int32_t ValueCount(const XtNodeLayout::NewField& field) {
    return field.elements > 1 ? field.elements : 1;
}

// The kinds of a new field's values in the letters of Slot::kinds.
std::string Kinds(const XtNodeLayout::NewField& field) {
    // Three reals give "fff" and three references "ddd", to be compared with the kinds of a slot
    // as a whole: a new field of three reals does not match a base field holding one vector.
    return std::string(static_cast<std::size_t>(ValueCount(field)),
                       field.pointerClass != 0 ? 'd' : field.kind);
}

// A text given as its length and its characters.
bool ReadCountedText(ParaSolidConverter& converter, std::string& text) {
    std::int32_t length = 0;
    converter.ReadInteger(length);
    if (!converter.Good()) return false;
    // Checked before the length sizes the string, so a damaged number cannot ask for a huge one.
    if (length < 1 || length > maxNameLength) {
        converter.Fail();
        return false;
    }
    text.assign(static_cast<std::size_t>(length), ' ');
    for (char& c : text) converter.ReadChar(c);
    return converter.Good();
}

// Takes the name, the pointer class and the element count; a kind follows only for a value field.
bool ReadNewField(ParaSolidConverter& converter, XtNodeLayout::NewField& field) {
    if (!ReadCountedText(converter, field.name)) return false;
    converter.ReadInteger(field.pointerClass);
    converter.ReadInteger(field.elements);
    if (!converter.Good()) return false;
    // The element count later sizes the string in Kinds and the loop in SkipField, so it is
    // bounded here.
    if (field.pointerClass < 0 || field.elements < 0 || !converter.FitsInFile(field.elements, 1)) {
        converter.Fail();
        return false;
    }
    // Stopping here matters: reading a kind for a pointer field would eat the next letter of the
    // description.
    if (field.pointerClass != 0) return true;
    std::string kind;
    if (!ReadCountedText(converter, kind)) return false;
    // The kind comes as a counted text, of which just one letter is accepted; "ff" fails.
    if (kind.size() != 1 || !std::strchr("ducflvi", kind[0])) {
        converter.Fail();
        return false;
    }
    field.kind = kind[0];
    return true;
}

// Reads the values of a field that no field of the node takes.
void SkipField(const XtNodeLayout::NewField& field, ParaSolidConverter& converter) {
    // The values must be consumed although nobody wants them, or the next field would start in the
    // middle of this one. The loop ends at the first failed read.
    const char kind = field.pointerClass != 0 ? 'd' : field.kind;
    for (std::int32_t i = 0; i < ValueCount(field) && converter.Good(); ++i) {
        std::int32_t integer = 0;
        std::uint8_t byte = 0;
        char character = 0;
        bool logical = false;
        double real = 0.0;
        MbVector3D vector;
        XtInterval interval;
        switch (kind) {
        case 'd':
            converter.ReadInteger(integer);
            break;
        case 'u':
            converter.ReadByte(byte);
            break;
        case 'c':
            converter.ReadChar(character);
            break;
        case 'l':
            converter.ReadLogical(logical);
            break;
        case 'f':
            converter.ReadReal(real);
            break;
        case 'v':
            converter.ReadVector(vector);
            break;
        // The remaining letter of the accepted set, 'i'.
        default:
            converter.ReadInterval(interval);
            break;
        }
    }
}

} // namespace

bool XtNodeLayout::Read(ParaSolidConverter& converter) {
    std::int32_t count = 0;
    converter.ReadInteger(count);
    if (!converter.Good()) return false;
    // No entries are recorded in this case, so ReadFields would read nothing: test unchanged first
    // and read the node by its base layout. It also means that 255 can never be an ordinary field
    // count.
    if (count == 255) {
        unchanged = true;
        return true;
    }
    // Every field of the description takes at least one letter.
    if (count < 0 || !converter.FitsInFile(count, 1)) {
        converter.Fail();
        return false;
    }
    std::int32_t base = 0;
    for (;;) {
        char letter = 0;
        converter.ReadChar(letter);
        if (!converter.Good()) return false;
        switch (letter) {
        case 'C':
            entries.push_back({base, {}});
            // Growing by more than one marks the fields passed over by D as not copied.
            copied.resize(static_cast<std::size_t>(base) + 1, false);
            copied.back() = true;
            ++base;
            break;
        case 'D':
            // Adds no entry: the count covers the fields present in the nodes, not the dropped
            // ones.
            ++base;
            break;
        case 'I':
        case 'A': {
            // Its base stays at -1, which is how ReadFields knows a new field.
            Entry entry;
            if (!ReadNewField(converter, entry.field)) return false;
            entries.push_back(std::move(entry));
            break;
        }
        case 'Z':
            if (entries.size() == static_cast<std::size_t>(count)) return true;
            converter.Fail();
            return false;
        default:
            converter.Fail();
            return false;
        }
        // Stops a description that overruns its count at once rather than at its Z.
        if (entries.size() > static_cast<std::size_t>(count)) {
            converter.Fail();
            return false;
        }
    }
}

void XtNodeLayout::ReadFields(ParaSolidBase& node, XtFieldVisitor& reader,
                              ParaSolidConverter& converter) const {
    // The base layout depends on the file's schema, so it is recorded from the node itself for
    // that schema.
    SlotRecorder recorder;
    node.VisitFields(recorder, converter.Schema());
    const std::vector<Slot>& slots = recorder.slots;
    for (const Entry& entry : entries) {
        if (!converter.Good()) return;
        if (entry.base >= 0) {
            // A description that takes more fields than the base layout has describes another node.
            if (static_cast<std::size_t>(entry.base) >= slots.size()) {
                converter.Fail();
                return;
            }
            slots[static_cast<std::size_t>(entry.base)].Read(reader);
            continue;
        }
        // Looks for a base field that the description did not take by C, with the same name and
        // kinds. This is how a field that was dropped and inserted again elsewhere still reaches
        // its member. Places beyond the end of copied were never taken and count as free.
        const Slot* same = nullptr;
        for (std::size_t i = 0; i < slots.size() && !same; ++i)
            if ((i >= copied.size() || !copied[i]) && entry.field.name == slots[i].name &&
                slots[i].kinds == Kinds(entry.field))
                same = &slots[i];
        if (same)
            same->Read(reader);
        else
            SkipField(entry.field, converter);
    }
}
