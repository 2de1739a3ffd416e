/*
 * Puts a run's ConversionReport into words, as one summary line and as detail lines for the box.
 * The summary grows clause by clause, adding the merge's counts only for a merge, and it ends with
 * where the output went, or would go in a dry run. The details walk every report line through
 * for_each_report_line but keep the text of only the first `shown`.
 */
#include "run/report_box.h"

#include "errors/conversion_error.h"

namespace ondrel {
namespace {

std::string counted(std::size_t count, const char* one, const char* many) {
    // The word forms carry their own trailing space where the sentence needs one: "export " and
    // "exports " run straight into "converted".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string report_summary(const ConversionReport& report) {
    std::string summary = std::to_string(report.rows_written) + " of " +
                          std::to_string(report.records_read) + " contacts ";
    if (report.merged()) summary += "from " + counted(report.parts.size(), "export ", "exports ");
    summary += "converted, " + std::to_string(report.left_out_count()) + " left out";
    if (report.merged()) {
        summary += ", " + counted(report.duplicates_count(), "duplicate", "duplicates");
        if (report.conflicts_count() > 0) {
            summary += ", " + counted(report.conflicts_count(), "conflict", "conflicts");
        }
        if (report.notes_count() > 0) {
            summary += ", " + counted(report.notes_count(), "note", "notes");
        }
    }
    // A single conversion tells its warnings only when there are some; a merge always tells them,
    // even when there are 0.
    if (report.merged() || report.warnings_count() > 0) {
        summary += ", " + counted(report.warnings_count(), "warning", "warnings");
    }
    if (report.merged()) {
        summary += report.home.region.empty()
                       ? std::string(", no home region for fax numbers")
                       : ", fax numbers as dialled in " + home_region_told(report.home);
        for (const ExportPart& part : report.parts) {
            if (!part.read_as.empty()) summary += ", " + part.name + " read as " + part.read_as;
        }
    } else if (!report.parts.empty() && !report.parts.front().read_as.empty()) {
        summary += ", read as " + report.parts.front().read_as;
    }
    // Without an output path the summary stops here, with neither "written to" nor "would write".
    if (report.output_path.empty()) return summary;
    if (report.dry_run) {
        return summary + "; would write " + std::to_string(report.rows_written) + " contacts to " +
               report.output_path;
    }
    summary += "; written to " + report.output_path;
    if (report.rows_written == 0) summary += ", which holds no contacts";
    return summary;
}

std::string report_details(const ConversionReport& report, std::size_t shown) {
    std::string text;
    std::size_t count = 0;
    for_each_report_line(
        report, [&](const std::string* name, const LeftOut& line, const char* kind) {
            // count keeps rising past `shown`, so after the walk it holds the total. With shown
            // 1000 and 3500 lines, 1000 are written and the tail says "2500 more contacts left
            // out".
            if (count++ >= shown) return;
            if (name) text.append(*name).append(": ");
            text.append("line ").append(std::to_string(line.line)).append(": ");
            // The kind is joined to the reason with nothing between them.
            text.append(in_quotes(line.name)).append(": ").append(kind).append(line.reason);
            text.append("\n");
        });
    if (count > shown) {
        text.append("... and ").append(std::to_string(count - shown));
        text.append(count - shown == 1 ? " more contact left out\n" : " more contacts left out\n");
    }
    return text;
}

}  // namespace ondrel
