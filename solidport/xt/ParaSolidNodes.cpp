/*
 * Turns a node's type code into a new node object or into its schema name. Both functions expand
 * the one XT_NODE_TABLE into the cases of a switch, so they know the same codes and answer null
 * for the same others.
 */
#include "solidport/xt/ParaSolidNodes.h"

#include "solidport/xt/ParaSolidAssembly.h"
#include "solidport/xt/ParaSolidAttribute.h"
#include "solidport/xt/ParaSolidBSpline.h"
#include "solidport/xt/ParaSolidCurves.h"
#include "solidport/xt/ParaSolidSurfaces.h"
#include "solidport/xt/ParaSolidTopology.h"
#include "solidport/xt/ParaSolidTransform.h"

ParaSolidBase* CreateNode(std::int32_t code, ParaSolidConverter& converter) {
    switch (code) {
// A row becomes one case label, so a code entered twice in the table stops the build.
#define XT_CREATE(typeCode, Class, name)                                                           \
    case typeCode:                                                                                 \
        return new Class(converter);
        XT_NODE_TABLE(XT_CREATE)
#undef XT_CREATE
    default:
        return nullptr;
    }
}

const char* NodeName(std::int32_t code) {
    switch (code) {
#define XT_NAME(typeCode, Class, name)                                                             \
    case typeCode:                                                                                 \
        return name;
        XT_NODE_TABLE(XT_NAME)
#undef XT_NAME
    default:
        return nullptr;
    }
}
