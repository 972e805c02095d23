#pragma once

#include "hostapi/kernel/MbLump.h"
#include "shared/containers/SArray.h"
#include "solidport/frame/FileStream.h"

// A converter on a file for a look inside it (its records listed, what its header states, what it
// holds counted): the file open for reading, no conversion log beside it and no progress. Extra
// arguments go to the converter's constructor after those.
template <class Converter> class FileLook {
public:
    template <class... Extra>
    explicit FileLook(const char* path, Extra... extra) : converter(lumps_, data_, log_, nullptr, extra...) {
        log_.setstate(std::ios::failbit);
        data_.open(path, std::ios::in | std::ios::binary);
    }
    bool IsOpen() const { return data_.is_open(); }

private:
    SArray<MbLump> lumps_{0, 1};
    FileStream data_, log_;

public:
    Converter converter;
};
