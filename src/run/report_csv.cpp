/*
 * Builds the CSV report as rows. The header comes first, then an optional row telling where the
 * home region came from, then one row for each report line given by for_each_report_line. The rows
 * may spill into the given sink as they are made, so the header has to be pushed before any other
 * row. Every field goes through append_field, and export names are told from the report's folder.
 */
#include "run/report_csv.h"

#include "converters/layouts.h"

namespace ondrel {

Rows report_rows(const ConversionReport& report, const std::string& report_path, RowSink* sink) {
    const PathsFromReport paths(report_path);
    // The same naming serves the export column and the exports named inside a reason, so a script
    // sees one name for each export.
    const auto name_of = [&paths](const std::string& name) { return paths.of(name, true); };
    Rows rows;
    rows.spill_into(sink);
    constexpr const char* kColumns =
        "line,display name,reason,fax number,e-mail address,other fax number,other e-mail address";
    // A merge's rows begin with the export, so its header gets the extra leading column.
    rows.push_back(report.merged() ? std::string("export,") + kColumns : std::string(kColumns));
    // Where the home region came from, when not given: a line of the run's own.
    if (const std::string source = home_region_source(report.home); !source.empty()) {
        // A region taken only from the computer is reported as a warning; one found in the exports
        // is reported as a note.
        const bool computer = report.home.from == HomeRegion::From::computer;
        std::string row(",0,,");
        append_field(row, std::string(computer ? "warning: " : "note: ") + "home region " +
                              (report.home.region.empty() ? "none" : report.home.region) + ", " +
                              source);
        rows.push_back(row + ",,,,");
    }
    for_each_report_line(
        report,
        [&](const std::string* name, const LeftOut& line, const char* kind) {
            std::string row;
            // An entry that comes with an export name gets it as its first field, told from the
            // report's folder.
            if (name) {
                append_field(row, paths.of(*name, true));
                row += ',';
            }
            row += std::to_string(line.line);
            row += ',';
            append_field(row, line.name);
            row += ',';
            append_field(row, kind + reason_naming_exports(report, line, name_of));
            // The contact's two values, then the other contact's two: always four more fields, in
            // the header's order.
            for (const std::string_view value :
                 {line.values.fax_number, line.values.email_address, line.other.values.fax_number,
                  line.other.values.email_address}) {
                row += ',';
                append_field(row, value);
            }
            rows.push_back(row);
        },
        name_of);
    return rows;
}

}  // namespace ondrel
