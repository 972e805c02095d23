/*
 * Builds a plain text description of a STEP exchange file and passes it to the host's callback.
 * DescribeSTEPFile has DescribeSTEP fill one string and delivers that string whatever the outcome,
 * so a failed read still hands over the lines gathered so far. One converter serves both passes:
 * the header must be read first, then the instances are counted, and its position shows where a
 * pass stopped.
 */
#include "solidport/step_file/STEPReport.h"

#include "solidport/frame/FileLook.h"
#include "solidport/frame/FileReport.h"
#include "solidport/step_file/STEPConverter.h"
#include "solidport/step_file/STEPHeaderEntities.h"

#include <map>

namespace {

// A null text would be undefined behaviour under %s, so it is printed as "$", the exchange
// format's own mark for an unset attribute.
const char* Shown(const StepText& text) {
    return text ? text : "$";
}

} // namespace

bool DescribeSTEP(const std::string& path, std::string& report) {
    FileLook<STEPConverter> look(path.c_str());
    STEPConverter& converter = look.converter;
    if (!look.IsOpen()) {
        AddReportLine(report, "cannot open %s", path.c_str());
        return false;
    }
    const bool header = converter.ReadHeader();
    // The result of ReadHeader is tested only after this loop, so items held before a failure are
    // still reported.
    for (std::uint32_t i = 0; i < converter.headerItems.count; ++i) {
        if (auto* name = dynamic_cast<STEPFileName*>(converter.headerItems[i])) {
            AddReportLine(report, "%-20s %s", "file name", Shown(name->name));
            AddReportLine(report, "%-20s %s", "time stamp", Shown(name->time_stamp));
            AddReportLine(report, "%-20s %s", "originating system", Shown(name->originating_system));
            AddReportLine(report, "%-20s %s", "preprocessor", Shown(name->preprocessor_version));
            AddReportLine(report, "%-20s %s", "authorization", Shown(name->authorization));
        } else if (auto* schema = dynamic_cast<STEPFileSchema*>(converter.headerItems[i])) {
            for (std::uint32_t k = 0; k < schema->schema_identifiers.count; ++k)
                AddReportLine(report, "%-20s %s", "schema", schema->schema_identifiers[k]);
        }
    }
    if (!header) {
        AddReportLine(report,
                      "header: not an exchange file (ISO-10303-21; HEADER; ... DATA;), or its header "
                      "stops at byte %d",
                      converter.position);
        return false;
    }
    std::map<std::string, std::uint32_t> counts;
    const bool complete = converter.CountInstances(counts);
    std::uint32_t instances = 0;
    for (const auto& [keyword, count] : counts)
        if (keyword.rfind("(complex) ", 0) != 0) instances += count;
    if (complete)
        AddReportLine(report, "instances: %u, read to the end of the DATA section", instances);
    else
        AddReportLine(report, "instances: %u, reading stopped at byte %d", instances, converter.position);
    AddReportLine(report, "%-44s %8s", "entity", "count");
    for (const auto& [keyword, count] : counts) AddReportLine(report, "%-44s %8u", keyword.c_str(), count);
    return complete;
}

extern "C" VELMAR_EXPORT int DescribeSTEPFile(const char* path, void (*line)(const char* text, void* context),
                                              void* context) {
    std::string report;
    // The test of path comes first because a std::string must not be built from null; a null path
    // gives an empty report and false.
    const bool complete = path && DescribeSTEP(path, report);
    return DeliverReport(report, complete, line, context);
}
