/*
 * Turns a `ConversionReport` into text: a one-line summary, a detail listing capped at a given
 * count, and CSV rows. `for_each_line` walks every entry in one fixed order and gives each to a
 * callback, which is how the listing and the CSV share their order. Counts come from `sum`, which
 * adds the top-level lists to those of each export part. `PathsFromReport` rewrites export paths
 * relative to the report's folder, both for the CSV's export column and for the other export named
 * inside a reason.
 */
#include "app/run/conversion_report.h"

#include <functional>

#include "converters/layouts.h"
#include "errors/conversion_error.h"
#include "platform/files.h"

namespace ondrel {
namespace {

// A line of the report: the contact's line, its name as read and the reason.
using EachLine =
    std::function<void(const std::string* export_name, const LeftOut& line, const char* kind)>;

}  // namespace

// Looks up the other contact's export by its index in `parts`, so it expects a merged report.
std::string duplicate_reason(const ConversionReport& report, DuplicateOf of) {
    return duplicate_reason(of, report.parts[of.export_index].name);
}

std::string duplicate_reason(DuplicateOf of, const std::string& export_name) {
    const std::string where = export_name + " line " + std::to_string(of.line);
    // A duplicate that added nothing is reported only as "duplicate of <export> line N".
    if (of.added == 0) return "duplicate of " + where;
    std::string added;
    // Joins the names of the set bits with " and ", in the order of the calls below.
    const auto add = [&](std::uint8_t bit, const char* what) {
        if (!(of.added & bit)) return;
        if (!added.empty()) added += " and ";
        added += what;
    };
    add(DuplicateOf::fax_number, "its fax number");
    add(DuplicateOf::email_address, "its e-mail address");
    add(DuplicateOf::display_name, "the spelling of its name");
    return "brought into " + where + ", adding " + added;
}

namespace {

// Every line of the report in order: per export, what was left out, then the duplicates, the
// conflicts and the warnings; a duplicate's reason names the other export as `name_of` says.
void for_each_line(
    const ConversionReport& report, const EachLine& each,
    const std::function<std::string(const std::string&)>& name_of = [](const std::string& name) {
        return name;
    }) {
    const auto lines_of = [&](const std::string* name, const LeftOutList& left_out,
                              const ExportFindings& findings) {
        for (const LeftOut& line : left_out) each(name, line, "");
        for (const LeftOut& line : findings.left_out) each(name, line, "");
        // `duplicates` and `duplicate_of` run in parallel, so entry i of one belongs to entry i of
        // the other.
        std::size_t i = 0;
        // Taken by copy, so the new reason changes only what the callback sees, not the report.
        for (LeftOut line : findings.duplicates) {
            const DuplicateOf& of = findings.duplicate_of[i++];
            const std::string reason =
                duplicate_reason(of, name_of(report.parts[of.export_index].name));
            line.reason = reason;
            each(name, line, "");
        }
        for (const LeftOut& line : findings.conflicts) each(name, line, "conflict: ");
        for (const LeftOut& line : findings.notes) each(name, line, "note: ");
        for (const LeftOut& line : findings.warnings) each(name, line, "warning: ");
    };
    // A single conversion's entries live in the top-level lists and carry no export name. In a
    // merge those lists stay empty and each part's lists are walked instead.
    if (!report.merged()) lines_of(nullptr, report.left_out, report.findings);
    for (const ExportPart& part : report.parts) lines_of(&part.name, part.left_out, part.findings);
}

// Applies `of` to the top-level lists and then to every part's lists, and adds the results.
std::size_t sum(const ConversionReport& report,
                const std::function<std::size_t(const LeftOutList&, const ExportFindings&)>& of) {
    std::size_t total = of(report.left_out, report.findings);
    for (const ExportPart& part : report.parts) total += of(part.left_out, part.findings);
    return total;
}

// counted(1, "warning", "warnings") gives "1 warning", and counted(3, ...) gives "3 warnings".
std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::size_t ConversionReport::left_out_count() const {
    return sum(*this, [](const LeftOutList& left_out, const ExportFindings& findings) {
        return left_out.size() + findings.left_out.size();
    });
}

// `list` picks which findings list is counted, as the count accessors in the header pass it.
std::size_t ConversionReport::findings_count(LeftOutList ExportFindings::*list) const {
    return sum(*this, [list](const LeftOutList&, const ExportFindings& findings) {
        return (findings.*list).size();
    });
}

std::string report_summary(const ConversionReport& report) {
    std::string summary = std::to_string(report.rows_written) + " of " +
                          std::to_string(report.records_read) + " contacts ";
    // The forms end in a space so that "converted" follows: "from 12 exports converted".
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
    // A merge always names its warnings, even none; a single conversion names them only when there
    // are some.
    if (report.merged() || report.warnings_count() > 0) {
        summary += ", " + counted(report.warnings_count(), "warning", "warnings");
    }
    if (report.merged()) {
        summary += report.home_region.empty() ? std::string(", no home region for fax numbers")
                                              : ", fax numbers as dialled in " + report.home_region;
        for (const ExportPart& part : report.parts) {
            if (!part.read_as.empty()) summary += ", " + part.name + " read as " + part.read_as;
        }
    } else if (!report.read_as.empty()) {
        summary += ", read as " + report.read_as;
    }
    // Without an output path, nothing is said of where the rows went.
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
    for_each_line(report, [&](const std::string* name, const LeftOut& line, const char* kind) {
        // `count` goes on rising past `shown`, so afterwards it holds the total number of entries.
        if (count++ >= shown) return;
        if (name) text.append(*name).append(": ");
        text.append("line ").append(std::to_string(line.line)).append(": ");
        text.append(in_quotes(line.name)).append(": ").append(kind).append(line.reason);
        text.append("\n");
    });
    // With 3500 entries and 1000 shown, this adds "... and 2500 more contacts left out".
    if (count > shown) {
        text.append("... and ").append(std::to_string(count - shown));
        text.append(count - shown == 1 ? " more contact left out\n" : " more contacts left out\n");
    }
    return text;
}

std::string reason_naming_exports(const ConversionReport& report, const LeftOut& entry,
                                  const std::function<std::string(const std::string&)>& name_of) {
    std::string reason(entry.reason);
    // Leaves the reason untouched when it names no other contact or that contact's index is
    // outside `parts`.
    if (!entry.other.known() || entry.other.export_index >= report.parts.size()) return reason;
    const std::string as_run = report.parts[entry.other.export_index].name + " line ";
    // Only the first "<export name> line " is replaced with the name from `name_of`.
    if (const std::size_t at = reason.find(as_run); at != std::string::npos) {
        reason.replace(at, as_run.size(),
                       name_of(report.parts[entry.other.export_index].name) + " line ");
    }
    return reason;
}

PathsFromReport::PathsFromReport(const std::string& report_path) {
    std::error_code ignored;
    // Errors from `absolute` are ignored; the folder is the parent of the normalised absolute
    // path.
    folder_ =
        std::filesystem::absolute(fs_path(report_path), ignored).lexically_normal().parent_path();
}

std::string PathsFromReport::of(const std::string& path, bool only_below) const {
    // An empty path and "-" for standard input are returned unchanged.
    if (path.empty() || path == "-") return path;
    std::error_code ignored;
    const std::filesystem::path whole =
        std::filesystem::absolute(fs_path(path), ignored).lexically_normal();
    const std::filesystem::path relative = whole.lexically_relative(folder_);
    // A path given from the report's folder stays as the user wrote it ("/" on Windows too).
    if (relative.empty() || relative == fs_path(path).lexically_normal()) return path;
    // With `only_below`, a path that climbs out of the folder ("../x.csv") stays as given.
    if (only_below && relative.begin() != relative.end() && *relative.begin() == "..") {
        return path;
    }
    return utf8_path(relative);
}

Rows report_rows(const ConversionReport& report, const std::string& report_path, RowSink* sink) {
    const PathsFromReport paths(report_path);
    const auto name_of = [&paths](const std::string& name) { return paths.of(name, true); };
    Rows rows;
    rows.spill_into(sink);
    constexpr const char* kColumns =
        "line,display name,reason,fax number,e-mail address,other fax number,other e-mail address";
    // Only a merge's rows begin with an export column.
    rows.push_back(report.merged() ? std::string("export,") + kColumns : std::string(kColumns));
    for_each_line(
        report,
        [&](const std::string* name, const LeftOut& line, const char* kind) {
            std::string row;
            if (name) {
                append_field(row, paths.of(*name, true));
                row += ',';
            }
            row += std::to_string(line.line);
            row += ',';
            append_field(row, line.name);
            row += ',';
            // The kind ("warning: ", "conflict: ", "note: " or empty) precedes the reason, whose
            // other export is named from the report's folder.
            append_field(row, kind + reason_naming_exports(report, line, name_of));
            // Four more fields follow: this contact's fax number and e-mail address, then the
            // other contact's.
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
