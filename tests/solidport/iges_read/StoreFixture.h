#pragma once

// Reads IGES bytes into a store the way the import does: open, steps until the end, close.

#include "solidport/iges_read/StoreIGES.h"

#include <memory>
#include <string>

struct StoreReleaser {
    void operator()(StoreIGES* store) const { store->Release(); }
};
using StoreHandle = std::unique_ptr<StoreIGES, StoreReleaser>;

// steps counts the ReadStep calls; a store whose reading does not end within the cap fails the caller.
// The bytes arrive in pieces of the given size, as a file's do.
inline StoreHandle ReadIGES(const std::string& bytes, int* steps = nullptr, int cap = 100000,
                            std::size_t piece = StoreIGES::readPiece) {
    StoreHandle store(new StoreIGES);
    store->AddRef();
    int calls = 0;
    if (store->OpenBytes(bytes, piece) == 0)
        while (calls < cap && (++calls, store->ReadStep() == 0)) {
        }
    store->Close();
    if (steps) *steps = calls;
    return store;
}

// The records of one type in key order.
template <class Interface> std::vector<Interface*> RecordsOf(StoreIGES& store) {
    std::vector<Interface*> found;
    store.Rewind();
    while (IfBasicIGES* record = store.NextEntity())
        if (auto* typed = dynamic_cast<Interface*>(record)) found.push_back(typed);
    return found;
}
