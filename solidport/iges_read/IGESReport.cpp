#include "solidport/iges_read/IGESReport.h"

#include "solidport/iges_read/ParameterReaders.h"
#include "solidport/iges_read/StoreIGES.h"

#include <cstdarg>
#include <cstdio>

namespace {

void AddLine(std::string& report, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    report += text;
    report += '\n';
}

void AddGlobal(std::string& report, const GlobalSectionParameter& g) {
    const struct {
        const char* name;
        const std::string& value;
    } strings[] = {{"product id", g.productId},        {"file name", g.fileName},
                   {"native system", g.nativeSystemId}, {"preprocessor", g.preprocessorVersion},
                   {"receiver id", g.receiverProductId}, {"units name", g.unitsName},
                   {"file date", g.fileDate},           {"author", g.author},
                   {"organization", g.organization},    {"model date", g.modelDate}};
    AddLine(report, "Global section");
    AddLine(report, "  %-22s '%c' '%c'", "delimiters", char(g.parameterDelimiter), char(g.recordDelimiter));
    for (const auto& s : strings) AddLine(report, "  %-22s %s", s.name, s.value.c_str());
    AddLine(report, "  %-22s %d, single %d/%d, double %d/%d", "integer bits, powers", g.integerBits,
            g.singleMaxPower, g.singleDigits, g.doubleMaxPower, g.doubleDigits);
    AddLine(report, "  %-22s %g", "model scale", g.modelScale);
    AddLine(report, "  %-22s %d", "units flag", g.unitsFlag);
    AddLine(report, "  %-22s %d, width %g", "line weights", g.maxLineWeights, g.maxLineWidth);
    AddLine(report, "  %-22s %g", "min resolution", g.minResolution);
    AddLine(report, "  %-22s %g", "max coordinate", g.maxCoordinate);
    AddLine(report, "  %-22s %d", "version flag", g.versionFlag);
    AddLine(report, "  %-22s %d", "drafting standard", g.draftingStandard);
}

} // namespace

bool DescribeIGES(const std::string& path, std::string& report) {
    StoreIGES* store = new StoreIGES;
    store->AddRef();
    if (store->Open(path.c_str()) == 0)
        while (store->ReadStep() == 0) {
        }
    store->Close();
    AddGlobal(report, store->Global());
    AddLine(report, "%6s  %-28s %8s %8s", "type", "record", "read", "refused");
    for (const auto& [type, tally] : store->Tallies()) {
        const IGESRecordKind* kind = FindRecordKind(type);
        AddLine(report, "%6d  %-28s %8u %8u", type, kind ? kind->name : "(not read)", tally.read, tally.refused);
    }
    const bool complete = store->GetStatus() == igesFinished;
    if (!complete)
        AddLine(report, "reading stopped with status %d at record %d: %s", store->GetStatus(),
                store->GetErrorRecord(), store->GetErrorText());
    store->Release();
    return complete;
}

extern "C" VELMAR_EXPORT int DescribeIGESFile(const char* path, void (*line)(const char* text, void* context),
                                              void* context) {
    std::string report;
    const bool complete = path && DescribeIGES(path, report);
    std::size_t start = 0;
    for (std::size_t end; line && (end = report.find('\n', start)) != std::string::npos; start = end + 1)
        line(report.substr(start, end - start).c_str(), context);
    return complete ? 1 : 0;
}
