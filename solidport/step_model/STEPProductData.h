#pragma once

// Export: the configuration-control data of AP203 around each product (its version, contexts,
// people, organization, approvals, dates and security classification) and the ids, names and
// classifications of assembly usage occurrences.

#include "solidport/step_file/STEPConverter.h"

class IfSomething;
class STEPNextAssemblyUsageOccurrence;
class STEPProductDefinition;
class StepText;

// A new item of class T, numbered at once.
template <class T> T* AddNewItem(STEPConverter& converter) {
    auto* item = new T();
    converter.AddItem(item);
    return item;
}

// Sets a text member once: to a copy of source when source is given and the member is still null.
void SetTextOnce(const char* source, StepText& member);

// The whole web of one product definition of the representation; nothing when it is filled.
void BuildProductData(STEPProductDefinition& definition, STEPConverter& converter, STEPRepresentation& representation);

// The id (the file's next usage number), the name (of the host's component occurrence, when
// given) and the security classification of a usage occurrence; nothing when it has its id.
void FillOccurrence(STEPNextAssemblyUsageOccurrence& usage, STEPConverter& converter,
                    STEPRepresentation& representation, IfSomething* component);
