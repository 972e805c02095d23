#pragma once

// Fragments used by text documents: a container holds one fragment document and counts its users;
// containers of the text editor's bank are counted by the bank, which frees them at zero.
#include "shared/containers/PArray.h"

class VelmarDocument;
class MdFragmentsBank;

class MdFragmentsContainer {
public:
    MdFragmentsContainer(VelmarDocument* doc, bool owns);
    ~MdFragmentsContainer();
    MdFragmentsContainer(const MdFragmentsContainer&) = delete;
    MdFragmentsContainer& operator=(const MdFragmentsContainer&) = delete;

    VelmarDocument* doc;
    bool ownsDoc;
    unsigned char flags = 0; // bit 0 is set by the caller that made it
    int useCount = 0;
    MdFragmentsBank* bank = nullptr;
};

class MdFragmentsBank {
public:
    // Takes the container into the bank.
    void Add(MdFragmentsContainer* container);
    void Increment(MdFragmentsContainer* container);
    // The last user gone, the container leaves the bank and is deleted.
    void Decrement(MdFragmentsContainer* container);
    bool Holds(const MdFragmentsContainer* container) const { return containers_.Contains(container); }
    uint32_t Count() const { return containers_.count; }

private:
    PArray<MdFragmentsContainer> containers_{0, 4, true};
};

// The text editor's data bank with its fragments bank.
class DataBank {
public:
    static DataBank* GetTeBank();
    MdFragmentsBank& Fragments() { return fragments_; }

private:
    MdFragmentsBank fragments_;
};
