#pragma once

#include "solidport/frame/PseudoObj.h"
#include "solidport/xt/ParaSolidConverter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One operation per kind of field value. The reader, the writer and the tools visit a node's
// fields in file order through it, so that each node's layout is written once, as a table.
class XtFieldVisitor {
public:
    virtual ~XtFieldVisitor() = default;
    // Opens the next field, by its name in the transmit schema; its values follow.
    virtual void Field(const char* /*name*/) {}
    virtual void Int(std::int32_t& value) = 0;
    // A node index; 0 for none.
    virtual void Ref(std::int32_t& value) { Int(value); }
    virtual void Real(double& value) = 0;
    virtual void Byte(std::uint8_t& value) = 0;
    virtual void Char(char& value) = 0;
    // A character that must be one of the allowed ones.
    virtual void Letter(char& value, const char* allowed) = 0;
    // A byte that must be one of the allowed values (listed, ending with 0).
    virtual void Choice(std::uint8_t& value, const std::uint8_t* allowed) = 0;
    virtual void Logical(bool& value) = 0;
    virtual void Vector(MbVector3D& value) = 0;
    virtual void Interval(XtInterval& value) = 0;
    virtual void Rotation(XtRotation& value) = 0;
    // Arrays of the node's element count.
    virtual void IntArray(std::vector<std::int32_t>& values) = 0;
    virtual void RealArray(std::vector<double>& values) = 0;
    virtual void CharArray(std::string& values) = 0;
    virtual void VectorArray(std::vector<MbVector3D>& values) = 0;
    virtual void ByteArray(std::vector<std::uint8_t>& values) = 0;
    virtual void UnicodeArray(std::vector<std::uint16_t>& values) = 0;
    // Arrays of fixed length.
    template <std::size_t n> void Bytes(std::array<std::uint8_t, n>& values) {
        for (std::uint8_t& value : values) Byte(value);
    }
    template <std::size_t n> void Logicals(std::array<bool, n>& values) {
        for (bool& value : values) Logical(value);
    }

    // The element count of the node being visited.
    std::int32_t count = 0;
};

// A visitor that passes over every field; visitors of some kinds of fields only derive from it.
class XtFieldSkipper : public XtFieldVisitor {
public:
    void Int(std::int32_t&) override {}
    void Real(double&) override {}
    void Byte(std::uint8_t&) override {}
    void Char(char&) override {}
    void Letter(char&, const char*) override {}
    void Choice(std::uint8_t&, const std::uint8_t*) override {}
    void Logical(bool&) override {}
    void Vector(MbVector3D&) override {}
    void Interval(XtInterval&) override {}
    void Rotation(XtRotation&) override {}
    void IntArray(std::vector<std::int32_t>&) override {}
    void RealArray(std::vector<double>&) override {}
    void CharArray(std::string&) override {}
    void VectorArray(std::vector<MbVector3D>&) override {}
    void ByteArray(std::vector<std::uint8_t>&) override {}
    void UnicodeArray(std::vector<std::uint16_t>&) override {}
};

// Base of every node: its index and, for variable-length nodes, its element count, which the
// file gives before the index.
class ParaSolidBase : public PseudoObj {
public:
    // A node made for writing.
    explicit ParaSolidBase(std::int32_t index, bool counted = false);
    // Reads the element count (variable-length nodes) and the index; the most derived class then
    // reads the fields with ReadFields.
    explicit ParaSolidBase(ParaSolidConverter& converter, bool counted = false);

    void WriteRecordName(GConverter& converter) override;
    // The element count, the index and every field; the arrays of the element count are freed
    // once written.
    void WriteRecordData(GConverter& converter) override;
    std::int32_t GetType() override { return Code(); }
    // Builds the node's kernel object once. A node asked again while it builds (a cycle among
    // references) gives nothing.
    void CreateModel(GConverter& converter) final;

    // The type code the node is written under.
    virtual std::int32_t Code() const = 0;
    // Visits the fields after the index, in file order, as the schema has them.
    virtual void VisitFields(XtFieldVisitor& visitor, std::int32_t schema);

    bool IsCounted() const { return counted; }

    std::int32_t nodeIndex;
    std::int32_t elementCount;

protected:
    void ReadFields(ParaSolidConverter& converter);
    // The node's own part of CreateModel; nodes that build nothing keep this one.
    virtual void Build(ParaSolidConverter& converter);

private:
    enum class BuildState : std::uint8_t { waiting, building, done };
    bool counted;
    BuildState buildState;
};

class ParaSolidArrayBase : public ParaSolidBase {
public:
    explicit ParaSolidArrayBase(std::int32_t index) : ParaSolidBase(index, true) {}
    explicit ParaSolidArrayBase(ParaSolidConverter& converter) : ParaSolidBase(converter, true) {}
};

// A node class made from its base and the field table of its type code (ParaSolidFields.h).
template <class Base, class Fields, std::int32_t typeCode>
class ParaSolidFieldNode : public Base, public Fields {
public:
    static constexpr std::int32_t code = typeCode;

    explicit ParaSolidFieldNode(std::int32_t index) : Base(index) {}
    explicit ParaSolidFieldNode(ParaSolidConverter& converter) : Base(converter) { this->ReadFields(converter); }

    std::int32_t Code() const override { return typeCode; }
    void VisitFields(XtFieldVisitor& visitor, std::int32_t schema) override {
        Base::VisitFields(visitor, schema);
        Fields::Visit(visitor, schema);
    }
};

// Opens the declaration of a node class made from a field table; the class body follows and
// closes it.
#define XT_NODE_CLASS(Class, Base, Fields, typeCode)                                               \
    class Class : public ParaSolidFieldNode<Base, Fields, typeCode> {                              \
    public:                                                                                        \
        static constexpr std::int32_t findType = typeCode;                                         \
        using ParaSolidFieldNode::ParaSolidFieldNode;

// The node of an index as a class, or null when it is missing or of another type.
template <class Node> Node* FindNodeAs(ParaSolidConverter& converter, std::int32_t index) {
    return static_cast<Node*>(converter.FindNode(index, Node::findType));
}

// Export: a node's index is its place in the record list plus one, taken just before it is
// appended. AppendNode appends it and gives that index back.
inline std::int32_t AppendNode(ParaSolidConverter& converter, ParaSolidBase* node) {
    converter.records.Add(node);
    return node->nodeIndex;
}
// Export: the node appended under an index, or null when it is missing or of another class.
template <class Node> Node* ExportedNode(ParaSolidConverter& converter, std::int32_t index) {
    if (index <= 0 || static_cast<std::uint32_t>(index) > converter.records.count) return nullptr;
    return dynamic_cast<Node*>(converter.records[static_cast<std::uint32_t>(index - 1)]);
}
// Export: links a node after the last of its chain (the chain's first when it is empty).
template <class Node> void LinkInChain(ParaSolidConverter& converter, std::int32_t& first, std::int32_t& last,
                                       Node& node) {
    if (Node* previous = ExportedNode<Node>(converter, last)) {
        previous->next = node.nodeIndex;
        node.previous = last;
    } else {
        first = node.nodeIndex;
    }
    last = node.nodeIndex;
}
