#pragma once

// A STEP file in memory for the model conversion tests: read whole, its representations built
// as an import builds them, and kernel geometry exported into it and read back.

#include "tests/solidport/step_file/StepRoundTrip.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Instances that give a millimetre context (#9001) and an empty representation on it (#9002).
inline std::string MillimetreRepresentation() {
    return "#9001=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#9003))"
           "REPRESENTATION_CONTEXT('',''));\n"
           "#9002=ADVANCED_BREP_SHAPE_REPRESENTATION('',(),#9001);\n"
           "#9003=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n";
}

class StepModelFile {
public:
    // Problems go to a log in the temporary folder.
    StepModelFile()
        : path_((std::filesystem::temp_directory_path() /
                 ("velmar_step_model_" + std::to_string(getpid()) + "_" + std::to_string(Counter()++) + ".stp"))
                    .string()),
          file(path_) {}
    ~StepModelFile() { std::filesystem::remove(file.converter.GetLogName()); }

    bool Read(const std::string& instances) { return file.Read(StepFile(instances)); }

    // Makes the representation numbered id the current one, its factors built.
    STEPRepresentation* Use(int32_t id) {
        auto* rep = dynamic_cast<STEPRepresentation*>(file.Item(id));
        if (!rep) return nullptr;
        rep->STEPRepresentation::CreateModel(file.converter);
        file.converter.currentRepresentation = rep;
        return rep;
    }

    // The item numbered id, converted, as its part of type t.
    template <class T> T* Build(int32_t id, int t) { return static_cast<T*>(file.converter.FindItem(id, t)); }

    std::string Log() {
        if (file.log.is_open()) file.log.flush();
        std::ifstream in(file.converter.GetLogName(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Export: runs every record's export slot in list order while the list grows, then writes
    // the records.
    std::string ExportRecords() {
        for (uint32_t i = 0; i < file.converter.records.count; ++i) file.converter.records[i]->CreateFromModel(file.converter);
        return file.WriteRecords();
    }

private:
    static int& Counter() {
        static int counter = 0;
        return counter;
    }
    std::string path_;

public:
    StepRoundTrip file;
};
