#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ParaSolidBase;
class ParaSolidConverter;
class XtFieldVisitor;

// A node type whose fields differ from those of the file's base schema, as the file describes it
// where the type first appears: the fields in file order, each either the next field of the base
// layout or one the base layout lacks, given by name and kind. Fields of the base layout that the
// description deletes, or leaves out after its end, keep the values they have before reading.
class XtNodeLayout {
public:
    // A field the base layout lacks.
    struct NewField {
        std::string name;
        // The type code of the nodes the field refers to; 0 for a value field.
        std::int32_t pointerClass = 0;
        // Values of the field; 0 and 1 both stand for one.
        std::int32_t elements = 0;
        // Kind of a value field: 'd' integer, 'u' byte, 'c' character, 'l' logical, 'f' real,
        // 'v' vector, 'i' interval.
        char kind = 'd';
    };
    struct Entry {
        // The field's place in the base layout; -1 for a new field.
        std::int32_t base = -1;
        NewField field;
    };

    // Reads a description after its type code. "255" keeps the base layout (unchanged is set);
    // otherwise the field count, then one letter per step: C the next base field, D drops it,
    // I and A a new field, Z the end. False, with the stream failed, for anything else.
    bool Read(ParaSolidConverter& converter);

    // Reads a node's fields in the order of the description: base fields with the node's own
    // readers, a new field into the base field of its name when the description dropped that one
    // and their kinds agree, any other new field read and dropped.
    void ReadFields(ParaSolidBase& node, XtFieldVisitor& reader, ParaSolidConverter& converter) const;

    bool unchanged = false;
    std::vector<Entry> entries;
    // Base fields that the description takes in order (C), by their place in the base layout.
    std::vector<bool> copied;
};
