#pragma once

class PseudoObj;

// A sub-record as a record read from a file (from version 104) holds it: the record read inline,
// or the one read earlier under the number that a reference gives; null when there is none.
struct ACISSubRecord {
    PseudoObj* record = nullptr;
    bool read = false;
};
