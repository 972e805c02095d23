/*
 * Reads a whole IGES file through the file store and writes what came of it as lines of text.
 * DescribeIGES drives the store step by step, then reports the Global values, the tallies per
 * entity type and, if reading stopped early, the reason. The exported function wraps this for a
 * host and hands the finished text to a callback.
 */
#include "solidport/iges_read/IGESReport.h"

#include "solidport/frame/FileReport.h"
#include "solidport/iges_read/ParameterReaders.h"
#include "solidport/iges_read/StoreIGES.h"

namespace {

void AddGlobal(std::string& report, const GlobalSectionParameter& g) {
    // The table holds references into g, so no string is copied and g must outlive it.
    const struct {
        const char* name;
        const std::string& value;
    } strings[] = {{"product id", g.productId},
                   {"file name", g.fileName},
                   {"native system", g.nativeSystemId},
                   {"preprocessor", g.preprocessorVersion},
                   {"receiver id", g.receiverProductId},
                   {"units name", g.unitsName},
                   {"file date", g.fileDate},
                   {"author", g.author},
                   {"organization", g.organization},
                   {"model date", g.modelDate}};
    AddReportLine(report, "Global section");
    // The delimiters are stored as integers, hence the casts to char for %c.
    AddReportLine(report, "  %-22s '%c' '%c'", "delimiters", char(g.parameterDelimiter),
                  char(g.recordDelimiter));
    for (const auto& s : strings) AddReportLine(report, "  %-22s %s", s.name, s.value.c_str());
    AddReportLine(report, "  %-22s %d, single %d/%d, double %d/%d", "integer bits, powers", g.integerBits,
                  g.singleMaxPower, g.singleDigits, g.doubleMaxPower, g.doubleDigits);
    AddReportLine(report, "  %-22s %g", "model scale", g.modelScale);
    AddReportLine(report, "  %-22s %d", "units flag", g.unitsFlag);
    AddReportLine(report, "  %-22s %d, width %g", "line weights", g.maxLineWeights, g.maxLineWidth);
    AddReportLine(report, "  %-22s %g", "min resolution", g.minResolution);
    AddReportLine(report, "  %-22s %g", "max coordinate", g.maxCoordinate);
    AddReportLine(report, "  %-22s %d", "version flag", g.versionFlag);
    AddReportLine(report, "  %-22s %d", "drafting standard", g.draftingStandard);
}

} // namespace

bool DescribeIGES(const std::string& path, std::string& report) {
    StoreIGES* store = new StoreIGES;
    // This reference is held until the report is complete and is given back by Release at the end.
    store->AddRef();
    if (store->Open(path.c_str()) == 0)
        while (store->ReadStep() == 0) {
        }
    // The Global values, tallies and status are all asked for after closing, so the store must
    // keep them past Close.
    store->Close();
    AddGlobal(report, store->Global());
    AddReportLine(report, "%6s  %-28s %8s %8s", "type", "record", "read", "refused");
    for (const auto& [type, tally] : store->Tallies()) {
        // A type without a record kind still gets its line, so entities that are not converted
        // show up in the report.
        const IGESRecordKind* kind = FindRecordKind(type);
        AddReportLine(report, "%6d  %-28s %8u %8u", type, kind ? kind->name : "(not read)", tally.read,
                      tally.refused);
    }
    // Only igesFinished counts as success; a store left at igesOk is reported as stopped too.
    const bool complete = store->GetStatus() == igesFinished;
    if (!complete)
        AddReportLine(report, "reading stopped with status %d at record %d: %s", store->GetStatus(),
                      store->GetErrorRecord(), store->GetErrorText());
    store->Release();
    return complete;
}

extern "C" VELMAR_EXPORT int DescribeIGESFile(const char* path, void (*line)(const char* text, void* context),
                                              void* context) {
    std::string report;
    // A null path skips the reading and delivers an empty report with complete false.
    const bool complete = path && DescribeIGES(path, report);
    return DeliverReport(report, complete, line, context);
}
