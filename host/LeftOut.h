#pragma once

// What a conversion leaves out, told on standard error by kind and count: what the file holds
// that its reader does not take, and what the model holds that the output's format does not carry.

#include "host/ModelExchange.h"

#include <string>
#include <vector>

// Tells what the model file IN holds (its contents, as LoadModel looked at them) that did not come
// into the model: geometry as "velmar COMMAND: IN: N KINDS not read", attributes as a warning. True
// when geometry was left out.
bool TellNotRead(const char* command, const std::string& in, const std::vector<ExchangeFileContent>& contents,
                 const Model& model);

// Warns of the model's names and assembly structure that a file of the format does not carry, and
// of surface models whose faces it does not keep together.
void TellNotWritten(const char* command, const Model& model, const ExchangeFormat& format);
