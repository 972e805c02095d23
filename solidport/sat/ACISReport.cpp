/*
 * Describes a SAT file as text: it opens the file, reads the header, then counts the records by
 * keyword. Lines are added after each step, so a failure still leaves what was learned before it.
 * The steps share one converter, and its position tells where reading stopped. The C entry at the
 * end wraps this for a host and passes the text on to its callback.
 */
#include "solidport/sat/ACISReport.h"

#include "solidport/frame/FileLook.h"
#include "solidport/frame/FileReport.h"
#include "solidport/sat/ACISConverter.h"

#include <map>

bool DescribeSAT(const std::string& path, std::string& report) {
    FileLook<ACISConverter> look(path.c_str(), nullptr);
    ACISConverter& converter = look.converter;
    if (!look.IsOpen()) {
        AddReportLine(report, "cannot open %s", path.c_str());
        return false;
    }
    const bool header = converter.ReadHeader();
    // The version is one integer whose last two digits are the minor part: 201 prints as 2.01. It
    // is written before the header result is examined, so a refused file shows it too.
    AddReportLine(report, "%-16s %d.%02d", "version", converter.version / 100, converter.version % 100);
    if (!header) {
        AddReportLine(report,
                      "header: not a SAT file, or a version after %d.%02d, or its header stops at "
                      "character %d",
                      ACISConverter::maxReadVersion / 100, ACISConverter::maxReadVersion % 100,
                      converter.position);
        return false;
    }
    AddReportLine(report, "%-16s %d (0: not given)", "records", converter.recordCount);
    AddReportLine(report, "%-16s %d", "bodies", converter.bodyCount);
    if (converter.version >= 200) {
        const char* names[] = {"product", "kernel", "date"};
        for (int i = 0; i < 3; ++i)
            AddReportLine(report, "%-16s %s", names[i], converter.productTexts[i].c_str());
        AddReportLine(report, "%-16s %.17g mm per unit", "scale", converter.scale);
    } else {
        AddReportLine(report, "%-16s not given (before version 2.00)", "product, scale");
    }
    std::map<std::string, std::uint32_t> counts;
    const bool complete = converter.CountRecords(counts);
    std::uint32_t records = 0;
    // Whatever was counted before a stop is still summed and listed; the map puts the table in
    // keyword order.
    for (const auto& entry : counts) records += entry.second;
    if (complete)
        AddReportLine(report, "records read: %u, to the end of the first part", records);
    else
        AddReportLine(report, "records read: %u, reading stopped at character %d", records,
                      converter.position);
    AddReportLine(report, "%-32s %8s", "record", "count");
    for (const auto& [keyword, count] : counts) AddReportLine(report, "%-32s %8u", keyword.c_str(), count);
    return complete;
}

extern "C" VELMAR_EXPORT int DescribeSATFile(const char* path, void (*line)(const char* text, void* context),
                                             void* context) {
    std::string report;
    // A null path skips the reading: the report stays empty and the result false.
    const bool complete = path && DescribeSAT(path, report);
    return DeliverReport(report, complete, line, context);
}
