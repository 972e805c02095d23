#pragma once

#include <cstdint>

class STEPConverter;

// Writes one line of the conversion log, the text numbered textId formatted with the numbers
// given; nothing once the user has cancelled.
void LogStepItem(STEPConverter& converter, unsigned textId, int32_t number, int32_t second = 0,
                 int32_t third = 0);
// The same, once per text and instance number.
void LogStepItemOnce(STEPConverter& converter, unsigned textId, int32_t number);
