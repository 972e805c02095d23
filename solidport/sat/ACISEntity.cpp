/*
 * The base constructor consumes the attribute pointer before a derived constructor reads its own
 * fields, so derived writers must call the base WriteRecordData first.
 */
#include "solidport/sat/ACISEntity.h"

#include "solidport/frame/Resources.h"
#include "solidport/sat/ACISConverter.h"

#include <cstdio>

ACISEntity::ACISEntity(ACISConverter& converter)
    : attribute(converter.ReadPointer()), index(converter.currentIndex) {
    ownsModel = 1;
}

void LogNotImported(GConverter& converter, std::int32_t index) {
    char line[160];
    std::snprintf(line, sizeof line, SolidportText(textSatNotImported).c_str(), int(index));
    converter.LogLine(line);
}

void ACISEntity::WriteRecordData(GConverter& converter) {
    SAT(converter).WritePointer(attribute);
}

// The cast is unchecked, so the argument must be an ACISConverter.
ACISConverter& SAT(GConverter& converter) {
    return static_cast<ACISConverter&>(converter);
}
