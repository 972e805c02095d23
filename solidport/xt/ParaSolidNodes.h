/*
 * Holds the one list that ties a numeric type code to a node class and a schema name, and declares
 * the two lookups built on it. A user of XT_NODE_TABLE passes a macro of three arguments, which is
 * applied to the rows in turn. For code 12, CreateNode gets "case 12: return new
 * ParaSolidBody(converter);" and NodeName gets "case 12: return "BODY";". Code 20 has no row, so
 * both answer null for it. Because both come from the same rows, a code that CreateNode can build
 * also has a name.
 */
#pragma once

#include <cstdint>

// A forward declaration is enough here, since CreateNode only returns a pointer. The classes named
// in the table need no declaration either: the macro is plain text until it is expanded, and where
// CreateNode expands it they must be complete and derive from ParaSolidBase. A new node type
// therefore takes a row, a constructor from ParaSolidConverter& and an include of its header
// beside CreateNode. The schema name has to be spelled out in the row, because it does not follow
// from the class name: PE_SURF belongs to ParaSolidPeSurface and B_CURVE to ParaSolidBetaCurve.
class ParaSolidBase;
// CreateNode passes the converter by reference to the node's constructor and does not look at its
// state afterwards. A non-null result therefore says only that the code is in the table; whether
// the fields were read has to be asked of the converter. The rows of the table are joined by
// backslashes, so a // comment inside it would swallow the rows below, and a new last row needs a
// backslash on the one before it. The order of the rows has no effect on either switch.
class ParaSolidConverter;

// Every node class by its type code, with the transmit schema's name of the node.
#define XT_NODE_TABLE(X)                                                                           \
    X(10, ParaSolidAssembly, "ASSEMBLY")                                                           \
    X(11, ParaSolidInstance, "INSTANCE")                                                           \
    X(12, ParaSolidBody, "BODY")                                                                   \
    X(13, ParaSolidShell, "SHELL")                                                                 \
    X(14, ParaSolidFace, "FACE")                                                                   \
    X(15, ParaSolidLoop, "LOOP")                                                                   \
    X(16, ParaSolidEdge, "EDGE")                                                                   \
    X(17, ParaSolidFin, "FIN")                                                                     \
    X(18, ParaSolidVertex, "VERTEX")                                                               \
    X(19, ParaSolidRegion, "REGION")                                                               \
    X(29, ParaSolidPoint, "POINT")                                                                 \
    X(30, ParaSolidLine, "LINE")                                                                   \
    X(31, ParaSolidCircle, "CIRCLE")                                                               \
    X(32, ParaSolidEllipse, "ELLIPSE")                                                             \
    X(38, ParaSolidIntersection, "INTERSECTION")                                                   \
    X(40, ParaSolidChart, "CHART")                                                                 \
    X(41, ParaSolidLimit, "LIMIT")                                                                 \
    X(45, ParaSolidBSplineVertices, "BSPLINE_VERTICES")                                            \
    X(50, ParaSolidPlane, "PLANE")                                                                 \
    X(51, ParaSolidCylinder, "CYLINDER")                                                           \
    X(52, ParaSolidCone, "CONE")                                                                   \
    X(53, ParaSolidSphere, "SPHERE")                                                               \
    X(54, ParaSolidTorus, "TORUS")                                                                 \
    X(56, ParaSolidBlendedEdge, "BLENDED_EDGE")                                                    \
    X(59, ParaSolidBlendBound, "BLEND_BOUND")                                                      \
    X(60, ParaSolidOffsetSurf, "OFFSET_SURF")                                                      \
    X(67, ParaSolidSweptSurf, "SWEPT_SURF")                                                        \
    X(68, ParaSolidSpunSurf, "SPUN_SURF")                                                          \
    X(70, ParaSolidList, "LIST")                                                                   \
    X(74, ParaSolidPointerLisBlock, "POINTER_LIS_BLOCK")                                           \
    X(79, ParaSolidAttDefId, "ATT_DEF_ID")                                                         \
    X(80, ParaSolidAttribDef, "ATTRIB_DEF")                                                        \
    X(81, ParaSolidAttribute, "ATTRIBUTE")                                                         \
    X(82, ParaSolidIntValues, "INT_VALUES")                                                        \
    X(83, ParaSolidRealValues, "REAL_VALUES")                                                      \
    X(84, ParaSolidCharValues, "CHAR_VALUES")                                                      \
    X(85, ParaSolidPointValues, "POINT_VALUES")                                                    \
    X(86, ParaSolidVectorValues, "VECTOR_VALUES")                                                  \
    X(87, ParaSolidAxisValues, "AXIS_VALUES")                                                      \
    X(88, ParaSolidTagValues, "TAG_VALUES")                                                        \
    X(89, ParaSolidDirectionValues, "DIRECTION_VALUES")                                            \
    X(90, ParaSolidGroup, "GROUP")                                                                 \
    X(91, ParaSolidMemberOfGroup, "MEMBER_OF_GROUP")                                               \
    X(98, ParaSolidUnicodeValues, "UNICODE_VALUES")                                                \
    X(99, ParaSolidFieldNames, "FIELD_NAMES")                                                      \
    X(100, ParaSolidTransform, "TRANSFORM")                                                        \
    X(101, ParaSolidWorld, "WORLD")                                                                \
    X(102, ParaSolidKey, "KEY")                                                                    \
    X(120, ParaSolidPeSurface, "PE_SURF")                                                          \
    X(121, ParaSolidIntPeData, "INT_PE_DATA")                                                      \
    X(122, ParaSolidExtPeData, "EXT_PE_DATA")                                                      \
    X(124, ParaSolidBetaSurface, "B_SURFACE")                                                      \
    X(125, ParaSolidSurfaceData, "SURFACE_DATA")                                                   \
    X(126, ParaSolidNURBSSurf, "NURBS_SURF")                                                       \
    X(127, ParaSolidKnotMult, "KNOT_MULT")                                                         \
    X(128, ParaSolidKnotSet, "KNOT_SET")                                                           \
    X(130, ParaSolidPeCurve, "PE_CURVE")                                                           \
    X(133, ParaSolidTrimmedCurve, "TRIMMED_CURVE")                                                 \
    X(134, ParaSolidBetaCurve, "B_CURVE")                                                          \
    X(135, ParaSolidCurveData, "CURVE_DATA")                                                       \
    X(136, ParaSolidNURBSCurve, "NURBS_CURVE")                                                     \
    X(137, ParaSolidSpCurve, "SP_CURVE")                                                           \
    X(141, ParaSolidGeometricOwner, "GEOMETRIC_OWNER")                                             \
    X(163, ParaSolidHelixSuForm, "HELIX_SU_FORM")                                                  \
    X(184, ParaSolidHelixCuForm, "HELIX_CU_FORM")

// A node of the type code read by its reading constructor; null for a code outside the table.
ParaSolidBase* CreateNode(std::int32_t code, ParaSolidConverter& converter);
// The schema's name of a type code; null for a code outside the table.
const char* NodeName(std::int32_t code);
