/*
 * Builds a readable summary of a transmit file by running the converter over its header and then
 * its records, without building any geometry here. Lines are added to the report as each stage
 * ends, so a failure leaves the earlier lines in place. The exported entry wraps this for callers
 * that take the lines through a callback.
 */
#include "solidport/xt/ParaSolidReport.h"

#include "hostapi/platform/ExchangeSources.h"
#include "solidport/frame/FileLook.h"
#include "solidport/frame/FileReport.h"
#include "solidport/xt/ParaSolidBase.h"
#include "solidport/xt/ParaSolidHeader.h"
#include "solidport/xt/ParaSolidNodes.h"

#include <map>

bool DescribeTransmitFile(const std::string& path, std::string& report) {
    // Declared before the look so that it outlives the converter that holds a pointer to it.
    FileNameSource source(path);
    FileLook<ParaSolidConverter> look(path.c_str());
    ParaSolidConverter& converter = look.converter;
    converter.fileNameSource = &source;
    if (!look.IsOpen()) {
        AddReportLine(report, "cannot open %s", path.c_str());
        return false;
    }
    const bool header = converter.ReadHeader();
    for (const std::string& line : converter.headerLines) AddReportLine(report, "%s", line.c_str());
    // A header that failed after its version was read still gets its format and schema reported
    // before the function gives up.
    if (!header && !converter.Version()) {
        AddReportLine(report, "header: not a transmit text file, or its format or schema text is not read");
        return false;
    }
    const char* form = converter.formatKind == 1 ? "text (T)" : converter.formatKind == 3 ? "text (PS)" : "?";
    AddReportLine(report, "format: %s", form);
    AddReportLine(report, "created: %s", converter.creationText.c_str());
    const ParaSolidHeaderVersion& version = *converter.Version();
    AddReportLine(report, "schema: %s (version %d, schema %d, %s)", version.SchemaText().c_str(),
                  version.version, version.schema,
                  IsSchemaAccepted(version.version, version.schema) ? "accepted" : "not accepted");
    AddReportLine(report, "user fields: %d", version.userFieldSize);
    if (!header) return false;

    const bool complete = converter.ReadRecords();
    // The ordered map lists the codes in ascending order, and a partial read is counted too.
    std::map<std::int32_t, std::uint32_t> counts;
    for (std::uint32_t i = 0; i < converter.records.count; ++i)
        ++counts[static_cast<ParaSolidBase*>(converter.records[i])->Code()];
    if (complete)
        AddReportLine(report, "nodes: %u, read to the terminator", converter.records.count);
    else
        AddReportLine(report, "nodes: %u, reading stopped at character %d: not a node of the schema",
                      converter.records.count, converter.position);
    AddReportLine(report, "%6s  %-18s %8s", "code", "node", "count");
    for (const auto& [code, count] : counts)
        AddReportLine(report, "%6d  %-18s %8u", code, NodeName(code), count);
    return complete;
}

extern "C" VELMAR_EXPORT int DescribeXTFile(const char* path, void (*line)(const char* text, void* context),
                                            void* context) {
    std::string report;
    // A null path is caught before it could be turned into a std::string; the empty report is
    // still delivered.
    const bool complete = path && DescribeTransmitFile(path, report);
    return DeliverReport(report, complete, line, context);
}
