/*
 * Counts the users of fragment containers in a bank, which deletes a container when its count runs
 * out.
 */
#include "hostapi/textkit/MdFragmentsContainer.h"

#include "hostapi/docs/VelmarDocument.h"

MdFragmentsContainer::MdFragmentsContainer(VelmarDocument* d, bool owns) : doc(d), ownsDoc(owns) {}

MdFragmentsContainer::~MdFragmentsContainer() {
    if (ownsDoc) delete doc;
}

void MdFragmentsBank::Add(MdFragmentsContainer* container) {
    container->bank = this;
    containers_.Add(container);
}

void MdFragmentsBank::Increment(MdFragmentsContainer* container) {
    ++container->useCount;
}

void MdFragmentsBank::Decrement(MdFragmentsContainer* container) {
    // The count starts at 0, so a container added without Increment goes at its first Decrement,
    // at -1.
    if (--container->useCount > 0) return;
    containers_.RemoveItem(container, DeleteItem);
}

DataBank* DataBank::GetTeBank() {
    static DataBank bank;
    return &bank;
}
