#include "solidport/xt/ParaSolidReport.h"

#include "hostapi/kernel/MbLump.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/xt/ParaSolidBase.h"
#include "solidport/xt/ParaSolidHeader.h"
#include "solidport/xt/ParaSolidNodes.h"

#include <cstdarg>
#include <cstdio>
#include <map>

namespace {

void AddLine(std::string& report, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AddLine(std::string& report, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    report += line;
    report += '\n';
}

} // namespace

bool DescribeTransmitFile(const std::string& path, std::string& report) {
    SArray<MbLump> lumps(0, 1);
    FileNameSource source(path);
    FileStream data;
    FileStream log;
    ParaSolidConverter converter(lumps, data, log, nullptr);
    converter.fileNameSource = &source;
    // A look inside leaves no conversion log beside the file.
    log.setstate(std::ios::failbit);
    data.open(path.c_str(), std::ios::in);
    if (!data.is_open()) {
        AddLine(report, "cannot open %s", path.c_str());
        return false;
    }
    const bool header = converter.ReadHeader();
    for (const std::string& line : converter.headerLines) AddLine(report, "%s", line.c_str());
    if (!header && !converter.Version()) {
        AddLine(report, "header: not a transmit text file, or its format or schema text is not read");
        return false;
    }
    const char* form = converter.formatKind == 1 ? "text (T)" : converter.formatKind == 3 ? "text (PS)" : "?";
    AddLine(report, "format: %s", form);
    AddLine(report, "created: %s", converter.creationText.c_str());
    const ParaSolidHeaderVersion& version = *converter.Version();
    AddLine(report, "schema: %s (version %d, schema %d, %s)", version.SchemaText().c_str(), version.version,
            version.schema, IsSchemaAccepted(version.version, version.schema) ? "accepted" : "not accepted");
    AddLine(report, "user fields: %d", version.userFieldSize);
    if (!header) return false;

    const bool complete = converter.ReadRecords();
    std::map<std::int32_t, std::uint32_t> counts;
    for (std::uint32_t i = 0; i < converter.records.count; ++i)
        ++counts[static_cast<ParaSolidBase*>(converter.records[i])->Code()];
    if (complete)
        AddLine(report, "nodes: %u, read to the terminator", converter.records.count);
    else
        AddLine(report, "nodes: %u, reading stopped at character %d: not a node of the schema",
                converter.records.count, converter.position);
    AddLine(report, "%6s  %-18s %8s", "code", "node", "count");
    for (const auto& [code, count] : counts) AddLine(report, "%6d  %-18s %8u", code, NodeName(code), count);
    return complete;
}

extern "C" VELMAR_EXPORT int DescribeXTFile(const char* path, void (*line)(const char* text, void* context),
                                            void* context) {
    std::string report;
    const bool complete = path && DescribeTransmitFile(path, report);
    std::size_t start = 0;
    for (std::size_t end; line && (end = report.find('\n', start)) != std::string::npos; start = end + 1)
        line(report.substr(start, end - start).c_str(), context);
    return complete ? 1 : 0;
}
