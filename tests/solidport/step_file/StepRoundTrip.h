#pragma once

// One STEP converter over text in memory, for the tests, the fuzz target and the benchmark: reads
// a whole exchange file and writes its records back as one.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/step_file/STEPConverter.h"
#include "solidport/step_file/STEPEntities.h"
#include "solidport/step_file/StepDocumentCreator.h"

#include <memory>
#include <sstream>
#include <string>

class StepRoundTrip {
public:
    // With a data file path, problems go to the log beside it; without one, no log is written.
    explicit StepRoundTrip(const std::string& dataPath = std::string())
        : converter(lumps, data, log, nullptr), names(dataPath) {
        if (dataPath.empty())
            log.setstate(std::ios::failbit);
        else
            converter.fileNameSource = &names;
        converter.clock = [](std::time_t*) { return std::time_t(1071483630); }; // 2003-12-15T10:20:30
    }

    // Header and records; true when both read without a fault.
    bool Read(const std::string& text) {
        converter.SetInput(text.data(), text.size());
        return converter.ReadHeader() && converter.ReadRecords();
    }

    // Every listed item but the document creator, under its own number.
    std::string WriteRecords() {
        std::stringbuf out;
        converter.SetOutput(&out);
        WriteBody();
        return out.str();
    }

    // A whole exchange file: header, records, trailer.
    std::string Write() {
        std::stringbuf out;
        converter.SetOutput(&out);
        converter.WriteHeader();
        WriteBody();
        converter.WriteTrailer();
        return out.str();
    }

    // The listed item numbered id, or null.
    STEPItem* Item(int32_t id) {
        const int32_t index = converter.FindModelObject(BinaryObj::Key(uint32_t(id)));
        return index > 0 ? static_cast<STEPItem*>(converter.records[uint32_t(index)]) : nullptr;
    }
    template <class T> T* As(int32_t id) { return dynamic_cast<T*>(Item(id)); }
    uint32_t Count() const { return converter.records.count ? converter.records.count - 1 : 0; }

    SArray<MbLump> lumps;
    FileStream data;
    FileStream log;
    STEPConverter converter;

private:
    void WriteBody() {
        for (uint32_t i = 0; i < converter.records.count; ++i) {
            if (!dynamic_cast<STEPItem*>(converter.records[i])) continue;
            converter.currentIndex = int32_t(i);
            converter.BeginRecord();
            converter.records[i]->WriteRecordName(converter);
            converter.records[i]->WriteRecordData(converter);
            converter.EndRecord();
        }
    }

    FileNameSource names;
};

// A DATA section around the given instances.
inline std::string StepFile(const std::string& instances) {
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('t','',(''),(''),'','','');\n"
           "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n" +
           instances + "ENDSEC;\nEND-ISO-10303-21;\n";
}
