/*
 * Turns a ConversionReport into what the user reads: a one-line summary, a capped list of the
 * contacts left out, and the same list as CSV rows.
 */
#include "conversion_report.h"

#include "conversion_error.h"
#include "layouts.h"

namespace ondrel {

std::string report_summary(const ConversionReport& report) {
    std::string summary = std::to_string(report.rows_written) + " of " +
                          std::to_string(report.records_read) + " contacts converted, " +
                          std::to_string(report.left_out.size()) + " left out";
    // Without a path only the counts are told; a dry run names the path after "would write" and
    // adds no note about an empty output.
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
    const std::size_t count = report.left_out.size();
    for (std::size_t i = 0; i < count && i < shown; ++i) {
        const LeftOut contact = report.left_out[i];
        text.append("line ").append(std::to_string(contact.line)).append(": ");
        text.append(in_quotes(contact.name)).append(": ").append(contact.reason).append("\n");
    }
    // With 1003 left out and 1000 shown, this adds "... and 3 more contacts left out"; exactly one
    // more takes the singular.
    if (count > shown) {
        text.append("... and ").append(std::to_string(count - shown));
        text.append(count - shown == 1 ? " more contact left out\n" : " more contacts left out\n");
    }
    return text;
}

Rows report_rows(const ConversionReport& report, RowSink* sink) {
    Rows rows;
    // Set before the first push_back so that, with a sink, the header too goes there as it is
    // made.
    rows.spill_into(sink);
    rows.push_back("line,display name,reason");
    for (const LeftOut& contact : report.left_out) {
        std::string row = std::to_string(contact.line);
        row += ',';
        append_field(row, contact.name);
        row += ',';
        append_field(row, contact.reason);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace ondrel
