/*
 * Moves the records of nodes between memory and the file, and starts the building of the model
 * from them. A node type names its fields once, in VisitFields, and the visitor passed in decides
 * whether they are read, written or freed. Reading takes the header in the constructor and the
 * fields afterwards in ReadFields; writing puts out the same header and then the fields. The
 * element count in the header sets the length of a node's arrays, so it must be known before any
 * field is visited.
 */
#include "solidport/xt/ParaSolidBase.h"

#include "solidport/xt/ParaSolidSchema.h"

#include <cstring>

namespace {

// Reads every field with the converter's primitives. Arrays are read only while the stream is
// good, and only when their elements can still follow in the file.
class FieldReader final : public XtFieldVisitor {
public:
    explicit FieldReader(ParaSolidConverter& converter_) : converter(converter_) {}

    void Int(std::int32_t& value) override { converter.ReadInteger(value); }
    void Real(double& value) override { converter.ReadReal(value); }
    void Byte(std::uint8_t& value) override { converter.ReadByte(value); }
    void Char(char& value) override { converter.ReadChar(value); }
    void Letter(char& value, const char* allowed) override {
        char read = value;
        converter.ReadChar(read);
        if (!converter.Good()) return;
        // The zero character needs its own test, because strchr also finds the terminator of the
        // allowed letters and would accept it.
        if (read == '\0' || !std::strchr(allowed, read)) {
            converter.Fail();
            return;
        }
        value = read;
    }
    void Choice(std::uint8_t& value, const std::uint8_t* allowed) override {
        std::uint8_t read = value;
        converter.ReadByte(read);
        if (!converter.Good()) return;
        // The list of allowed values ends with zero, so zero itself can never be a valid choice
        // and fails the stream.
        for (; *allowed; ++allowed)
            if (*allowed == read) {
                value = read;
                return;
            }
        converter.Fail();
    }
    void Logical(bool& value) override { converter.ReadLogical(value); }
    void Vector(MbVector3D& value) override { converter.ReadVector(value); }
    void Interval(XtInterval& value) override { converter.ReadInterval(value); }
    void Rotation(XtRotation& value) override { converter.ReadRotation(value); }

    void IntArray(std::vector<std::int32_t>& values) override {
        if (Allocate(values, 2))
            for (std::int32_t& value : values) converter.ReadInteger(value);
    }
    void RealArray(std::vector<double>& values) override {
        if (Allocate(values, 1))
            for (double& value : values) converter.ReadReal(value);
    }
    void CharArray(std::string& values) override {
        if (Allocate(values, 1))
            for (char& value : values) converter.ReadChar(value);
    }
    void VectorArray(std::vector<MbVector3D>& values) override {
        if (Allocate(values, 1))
            for (MbVector3D& value : values) converter.ReadVector(value);
    }
    void ByteArray(std::vector<std::uint8_t>& values) override {
        if (Allocate(values, 2))
            for (std::uint8_t& value : values) converter.ReadByte(value);
    }
    void UnicodeArray(std::vector<std::uint16_t>& values) override {
        if (!Allocate(values, 2)) return;
        for (std::uint16_t& value : values) {
            std::int32_t read = 0;
            converter.ReadInteger(read);
            // Only the low 16 bits are kept: 65 stays 65, while 65537 becomes 1.
            value = static_cast<std::uint16_t>(read & 0xFFFF);
        }
    }

private:
    // Sizes the array to the element count when that many elements of at least minChars
    // characters each can follow; a count beyond the file fails the stream.
    template <class Array> bool Allocate(Array& values, int minChars) {
        // Cleared first, so that a refused count leaves an empty array and no old values. A count
        // of zero or less is refused without failing the stream.
        values.clear();
        // The check comes before the resize, so that a damaged count cannot demand a huge block of
        // memory: 1000 integers at 2 characters each need room for at least 2000 characters.
        if (count <= 0 || !converter.Good() || !converter.FitsInFile(count, minChars)) return false;
        values.resize(static_cast<std::size_t>(count));
        return true;
    }

    ParaSolidConverter& converter;
};

// Writes every field with the converter's primitives.
class FieldWriter final : public XtFieldVisitor {
public:
    explicit FieldWriter(ParaSolidConverter& converter_) : converter(converter_) {}

    void Int(std::int32_t& value) override { converter.WriteInteger(value); }
    void Real(double& value) override { converter.WriteReal(value); }
    void Byte(std::uint8_t& value) override { converter.WriteByte(value); }
    void Char(char& value) override { converter.WriteChar(value); }
    // Letters and choices go out without a check against the allowed values, which the reader does
    // apply. A node must therefore hold valid ones before it is written.
    void Letter(char& value, const char*) override { converter.WriteChar(value); }
    void Choice(std::uint8_t& value, const std::uint8_t*) override { converter.WriteByte(value); }
    void Logical(bool& value) override { converter.WriteLogical(value); }
    void Vector(MbVector3D& value) override { converter.WriteVector(value); }
    void Interval(XtInterval& value) override { converter.WriteInterval(value); }
    void Rotation(XtRotation& value) override { converter.WriteRotation(value); }
    void IntArray(std::vector<std::int32_t>& values) override {
        // The array's own size decides how much is written, while a reader goes by the element
        // count in the header. If the two differ, everything after the array is read out of step.
        for (std::int32_t value : values) converter.WriteInteger(value);
    }
    void RealArray(std::vector<double>& values) override {
        for (double value : values) converter.WriteReal(value);
    }
    void CharArray(std::string& values) override {
        for (char value : values) converter.WriteChar(value);
    }
    void VectorArray(std::vector<MbVector3D>& values) override {
        for (const MbVector3D& value : values) converter.WriteVector(value);
    }
    void ByteArray(std::vector<std::uint8_t>& values) override {
        for (std::uint8_t value : values) converter.WriteByte(value);
    }
    void UnicodeArray(std::vector<std::uint16_t>& values) override {
        for (std::uint16_t value : values) converter.WriteInteger(value);
    }

private:
    ParaSolidConverter& converter;
};

// Frees the arrays of a node once they are written: a node is written once, and the arrays of a
// large model (B-spline vertices above all) need not stay until the whole file is out.
class ArrayRelease final : public XtFieldSkipper {
public:
    void IntArray(std::vector<std::int32_t>& values) override { Free(values); }
    void RealArray(std::vector<double>& values) override { Free(values); }
    void CharArray(std::string& values) override { Free(values); }
    void VectorArray(std::vector<MbVector3D>& values) override { Free(values); }
    void ByteArray(std::vector<std::uint8_t>& values) override { Free(values); }
    void UnicodeArray(std::vector<std::uint16_t>& values) override { Free(values); }

private:
    // Swapping with an empty array gives the memory back, whereas clear may keep the capacity.
    template <class Array> static void Free(Array& values) { Array().swap(values); }
};

} // namespace

ParaSolidBase::ParaSolidBase(std::int32_t index, bool counted_)
    : nodeIndex(index), elementCount(0), counted(counted_), buildState(BuildState::waiting) {}

ParaSolidBase::ParaSolidBase(ParaSolidConverter& converter, bool counted_)
    : nodeIndex(0), elementCount(0), counted(counted_), buildState(BuildState::waiting) {
    ownsModel = 1;
    // The count stands before the index, and only in nodes that have one. WriteRecordData keeps
    // the same order, and the two must be changed together.
    if (counted) converter.ReadInteger(elementCount);
    converter.ReadInteger(nodeIndex);
}

void ParaSolidBase::WriteRecordName(GConverter& converter) {
    static_cast<ParaSolidConverter&>(converter).WriteInteger(Code());
}

void ParaSolidBase::WriteRecordData(GConverter& converter) {
    auto& xt = static_cast<ParaSolidConverter&>(converter);
    if (counted) xt.WriteInteger(elementCount);
    xt.WriteInteger(nodeIndex);
    FieldWriter writer(xt);
    writer.count = elementCount;
    VisitFields(writer, xt.Schema());
    // Nodes without a count have no arrays to free, and their fields stay as they are.
    if (!counted) return;
    // Written once: a second write gives the count 0 and no elements.
    ArrayRelease release;
    VisitFields(release, xt.Schema());
    elementCount = 0;
}

// A node type without fields of its own writes its header and nothing more.
void ParaSolidBase::VisitFields(XtFieldVisitor&, std::int32_t) {}

void ParaSolidBase::CreateModel(GConverter& converter) {
    // Nodes refer to each other, so Build may come back to a node that is still being built. The
    // state is set before Build runs, which ends such a loop; the inner caller then sees the node
    // unfinished. A node whose Build gave nothing also counts as done and is not tried again.
    if (buildState != BuildState::waiting) return;
    buildState = BuildState::building;
    Build(static_cast<ParaSolidConverter&>(converter));
    buildState = BuildState::done;
}

void ParaSolidBase::Build(ParaSolidConverter&) {}

void ParaSolidBase::ReadFields(ParaSolidConverter& converter) {
    FieldReader reader(converter);
    // Must be set before the visit, because the reader sizes the arrays by it.
    reader.count = elementCount;
    // A layout that the converter holds for this node code takes precedence. Otherwise the fields
    // are read in the built-in order for the file's schema.
    if (const XtNodeLayout* layout = converter.Layout(Code()))
        layout->ReadFields(*this, reader, converter);
    else
        VisitFields(reader, converter.Schema());
}
