/*
 * Turns each table of fields into a struct whose members and Visit method come from the same rows,
 * so the two cannot drift apart. A table is a macro that takes another macro F and applies it to
 * its rows; XT_FIELDS expands it twice, once to declare the members and once to fill the body of
 * Visit. The kind in a row picks the member's C++ type and the visitor call by pasting macro
 * names, so a new kind needs both an XT_DECL_ and an XT_VISIT_ macro. Visit skips rows whose
 * condition fails for the schema passed in, and their members keep the start value. Row order is
 * file order, so moving a row, or adding one without a condition, shifts every later field of that
 * node. The structs do not store the schema, so the caller has to supply it on each Visit.
 */
#pragma once

// The fields of every node class after its index, in file order: kind, name (the transmit
// schema's), the schema numbers that have the field, and the value before reading. Each table
// gives one struct of members with a Visit operation over them; the node classes derive from it.
// An array field has the node's element count of elements.

#include "solidport/xt/ParaSolidBase.h"

// The XT_DECL_ macros each write one member with its start value. The semicolon is part of the
// macro, which is why the table rows carry none. The start value of an Int is not 0 throughout:
// definition_code starts at 9000, block_length at 20 and list_11 at 1, so a node built in memory
// and never read already holds these numbers.
#define XT_DECL_Int(name, init) std::int32_t name = init;
// A reference to another node is kept as a number and not as a pointer. Nothing in these structs
// owns or frees the node it names, and two nodes can refer to each other without a question of
// lifetime. Every Ref row starts at 0. The member type is the same as for Int, so the compiler
// will not catch a row given the wrong one of the two kinds; only the visitor call differs.
#define XT_DECL_Ref(name, init) std::int32_t name = init;
// Start values matter here because a skipped or unread field keeps them: res_size starts at
// 1000.0, res_linear at 1e-8, scale in a transform at 1.0, and the tolerances at xtNull rather
// than 0.0.
#define XT_DECL_Real(name, init) double name = init;
// Unsigned on purpose of range: a stored 200 stays 200, while a plain char may be signed and would
// give -56. Standard streams print this type as a character, so convert it to int before writing
// it out as a number.
#define XT_DECL_Byte(name, init) std::uint8_t name = init;
// A single character with no fixed set of letters attached. The rows that use it start at a letter
// of their own, such as 'S' for the region type, 'L' for the limit type and '?' for the letters in
// the surface data.
#define XT_DECL_Char(name, init) char name = init;
// Stored just as Char is. It is a kind of its own so that its visit can name the letters that
// belong to it, and a start value should be one of them; each Sense row starts at '+'.
#define XT_DECL_Sense(name, init) char name = init;
// Differs from Sense by one more letter, '?', which is also what the fin's sense starts at.
// Declaring that row as Sense would give it a start value outside the letters named in its visit.
#define XT_DECL_FinSense(name, init) char name = init;
// Used by one row, blend_type, which starts at 'R', one of the two letters its visit names.
#define XT_DECL_BlendType(name, init) char name = init;
// Used by one row, the check letter of the offset surface, which starts at 'V', the last of the
// three letters its visit names.
#define XT_DECL_OffsetCheck(name, init) char name = init;
// The same storage as Byte; the separate kind is there so that the visit can pass a list of values
// along with the member. The one row that uses it starts at 1, which is in that list.
#define XT_DECL_BodyType(name, init) std::uint8_t name = init;
// The start value differs from row to row and is worth checking before adding one: the world's
// flags and true_offset start at true, while periodic, closed, rational and flag_13 start at
// false.
#define XT_DECL_Logical(name, init) bool name = init;
// Most rows give {} here, which leaves the starting components to MbVector3D itself. Rows that
// must be recognisable as not filled in give XT_NULL_VECTOR instead, as the start, end and x_axis
// of the spun surface do.
#define XT_DECL_Vector(name, init) MbVector3D name = init;
// Each Interval row gives {}, so the starting bounds are whatever XtInterval sets for itself. One
// Interval is a single field with a single name for the visitor, not two Real rows.
#define XT_DECL_Interval(name, init) XtInterval name = init;
// The one row of this kind wraps its start value in parentheses. The preprocessor does not treat
// braces as grouping, so without them the commas inside XtRotation{1, 0, 0, ...} would split the
// value into extra macro arguments and the row would not compile. The nine numbers form the
// identity matrix, so an unread transform does not rotate.
#define XT_DECL_Rotation(name, init) XtRotation name = init;
// A fixed block of eight bytes whose size does not depend on the node's element count, unlike
// ByteArray. The {} in its row sets all eight to 0; an std::array left without a start value would
// hold indeterminate bytes.
#define XT_DECL_Bytes8(name, init) std::array<std::uint8_t, 8> name = init;
// Thirteen flags, indices 0 to 12, all false from the {} in the row. The attribute definition goes
// on with flag_13 as a separate Logical, because that one is met only from schema 11004 while the
// thirteen are met in all schemas. Widening the array to fourteen would make older files consume
// one flag too many.
#define XT_DECL_Logicals13(name, init) std::array<bool, 13> name = init;
// The array kinds start empty and have no count in their row. In each table that has one, the
// array is the single variable-length field and stands last, so the fixed fields come before it
// and nothing after it depends on its length. Keep that when adding a table: the node has one
// element count, which can size only one array.
#define XT_DECL_IntArray(name, init) std::vector<std::int32_t> name = init;
// The same member type as IntArray, with node numbers as elements under the same convention as a
// Ref. The kind records in the table that the elements point at nodes, which the type alone does
// not show.
#define XT_DECL_RefArray(name, init) std::vector<std::int32_t> name = init;
// Holds the node's reals as one flat run. Any grouping, such as several coordinates to a point, is
// not recorded here and has to come from the node that refers to this one, for instance through
// its vertex_dim.
#define XT_DECL_RealArray(name, init) std::vector<double> name = init;
// A std::string serves as a counted run of char, so a zero character inside the values does not
// end it. Use size() for the length; going through c_str() as a C string would stop at the first
// zero.
#define XT_DECL_CharArray(name, init) std::string name = init;
// One element is a whole vector, so an element count of 4 means 4 vectors and 12 components. The
// chart's chart_count is an ordinary Int beside its hvec and does not size it.
#define XT_DECL_VectorArray(name, init) std::vector<MbVector3D> name = init;
// Raw unsigned bytes, one per element. Its one row is field_types in the attribute definition,
// whose length varies from node to node, so a fixed array such as Bytes8 would not do.
#define XT_DECL_ByteArray(name, init) std::vector<std::uint8_t> name = init;
// Elements are 16-bit units, so the element count is a count of units and not of characters: in
// UTF-16 a character outside the basic plane takes two. Converting to text has to join such pairs
// first.
#define XT_DECL_UnicodeArray(name, init) std::vector<std::uint16_t> name = init;
// A field that stands at one of two places depending on the schema: its second place.
#define XT_DECL_RefAgain(name, init)

// The XT_VISIT_ macros pass the member to the visitor's method for its kind. They refer to the
// visitor as v without taking it as an argument, so they work only where a variable of that name
// is in scope, as in the Visit made by XT_FIELDS. For the same reason no field may be called v or
// schema: inside Visit the parameter would hide the member.
#define XT_VISIT_Int(name) v.Int(name);
// A call of its own, although the member has the type of an Int, so that a visitor can tell a node
// number from a plain number and, for example, renumber references while leaving node_id alone.
#define XT_VISIT_Ref(name) v.Ref(name);
// Visits the member that an earlier Ref row of the same name has declared; this kind declares
// nothing itself, since a second declaration would not compile. The conditions of the two rows
// must exclude each other. In the trimmed curve, schema 7007 meets basis_curve first, before
// point_1, and skips the last row; schema 7006 skips the first row and meets it after parm_2. In
// both cases it is visited once, under the same name.
#define XT_VISIT_RefAgain(name) v.Ref(name);
// Null reals take this same call; the macro makes no distinction, so a visitor that treats them
// differently has to compare the value itself.
#define XT_VISIT_Real(name) v.Real(name);
// Separate from Char so that a visitor can treat the value as a small number: a byte of 1 and the
// character '1', which is 49 in ASCII, are different things in a text form.
#define XT_VISIT_Byte(name) v.Byte(name);
// No set of letters goes with the call, unlike the Letter calls below, so the visitor has nothing
// here to compare the character with. Use a Letter kind for a field whose letters are known.
#define XT_VISIT_Char(name) v.Char(name);
// Gives the visitor the permitted letters together with the member, as one string with a letter
// per choice. Face, surface, curve and helix rows share this kind, so adding a letter here widens
// all of them at once.
#define XT_VISIT_Sense(name) v.Letter(name, "+-");
// The '?' is needed because the fin's sense starts as '?': a fin written without setting it would
// otherwise carry a letter that is not in its own set.
#define XT_VISIT_FinSense(name) v.Letter(name, "+-?");
// Two letters, each a choice by itself; the string is a set and not the word "RE".
#define XT_VISIT_BlendType(name) v.Letter(name, "RE");
// Three single-letter choices, again a set and not a word. The member holds one of them at a time.
#define XT_VISIT_OffsetCheck(name) v.Letter(name, "IUV");
// The values to choose from are numbers and have a gap between 3 and 6, so they are listed rather
// than given as a range. The array is static, so it is built once and stays valid after the call
// returns, even if a visitor keeps its address. It is wrapped in braces to keep the name bodyTypes
// local to this one field, and a new body type has to be added here as well as where the value is
// used.
#define XT_VISIT_BodyType(name)                                                                    \
    {                                                                                              \
        static const std::uint8_t bodyTypes[] = {1, 2, 3, 6, 0};                                   \
        v.Choice(name, bodyTypes);                                                                 \
    }
// Passes a bool and not a number, so how true and false are spelled in the file is left to the
// visitor and none of the tables depends on it.
#define XT_VISIT_Logical(name) v.Logical(name);
// The vector goes over as one value with one field name. The order of its components and the
// treatment of null ones are matters for the visitor's Vector method.
#define XT_VISIT_Vector(name) v.Vector(name);
// Like a vector, an interval is one field to the visitor; its two bounds are not announced by
// separate Field calls.
#define XT_VISIT_Interval(name) v.Interval(name);
// The whole matrix goes over in one call, so the order of its nine elements is settled between
// XtRotation and the visitor and does not show in the table.
#define XT_VISIT_Rotation(name) v.Rotation(name);
// The visitor method is called Bytes, without the 8: the length travels in the type of the
// std::array. Do not confuse it with ByteArray, whose length is the node's element count.
#define XT_VISIT_Bytes8(name) v.Bytes(name);
// One call for all thirteen flags, so the visitor hears one field name, flags, and not thirteen.
// The flag that follows in newer schemas is announced by its own name.
#define XT_VISIT_Logicals13(name) v.Logicals(name);
// The macro passes no length. A visitor that fills the vector has to know the node's element count
// already, before Visit reaches this row.
#define XT_VISIT_IntArray(name) v.IntArray(name);
// Uses the same visitor method as IntArray, so a visitor gets no separate sign that these elements
// are node numbers. Code that has to follow or renumber references must handle the RefArray
// members by itself: values of the reference list, entries of the list block, fields of the
// attribute and references of the pass-through geometry.
#define XT_VISIT_RefArray(name) v.IntArray(name);
// The count that applies is a count of doubles. For example, 5 points of 3 coordinates in a
// real-values node make 15 elements.
#define XT_VISIT_RealArray(name) v.RealArray(name);
// An array method and not a run of Char calls, so a visitor can take the characters as one piece
// of text, blanks included, where single characters might be separated.
#define XT_VISIT_CharArray(name) v.CharArray(name);
// The count is in vectors, not in reals, so a visitor that fills it reads three times as many
// numbers as the node's element count.
#define XT_VISIT_VectorArray(name) v.VectorArray(name);
// Elements are small numbers, as with Byte, and not characters; CharArray is the kind for text.
#define XT_VISIT_ByteArray(name) v.ByteArray(name);
// Kept apart from IntArray although both hold whole numbers, because the elements are 16 bits wide
// and a binary form has to step by two bytes for each one.
#define XT_VISIT_UnicodeArray(name) v.UnicodeArray(name);

// Expands a row into a member and ignores its condition, so every field exists in the struct
// whatever the schema. Code that uses a node can therefore read any member without asking for the
// schema; for one the file did not have, it finds the start value. Since the condition is dropped
// here, the name schema in it need not exist at struct level.
#define XT_DECLARE_FIELD(kind, name, present, init) XT_DECL_##kind(name, init)
// Expands a row into a guarded visit. The condition is pasted in as written and uses the schema
// parameter of Visit, so it may be any expression without a bare comma. Field gets the member's
// name as a string just before the value, so renaming a member changes what the visitor is told. A
// condition can bound a field on both sides: in the world node, session_2 is met from 7014 to
// 7999, and old_3 at 8000 and 8001 alone. At schema 8000 that node has old_2, old_3 and alive, but
// no old_1 and no session values.
#define XT_VISIT_FIELD(kind, name, present, init)                                                  \
    if (present) {                                                                                 \
        v.Field(#name);                                                                            \
        XT_VISIT_##kind(name)                                                                      \
    }
// LIST is the name of a table macro, expanded first with the declaring macro and then with the
// visiting one. The schema parameter is marked maybe_unused because a table whose conditions are
// all true never mentions it. Visit is neither const nor virtual: it works on modifiable members,
// and a class that derives from two of these structs, such as a header and a shape, has to name
// the base in each call, since a bare Visit would be ambiguous. The header belongs first there, as
// it comes first in the file.
#define XT_FIELDS(Struct, LIST)                                                                    \
    struct Struct {                                                                                \
        LIST(XT_DECLARE_FIELD)                                                                     \
        void Visit(XtFieldVisitor& v, [[maybe_unused]] std::int32_t schema) { LIST(XT_VISIT_FIELD) } \
    };

constexpr double xtNull = ParaSolidConverter::nullReal;
// All three components are null, so a test of one is enough for a vector that was never filled in.
// It is used where a plain {} could pass for real data. A transform at schema 8001 or below, for
// instance, has no perspective_vector in the file, and the member then still holds this value
// after Visit.
#define XT_NULL_VECTOR (MbVector3D(xtNull, xtNull, xtNull))

// ---------------------------------------------------------------------------------------------
// Topology

#define XT_BODY(F)                                                                                 \
    F(Int, highest_node_id, true, 0)                                                               \
    F(Ref, attributes_features, true, 0)                                                           \
    F(Ref, attribute_chains, true, 0)                                                              \
    F(Ref, surface, true, 0)                                                                       \
    F(Ref, curve, true, 0)                                                                         \
    F(Ref, point, true, 0)                                                                         \
    F(Ref, key, true, 0)                                                                           \
    F(Real, res_size, true, 1000.0)                                                                \
    F(Real, res_linear, true, 1e-8)                                                                \
    F(Ref, ref_instance, true, 0)                                                                  \
    F(Ref, next, true, 0)                                                                          \
    F(Ref, previous, true, 0)                                                                      \
    F(Byte, state, true, 1)                                                                        \
    F(Ref, owner, schema > 7999, 0)                                                                \
    F(BodyType, body_type, true, 1)                                                                \
    F(Byte, nom_geom_state, schema > 10003, 1)                                                     \
    F(Ref, shell, true, 0)                                                                         \
    F(Ref, boundary_surface, true, 0)                                                              \
    F(Ref, boundary_curve, true, 0)                                                                \
    F(Ref, boundary_point, true, 0)                                                                \
    F(Ref, region, true, 0)                                                                        \
    F(Ref, edge, true, 0)                                                                          \
    F(Ref, vertex, true, 0)
// The rows above show how the schema changes a node's layout. At schema 7999 body_type follows
// state directly and 21 of the 23 fields are met. From 8000 on owner stands between the two, which
// makes 22, and from 10004 on nom_geom_state after body_type makes 23. The conditions name the
// last schema without the field, so "schema > 7999" means 8000 and later. The tables below work
// the same way; note that a fin, unlike the other topology nodes, has no node number among its
// fields and below schema 11003 begins with its loop.
XT_FIELDS(XtBodyFields, XT_BODY)

#define XT_REGION(F)                                                                               \
    F(Int, node_id, true, 0)                                                                       \
    F(Ref, attributes_features, true, 0)                                                           \
    F(Ref, body, true, 0)                                                                          \
    F(Ref, next, true, 0)                                                                          \
    F(Ref, previous, true, 0)                                                                      \
    F(Ref, shell, true, 0)                                                                         \
    F(Char, type, true, 'S')
XT_FIELDS(XtRegionFields, XT_REGION)

#define XT_SHELL(F)                                                                                \
    F(Int, node_id, true, 0)                                                                       \
    F(Ref, attributes_features, true, 0)                                                           \
    F(Ref, body, true, 0)                                                                          \
    F(Ref, next, true, 0)                                                                          \
    F(Ref, face, true, 0)                                                                          \
    F(Ref, edge, true, 0)                                                                          \
    F(Ref, vertex, true, 0)                                                                        \
    F(Ref, region, true, 0)                                                                        \
    F(Ref, front_face, true, 0)
XT_FIELDS(XtShellFields, XT_SHELL)

#define XT_FACE(F)                                                                                 \
    F(Int, node_id, true, 0)                                                                       \
    F(Ref, attributes_features, true, 0)                                                           \
    F(Real, tolerance, true, xtNull)                                                               \
    F(Ref, next, true, 0)                                                                          \
    F(Ref, previous, true, 0)                                                                      \
    F(Ref, loop, true, 0)                                                                          \
    F(Ref, shell, true, 0)                                                                         \
    F(Ref, surface, true, 0)                                                                       \
    F(Sense, sense, true, '+')                                                                     \
    F(Ref, next_on_surface, true, 0)                                                               \
    F(Ref, previous_on_surface, true, 0)                                                           \
    F(Ref, next_front, true, 0)                                                                    \
    F(Ref, previous_front, true, 0)                                                                \
    F(Ref, front_shell, true, 0)
XT_FIELDS(XtFaceFields, XT_FACE)

#define XT_LOOP(F)                                                                                 \
    F(Int, node_id, true, 0)                                                                       \
    F(Ref, attributes_features, true, 0)                                                           \
    F(Ref, fin, true, 0)                                                                           \
    F(Ref, face, true, 0)                                                                          \
    F(Ref, next, true, 0)
XT_FIELDS(XtLoopFields, XT_LOOP)

#define XT_FIN(F)                                                                                  \
    F(Ref, attributes_features, schema > 11002, 0)                                                 \
    F(Ref, loop, true, 0)                                                                          \
    F(Ref, forward, true, 0)                                                                       \
    F(Ref, backward, true, 0)                                                                      \
    F(Ref, vertex, true, 0)                                                                        \
    F(Ref, other, true, 0)                                                                         \
    F(Ref, edge, true, 0)                                                                          \
    F(Ref, curve, true, 0)                                                                         \
    F(Ref, next_at_vx, true, 0)                                                                    \
    F(FinSense, sense, true, '?')
XT_FIELDS(XtFinFields, XT_FIN)

#define XT_EDGE(F)                                                                                 \
    F(Int, node_id, true, 0)                                                                       \
    F(Ref, attributes_features, true, 0)                                                           \
    F(Real, tolerance, true, xtNull)                                                               \
    F(Ref, fin, true, 0)                                                                           \
    F(Ref, previous, true, 0)                                                                      \
    F(Ref, next, true, 0)                                                                          \
    F(Ref, curve, true, 0)                                                                         \
    F(Ref, next_on_curve, true, 0)                                                                 \
    F(Ref, previous_on_curve, true, 0)                                                             \
    F(Ref, owner, true, 0)
XT_FIELDS(XtEdgeFields, XT_EDGE)

#define XT_VERTEX(F)                                                                               \
    F(Int, node_id, true, 0)                                                                       \
    F(Ref, attributes_features, true, 0)                                                           \
    F(Ref, fin, true, 0)                                                                           \
    F(Ref, previous, true, 0)                                                                      \
    F(Ref, next, true, 0)                                                                          \
    F(Ref, point, true, 0)                                                                         \
    F(Real, tolerance, true, xtNull)                                                               \
    F(Ref, owner, true, 0)
XT_FIELDS(XtVertexFields, XT_VERTEX)

// ---------------------------------------------------------------------------------------------
// Assemblies, instances, the world and transforms

#define XT_ASSEMBLY(F)                                                                             \
    F(Int, highest_node_id, true, 0)                                                               \
    F(Ref, attributes_features, true, 0)                                                           \
    F(Ref, attribute_chains, true, 0)                                                              \
    F(Ref, list, true, 0)                                                                          \
    F(Ref, surface, true, 0)                                                                       \
    F(Ref, curve, true, 0)                                                                         \
    F(Ref, point, true, 0)                                                                         \
    F(Ref, key, true, 0)                                                                           \
    F(Real, res_size, true, 1000.0)                                                                \
    F(Real, res_linear, true, 1e-8)                                                                \
    F(Ref, ref_instance, true, 0)                                                                  \
    F(Ref, next, true, 0)                                                                          \
    F(Ref, previous, true, 0)                                                                      \
    F(Byte, state, true, 1)                                                                        \
    F(Ref, owner, schema > 7999, 0)                                                                \
    F(Byte, assembly_type, true, 1)                                                                \
    F(Ref, sub_instance, true, 0)
XT_FIELDS(XtAssemblyFields, XT_ASSEMBLY)

#define XT_INSTANCE(F)                                                                             \
    F(Int, node_id, true, 0)                                                                       \
    F(Ref, attributes_features, true, 0)                                                           \
    F(Byte, type, true, 1)                                                                         \
    F(Ref, part, true, 0)                                                                          \
    F(Ref, transform, true, 0)                                                                     \
    F(Ref, assembly, true, 0)                                                                      \
    F(Ref, next_in_part, true, 0)                                                                  \
    F(Ref, prev_in_part, true, 0)                                                                  \
    F(Ref, next_of_part, true, 0)                                                                  \
    F(Ref, prev_of_part, true, 0)
XT_FIELDS(XtInstanceFields, XT_INSTANCE)

// The world node is read and dropped; its older schemas carry a block of session values.
#define XT_WORLD(F)                                                                                \
    F(Ref, assembly, true, 0)                                                                      \
    F(Ref, attribute, true, 0)                                                                     \
    F(Ref, body, true, 0)                                                                          \
    F(Int, old_1, schema < 8000, 0)                                                                \
    F(Int, old_2, schema < 9008, 0)                                                                \
    F(Ref, transform, true, 0)                                                                     \
    F(Ref, curve, true, 0)                                                                         \
    F(Ref, surface, true, 0)                                                                       \
    F(Ref, point, true, 0)                                                                         \
    F(Int, old_3, schema == 8000 || schema == 8001, 0)                                             \
    F(Int, session_1, schema < 8000, 0)                                                            \
    F(Int, session_2, schema < 8000 && schema > 7013, 0)                                           \
    F(Real, session_3, schema < 8000, 0.0)                                                         \
    F(Real, session_4, schema < 8000, 0.0)                                                         \
    F(Logical, session_5, schema < 8000, true)                                                     \
    F(Int, session_6, schema < 8000, 0)                                                            \
    F(Logical, session_7, schema < 8000, true)                                                     \
    F(Int, session_8, schema < 8000, 0)                                                            \
    F(Logical, session_9, schema < 8000, true)                                                     \
    F(Int, session_10, schema < 8000, 0)                                                           \
    F(Int, session_11, schema < 8000, 0)                                                           \
    F(Int, session_12, schema < 8000, 0)                                                           \
    F(Logical, session_13, schema < 8000, true)                                                    \
    F(Logical, session_14, schema < 8000, true)                                                    \
    F(Logical, session_15, schema < 8000, true)                                                    \
    F(Logical, session_16, schema < 8000, true)                                                    \
    F(Int, session_17, schema < 8000, 0)                                                           \
    F(Int, session_18, schema < 8000, 0)                                                           \
    F(Int, session_19, schema < 8000, 0)                                                           \
    F(Int, session_20, schema < 8000, 0)                                                           \
    F(Logical, session_21, schema < 8000, true)                                                    \
    F(Logical, session_22, schema < 8000, true)                                                    \
    F(Logical, session_23, schema < 8000, true)                                                    \
    F(Logical, alive, schema > 7015, true)                                                         \
    F(Ref, attrib_def, schema > 9007, 0)                                                           \
    F(Int, highest_id, schema > 9007, 0)                                                           \
    F(Int, current_id, schema > 9007, 0)
XT_FIELDS(XtWorldFields, XT_WORLD)

#define XT_TRANSFORM(F)                                                                            \
    F(Int, node_id, true, 0)                                                                       \
    F(Ref, owner, true, 0)                                                                         \
    F(Ref, next, true, 0)                                                                          \
    F(Ref, previous, true, 0)                                                                      \
    F(Rotation, rotation_matrix, true, (XtRotation{1, 0, 0, 0, 1, 0, 0, 0, 1}))                   \
    F(Vector, translation_vector, true, {})                                                        \
    F(Real, scale, true, 1.0)                                                                      \
    F(Byte, flag, true, 0)                                                                         \
    F(Vector, perspective_vector, schema > 8001, XT_NULL_VECTOR)
XT_FIELDS(XtTransformFields, XT_TRANSFORM)

// ---------------------------------------------------------------------------------------------
// Attributes, lists, groups and values

#define XT_INT_VALUES(F) F(IntArray, values, true, {})
XT_FIELDS(XtIntValuesFields, XT_INT_VALUES)
#define XT_REAL_VALUES(F) F(RealArray, values, true, {})
XT_FIELDS(XtRealValuesFields, XT_REAL_VALUES)
#define XT_CHAR_VALUES(F) F(CharArray, values, true, {})
XT_FIELDS(XtCharValuesFields, XT_CHAR_VALUES)
#define XT_VECTOR_VALUES(F) F(VectorArray, values, true, {})
XT_FIELDS(XtVectorValuesFields, XT_VECTOR_VALUES)
#define XT_UNICODE_VALUES(F) F(UnicodeArray, values, true, {})
XT_FIELDS(XtUnicodeValuesFields, XT_UNICODE_VALUES)
#define XT_REF_VALUES(F) F(RefArray, values, true, {})
XT_FIELDS(XtRefValuesFields, XT_REF_VALUES)

#define XT_LIST(F)                                                                                 \
    F(Int, list_1, true, 0)                                                                        \
    F(Ref, owner, true, 0)                                                                         \
    F(Ref, list_3, true, 0)                                                                        \
    F(Ref, list_4, true, 0)                                                                        \
    F(Int, list_5, true, 4)                                                                        \
    F(Int, used, true, 0)                                                                          \
    F(Int, block_length, true, 20)                                                                 \
    F(Int, list_8, true, 4)                                                                        \
    F(Ref, block, true, 0)                                                                         \
    F(Ref, last_block, true, 0)                                                                    \
    F(Int, list_11, true, 1)                                                                       \
    F(Logical, list_12, schema > 9007, true)
XT_FIELDS(XtListFields, XT_LIST)

#define XT_POINTER_LIS_BLOCK(F)                                                                    \
    F(Int, used, true, 0)                                                                          \
    F(Ref, next_block, true, 0)                                                                    \
    F(RefArray, entries, true, {})
XT_FIELDS(XtPointerLisBlockFields, XT_POINTER_LIS_BLOCK)

#define XT_ATTRIB_DEF(F)                                                                           \
    F(Ref, next, true, 0)                                                                          \
    F(Ref, identifier, true, 0)                                                                    \
    F(Int, definition_code, true, 9000)                                                            \
    F(Bytes8, definition_bytes, true, {})                                                          \
    F(Ref, extra, schema > 12102, 0)                                                               \
    F(Logicals13, flags, true, {})                                                                 \
    F(Logical, flag_13, schema > 11003, false)                                                     \
    F(ByteArray, field_types, true, {})
XT_FIELDS(XtAttribDefFields, XT_ATTRIB_DEF)

#define XT_ATTRIBUTE(F)                                                                            \
    F(Int, node_id, true, 0)                                                                       \
    F(Ref, definition, true, 0)                                                                    \
    F(Ref, owner, true, 0)                                                                         \
    F(Ref, attribute_4, true, 0)                                                                   \
    F(Ref, attribute_5, true, 0)                                                                   \
    F(Ref, next_of_type, true, 0)                                                                  \
    F(Ref, previous_of_type, true, 0)                                                              \
    F(RefArray, fields, true, {})
XT_FIELDS(XtAttributeFields, XT_ATTRIBUTE)

#define XT_GROUP(F)                                                                                \
    F(Int, group_1, true, 0)                                                                       \
    F(Ref, group_2, true, 0)                                                                       \
    F(Ref, group_3, true, 0)                                                                       \
    F(Ref, group_4, true, 0)                                                                       \
    F(Ref, group_5, true, 0)                                                                       \
    F(Byte, group_6, true, 0)                                                                      \
    F(Ref, group_7, true, 0)
XT_FIELDS(XtGroupFields, XT_GROUP)

#define XT_MEMBER_OF_GROUP(F)                                                                      \
    F(Int, member_1, true, 0)                                                                      \
    F(Ref, member_2, true, 0)                                                                      \
    F(Ref, member_3, true, 0)                                                                      \
    F(Ref, member_4, true, 0)                                                                      \
    F(Ref, member_5, true, 0)                                                                      \
    F(Ref, member_6, true, 0)                                                                      \
    F(Ref, member_7, true, 0)
XT_FIELDS(XtMemberOfGroupFields, XT_MEMBER_OF_GROUP)

// ---------------------------------------------------------------------------------------------
// Geometry

// The header every surface node begins with.
#define XT_SURFACE_HEADER(F)                                                                       \
    F(Int, node_id, true, 0)                                                                       \
    F(Ref, attributes_groups, true, 0)                                                             \
    F(Ref, owner, true, 0)                                                                         \
    F(Ref, next, true, 0)                                                                          \
    F(Ref, previous, true, 0)                                                                      \
    F(Ref, geometric_owner, true, 0)                                                               \
    F(Sense, sense, true, '+')
XT_FIELDS(XtSurfaceHeaderFields, XT_SURFACE_HEADER)

// The header every curve node begins with; older schemas follow the sense with a real.
#define XT_CURVE_HEADER(F)                                                                         \
    XT_SURFACE_HEADER(F)                                                                           \
    F(Real, old_real, schema < 7007, 0.0)
XT_FIELDS(XtCurveHeaderFields, XT_CURVE_HEADER)

#define XT_POINT(F)                                                                                \
    F(Int, node_id, true, 0)                                                                       \
    F(Ref, attributes_groups, true, 0)                                                             \
    F(Ref, owner, true, 0)                                                                         \
    F(Ref, next, true, 0)                                                                          \
    F(Ref, previous, true, 0)                                                                      \
    F(Vector, pvec, true, {})
XT_FIELDS(XtPointFields, XT_POINT)

#define XT_GEOMETRIC_OWNER(F)                                                                      \
    F(Ref, owner, true, 0)                                                                         \
    F(Ref, next, true, 0)                                                                          \
    F(Ref, previous, true, 0)                                                                      \
    F(Ref, shared_geometry, true, 0)
XT_FIELDS(XtGeometricOwnerFields, XT_GEOMETRIC_OWNER)

#define XT_PLANE(F)                                                                                \
    F(Vector, pvec, true, {})                                                                      \
    F(Vector, normal, true, {})                                                                    \
    F(Vector, x_axis, true, {})
XT_FIELDS(XtPlaneFields, XT_PLANE)

#define XT_CYLINDER(F)                                                                             \
    F(Vector, pvec, true, {})                                                                      \
    F(Vector, axis, true, {})                                                                      \
    F(Real, radius, true, 0.0)                                                                     \
    F(Vector, x_axis, true, {})
XT_FIELDS(XtCylinderFields, XT_CYLINDER)

#define XT_CONE(F)                                                                                 \
    F(Vector, pvec, true, {})                                                                      \
    F(Vector, axis, true, {})                                                                      \
    F(Real, radius, true, 0.0)                                                                     \
    F(Real, sin_half_angle, true, 0.0)                                                             \
    F(Real, cos_half_angle, true, 1.0)                                                             \
    F(Vector, x_axis, true, {})
XT_FIELDS(XtConeFields, XT_CONE)

#define XT_SPHERE(F)                                                                               \
    F(Vector, centre, true, {})                                                                    \
    F(Real, radius, true, 0.0)                                                                     \
    F(Vector, axis, true, {})                                                                      \
    F(Vector, x_axis, true, {})
XT_FIELDS(XtSphereFields, XT_SPHERE)

#define XT_TORUS(F)                                                                                \
    F(Vector, centre, true, {})                                                                    \
    F(Vector, axis, true, {})                                                                      \
    F(Real, major_radius, true, 0.0)                                                               \
    F(Real, minor_radius, true, 0.0)                                                               \
    F(Vector, x_axis, true, {})
XT_FIELDS(XtTorusFields, XT_TORUS)

#define XT_BLENDED_EDGE(F)                                                                         \
    F(BlendType, blend_type, true, 'R')                                                            \
    F(Ref, surface_0, true, 0)                                                                     \
    F(Ref, surface_1, true, 0)                                                                     \
    F(Ref, spine, true, 0)                                                                         \
    F(Real, range_0, true, 0.0)                                                                    \
    F(Real, range_1, true, 0.0)                                                                    \
    F(Real, thumb_weight_0, true, 1.0)                                                             \
    F(Real, thumb_weight_1, true, 1.0)                                                             \
    F(Ref, boundary_0, true, 0)                                                                    \
    F(Ref, boundary_1, true, 0)                                                                    \
    F(Ref, start, true, 0)                                                                         \
    F(Ref, end, true, 0)
XT_FIELDS(XtBlendedEdgeFields, XT_BLENDED_EDGE)

#define XT_BLEND_BOUND(F)                                                                          \
    F(Int, boundary, true, 0)                                                                      \
    F(Ref, blend, true, 0)
XT_FIELDS(XtBlendBoundFields, XT_BLEND_BOUND)

#define XT_OFFSET_SURF(F)                                                                          \
    F(OffsetCheck, check, true, 'V')                                                               \
    F(Logical, true_offset, true, true)                                                            \
    F(Ref, surface, true, 0)                                                                       \
    F(Real, offset, true, 0.0)                                                                     \
    F(Real, scale, true, 0.0)
XT_FIELDS(XtOffsetSurfFields, XT_OFFSET_SURF)

#define XT_SWEPT_SURF(F)                                                                           \
    F(Ref, section, true, 0)                                                                       \
    F(Vector, sweep, true, {})                                                                     \
    F(Real, scale, true, 0.0)
XT_FIELDS(XtSweptSurfFields, XT_SWEPT_SURF)

#define XT_SPUN_SURF(F)                                                                            \
    F(Ref, profile, true, 0)                                                                       \
    F(Vector, base, true, {})                                                                      \
    F(Vector, axis, true, {})                                                                      \
    F(Vector, start, true, XT_NULL_VECTOR)                                                         \
    F(Vector, end, true, XT_NULL_VECTOR)                                                           \
    F(Real, start_param, true, xtNull)                                                             \
    F(Real, end_param, true, xtNull)                                                               \
    F(Vector, x_axis, true, XT_NULL_VECTOR)                                                        \
    F(Real, scale, true, 0.0)
XT_FIELDS(XtSpunSurfFields, XT_SPUN_SURF)

#define XT_LINE(F)                                                                                 \
    F(Vector, pvec, true, {})                                                                      \
    F(Vector, direction, true, {})
XT_FIELDS(XtLineFields, XT_LINE)

#define XT_CIRCLE(F)                                                                               \
    F(Vector, centre, true, {})                                                                    \
    F(Vector, normal, true, {})                                                                    \
    F(Vector, x_axis, true, {})                                                                    \
    F(Real, radius, true, 0.0)
XT_FIELDS(XtCircleFields, XT_CIRCLE)

#define XT_ELLIPSE(F)                                                                              \
    F(Vector, centre, true, {})                                                                    \
    F(Vector, normal, true, {})                                                                    \
    F(Vector, x_axis, true, {})                                                                    \
    F(Real, major_radius, true, 0.0)                                                               \
    F(Real, minor_radius, true, 0.0)
XT_FIELDS(XtEllipseFields, XT_ELLIPSE)

#define XT_INTERSECTION(F)                                                                         \
    F(Ref, surface_0, true, 0)                                                                     \
    F(Ref, surface_1, true, 0)                                                                     \
    F(Ref, chart, true, 0)                                                                         \
    F(Ref, start, true, 0)                                                                         \
    F(Ref, end, true, 0)
XT_FIELDS(XtIntersectionFields, XT_INTERSECTION)

#define XT_CHART(F)                                                                                \
    F(Real, base_parameter, true, 0.0)                                                             \
    F(Real, base_scale, true, 1.0)                                                                 \
    F(Int, chart_count, true, 0)                                                                   \
    F(Real, chordal_error, true, 0.0)                                                              \
    F(Real, angular_error, true, 0.0)                                                              \
    F(Real, parameter_error_0, true, xtNull)                                                       \
    F(Real, parameter_error_1, true, xtNull)                                                       \
    F(VectorArray, hvec, true, {})
XT_FIELDS(XtChartFields, XT_CHART)

#define XT_LIMIT(F)                                                                                \
    F(Char, type, true, 'L')                                                                       \
    F(VectorArray, hvec, true, {})
XT_FIELDS(XtLimitFields, XT_LIMIT)

#define XT_TRIMMED_CURVE(F)                                                                        \
    F(Ref, basis_curve, schema >= 7007, 0)                                                         \
    F(Vector, point_1, true, {})                                                                   \
    F(Vector, point_2, true, {})                                                                   \
    F(Real, parm_1, true, xtNull)                                                                  \
    F(Real, parm_2, true, xtNull)                                                                  \
    F(RefAgain, basis_curve, schema < 7007, 0)
XT_FIELDS(XtTrimmedCurveFields, XT_TRIMMED_CURVE)

#define XT_SP_CURVE(F)                                                                             \
    F(Ref, surface, true, 0)                                                                       \
    F(Ref, b_curve, true, 0)                                                                       \
    F(Ref, original, schema > 8100, 0)                                                             \
    F(Real, tolerance_to_original, schema > 8100, xtNull)
XT_FIELDS(XtSpCurveFields, XT_SP_CURVE)

#define XT_BETA(F)                                                                                 \
    F(Ref, nurbs, true, 0)                                                                         \
    F(Ref, data, true, 0)
XT_FIELDS(XtBetaFields, XT_BETA)

#define XT_NURBS_SURF(F)                                                                           \
    F(Logical, u_periodic, true, false)                                                            \
    F(Logical, v_periodic, true, false)                                                            \
    F(Int, u_degree, true, 0)                                                                      \
    F(Int, v_degree, true, 0)                                                                      \
    F(Int, n_u_vertices, true, 0)                                                              \
    F(Int, n_v_vertices, true, 0)                                                              \
    F(Byte, u_knot_type, true, 1)                                                                  \
    F(Byte, v_knot_type, true, 1)                                                                  \
    F(Int, n_u_knots, true, 0)                                                                     \
    F(Int, n_v_knots, true, 0)                                                                     \
    F(Logical, rational, true, false)                                                              \
    F(Logical, u_closed, true, false)                                                              \
    F(Logical, v_closed, true, false)                                                              \
    F(Byte, surface_form, true, 1)                                                                 \
    F(Int, vertex_dim, true, 0)                                                                    \
    F(Ref, bspline_vertices, true, 0)                                                              \
    F(Ref, u_knot_mult, true, 0)                                                                   \
    F(Ref, v_knot_mult, true, 0)                                                                   \
    F(Ref, u_knots, true, 0)                                                                       \
    F(Ref, v_knots, true, 0)
XT_FIELDS(XtNURBSSurfFields, XT_NURBS_SURF)

#define XT_SURFACE_DATA(F)                                                                         \
    F(Interval, original_uint, true, {})                                                           \
    F(Interval, original_vint, true, {})                                                           \
    F(Interval, extended_uint, true, {})                                                           \
    F(Interval, extended_vint, true, {})                                                           \
    F(Byte, self_int, true, 1)                                                                     \
    F(Char, original_u_start, true, '?')                                                           \
    F(Char, original_u_end, true, '?')                                                             \
    F(Char, original_v_start, true, '?')                                                           \
    F(Char, original_v_end, true, '?')                                                             \
    F(Char, extended_u_start, true, '?')                                                           \
    F(Char, extended_u_end, true, '?')                                                             \
    F(Char, extended_v_start, true, '?')                                                           \
    F(Char, extended_v_end, true, '?')                                                             \
    F(Char, analytic_form_type, true, '?')                                                         \
    F(Char, swept_form_type, true, '?')                                                            \
    F(Char, spun_form_type, true, '?')                                                             \
    F(Char, blend_form_type, true, '?')                                                            \
    F(Ref, analytic_form, true, 0)                                                                 \
    F(Ref, swept_form, true, 0)                                                                    \
    F(Ref, spun_form, true, 0)                                                                     \
    F(Ref, blend_form, true, 0)
XT_FIELDS(XtSurfaceDataFields, XT_SURFACE_DATA)

#define XT_NURBS_CURVE(F)                                                                          \
    F(Int, degree, true, 0)                                                                        \
    F(Int, n_vertices, true, 0)                                                                    \
    F(Int, vertex_dim, true, 0)                                                                    \
    F(Int, n_knots, true, 0)                                                                       \
    F(Byte, knot_type, true, 1)                                                                    \
    F(Logical, periodic, true, false)                                                              \
    F(Logical, closed, true, false)                                                                \
    F(Logical, rational, true, false)                                                              \
    F(Byte, curve_form, true, 1)                                                                   \
    F(Ref, bspline_vertices, true, 0)                                                              \
    F(Ref, knot_mult, true, 0)                                                                     \
    F(Ref, knots, true, 0)
XT_FIELDS(XtNURBSCurveFields, XT_NURBS_CURVE)

#define XT_CURVE_DATA(F)                                                                           \
    F(Byte, self_int, true, 1)                                                                     \
    F(Ref, extra, schema > 12005, 0)
XT_FIELDS(XtCurveDataFields, XT_CURVE_DATA)

// Pass-through surfaces and curves (count first).
#define XT_PE_GEOMETRY(F)                                                                          \
    F(Char, type, true, 'E')                                                                       \
    F(Ref, data, true, 0)                                                                          \
    F(Ref, tf, true, 0)                                                                            \
    F(RefArray, references, true, {})
XT_FIELDS(XtPeGeometryFields, XT_PE_GEOMETRY)

#define XT_INT_PE_DATA(F)                                                                          \
    F(Int, data_1, true, 0)                                                                        \
    F(Ref, data_2, true, 0)                                                                        \
    F(Ref, data_3, true, 0)
XT_FIELDS(XtIntPeDataFields, XT_INT_PE_DATA)

#define XT_EXT_PE_DATA(F)                                                                          \
    F(Ref, data_1, true, 0)                                                                        \
    F(Ref, data_2, true, 0)                                                                        \
    F(Ref, data_3, true, 0)
XT_FIELDS(XtExtPeDataFields, XT_EXT_PE_DATA)

#define XT_HELIX_SU_FORM(F)                                                                        \
    F(Vector, axis_pt, true, {})                                                                   \
    F(Vector, axis_dir, true, {})                                                                  \
    F(Sense, hand, true, '+')                                                                      \
    F(Interval, turns, true, {})                                                                   \
    F(Real, helix_1, true, 0.0)                                                                    \
    F(Real, helix_2, true, 0.0)                                                                    \
    F(Real, helix_3, true, 0.0)
XT_FIELDS(XtHelixSuFormFields, XT_HELIX_SU_FORM)

#define XT_HELIX_CU_FORM(F)                                                                        \
    F(Vector, axis_pt, true, {})                                                                   \
    F(Vector, axis_dir, true, {})                                                                  \
    F(Vector, point, true, {})                                                                     \
    F(Sense, hand, true, '+')                                                                      \
    F(Interval, turns, true, {})                                                                   \
    F(Real, helix_1, true, 0.0)                                                                    \
    F(Real, helix_2, true, 0.0)
XT_FIELDS(XtHelixCuFormFields, XT_HELIX_CU_FORM)
