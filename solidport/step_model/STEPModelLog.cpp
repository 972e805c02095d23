/*
 * Formats numbered log texts with instance numbers and passes them to the converter, which also
 * holds the set of text and number pairs that stops repeats.
 */
#include "solidport/step_model/STEPModelLog.h"

#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/frame/Resources.h"
#include "solidport/step_file/STEPConverter.h"

#include <cstdio>

void LogStepItem(STEPConverter& converter, unsigned textId, int32_t number, int32_t second, int32_t third) {
    if (converter.progress && converter.progress->IsCancelled()) return;
    const std::string format = SolidportText(textId);
    char line[512];
    // A text longer than 511 characters is cut, not overrun.
    std::snprintf(line, sizeof line, format.c_str(), number, second, third);
    converter.LogLine(line);
}

void LogStepItemOnce(STEPConverter& converter, unsigned textId, int32_t number) {
    if (converter.loggedItems.insert({textId, number}).second) LogStepItem(converter, textId, number);
}
