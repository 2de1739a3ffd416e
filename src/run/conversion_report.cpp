/*
 * Turns a ConversionReport into the words and numbers its renderings show. It builds a duplicate's
 * reason from the bits of its DuplicateOf, sums counts over every export part, and walks the
 * report's lines in a fixed order. It also rewrites paths so they are told from the report's
 * folder. Callers pass a `name_of` function to choose how an export is named, and each
 * DuplicateOf's export_index must fall inside report.parts.
 */
#include "run/conversion_report.h"

#include <functional>

#include "platform/files.h"

namespace ondrel {

std::string duplicate_reason(const ConversionReport& report, DuplicateOf of) {
    return duplicate_reason(of, report.parts[of.export_index].name);
}

std::string duplicate_reason(DuplicateOf of, const std::string& export_name) {
    const std::string where = export_name + " line " + std::to_string(of.line);
    if (of.added == 0) return "duplicate of " + where;
    if (of.added & DuplicateOf::other_order) {
        of.added &= ~DuplicateOf::other_order;
        const std::string why =
            "the same name in another order, with its fax number or e-mail address";
        if (of.added == 0) return "brought into " + where + ": " + why;
        return duplicate_reason(of, export_name) + "; " + why;
    }
    std::string added;
    // Joins the set bits with " and ", in the order of the calls below.
    const auto add = [&](std::uint8_t bit, const char* what) {
        if (!(of.added & bit)) return;
        if (!added.empty()) added += " and ";
        added += what;
    };
    add(DuplicateOf::fax_number, "its fax number");
    add(DuplicateOf::email_address, "its e-mail address");
    add(DuplicateOf::display_name, "the spelling of its name");
    add(DuplicateOf::fax_as_dialled, "its fax number as a fax dials it");
    add(DuplicateOf::email_as_delivered, "its e-mail address as mail delivers it");
    return "brought into " + where + ", adding " + added;
}

namespace {

// Calls `of` once per export part and adds up the results.
std::size_t sum(const ConversionReport& report,
                const std::function<std::size_t(const LeftOutList&, const ExportFindings&)>& of) {
    std::size_t total = 0;
    for (const ExportPart& part : report.parts) total += of(part.left_out, part.findings);
    return total;
}

}  // namespace

std::size_t ConversionReport::left_out_count() const {
    // Counts both the part's own left-out list and the one its findings keep.
    return sum(*this, [](const LeftOutList& left_out, const ExportFindings& findings) {
        return left_out.size() + findings.left_out.size();
    });
}

// `list` is a pointer to member, so a single walk serves every findings list.
std::size_t ConversionReport::findings_count(LeftOutList ExportFindings::*list) const {
    return sum(*this, [list](const LeftOutList&, const ExportFindings& findings) {
        return (findings.*list).size();
    });
}

void for_each_report_line(const ConversionReport& report, const EachReportLine& each,
                          const std::function<std::string(const std::string&)>& name_of) {
    const auto lines_of = [&](const std::string* name, const LeftOutList& left_out,
                              const ExportFindings& findings) {
        for (const LeftOut& line : left_out) each(name, line, "");
        for (const LeftOut& line : findings.left_out) each(name, line, "");
        // duplicate_of is read in step with duplicates, so it must hold at least as many entries.
        // `line` is a copy, so the report's own entry keeps its reason.
        std::size_t i = 0;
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
    for (const ExportPart& part : report.parts) {
        // Only a merge passes the export's name, and a single conversion passes null.
        lines_of(report.merged() ? &part.name : nullptr, part.left_out, part.findings);
    }
}

std::string reason_naming_exports(const ConversionReport& report, const LeftOut& entry,
                                  const std::function<std::string(const std::string&)>& name_of) {
    std::string reason(entry.reason);
    // With the other export unknown or out of range, the reason stays as it is. Otherwise only the
    // first "name line " in it is renamed.
    if (!entry.other.known() || entry.other.export_index >= report.parts.size()) return reason;
    const std::string as_run = report.parts[entry.other.export_index].name + " line ";
    if (const std::size_t at = reason.find(as_run); at != std::string::npos) {
        reason.replace(at, as_run.size(),
                       name_of(report.parts[entry.other.export_index].name) + " line ");
    }
    return reason;
}

PathsFromReport::PathsFromReport(const std::string& report_path) {
    std::error_code ignored;
    folder_ =
        std::filesystem::absolute(fs_path(report_path), ignored).lexically_normal().parent_path();
}

std::string PathsFromReport::of(const std::string& path, bool only_below) const {
    if (path.empty() || path == "-") return path;
    std::error_code ignored;
    const std::filesystem::path whole =
        std::filesystem::absolute(fs_path(path), ignored).lexically_normal();
    const std::filesystem::path relative = whole.lexically_relative(folder_);
    // A path given from the report's folder stays as the user wrote it ("/" on Windows too).
    if (relative.empty() || relative == fs_path(path).lexically_normal()) return path;
    // With only_below, a path that climbs out of the folder through ".." is returned unchanged.
    if (only_below && relative.begin() != relative.end() && *relative.begin() == "..") {
        return path;
    }
    return utf8_path(relative);
}

}  // namespace ondrel
