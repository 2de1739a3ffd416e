/*
 * Writes the printable HTML report of a run as rows. The page holds a head table, a summary with a
 * bar picture, one section for each kind of finding, each starting a new printed page, and a
 * sign-off. figures_of first turns each export part into ExportFigures that point into the
 * report's lists, so the report must outlive the page's making. Long sections go through
 * write_table, which stops at kPageRowsShown rows and refers the reader to the CSV report for the
 * rest. Text from the exports is escaped wherever it enters the page.
 */
#include "run/report_page.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "app/version.h"
#include "platform/files.h"
#include "reading/text.h"

namespace ondrel {
namespace {

// Text from an export, shown as the text it is: nothing in it is markup.
std::string escaped(std::string_view text) {
    std::string out;
    // Escapes only ever lengthen the text, so the input's size is a lower bound worth reserving.
    out.reserve(text.size());
    // Each of the five characters that could open a tag or an entity, or end an attribute value,
    // is replaced; every other byte, UTF-8 ones included, passes unchanged.
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// "1,234,567".
std::string number(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit whose distance to the end is a multiple of three: 1234567
        // has 7 digits, so commas go before i = 1 and i = 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// Black and white as much as grey: the page is printed on office printers.
constexpr const char* kStyle = R"(<style>
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10.5pt; color: #000;
       margin: 2em auto; max-width: 60em; padding: 0 1em; }
h1 { font-size: 17pt; margin: 0 0 0.4em 0; }
h2 { font-size: 13pt; margin: 1.2em 0 0.4em 0; border-bottom: 1.5pt solid #000; }
table { border-collapse: collapse; width: 100%; margin: 0.3em 0 0.8em 0; }
th, td { border: 0.75pt solid #555; padding: 0.2em 0.4em; text-align: left;
         vertical-align: top; overflow-wrap: anywhere; }
th { background: #e6e6e6; }
td.n, th.n { text-align: right; white-space: nowrap; }
table.head th { width: 11em; }
.more { font-style: italic; }
.sign { margin-top: 3em; display: flex; gap: 3em; }
.sign div { flex: 1; border-top: 1pt solid #000; padding-top: 0.3em; }
svg { max-width: 100%; height: auto; }
thead { display: table-header-group; }
tr { break-inside: avoid; }
@page { margin: 14mm 12mm; }
@media print {
  body { margin: 0; max-width: none; padding: 0; font-size: 9.5pt; }
  section.next { break-before: page; }
  details > :not(summary) { display: none; }
}
</style>)";

// The lines of the page, as they are made.
class Page {
public:
    explicit Page(Rows& rows) : rows_(rows) {}
    void line(std::string_view text) { rows_.push_back(text); }
    // A row of cells, each escaped; those that `figure` marks are right-aligned figures.
    void cells(const char* tag, const std::vector<std::string>& values,
               const std::vector<bool>& figure = {}) {
        std::string row = "<tr>";
        for (std::size_t i = 0; i < values.size(); ++i) {
            // A figure list that is missing or shorter than the values leaves the remaining cells
            // plain.
            const bool is_figure = i < figure.size() && figure[i];
            row.append("<").append(tag).append(is_figure ? " class=\"n\">" : ">");
            // A line break in a value shows as one.
            std::string text = escaped(values[i]);
            // The search resumes 5 past each replacement, the length of "<br/>", so it never looks
            // inside what it inserted. Since escaping came first, the value's own "<" is already
            // "&lt;" and cannot make a tag.
            for (std::size_t at = text.find('\n'); at != std::string::npos;
                 at = text.find('\n', at + 5)) {
                text.replace(at, 1, "<br/>");
            }
            row.append(text).append("</").append(tag).append(">");
        }
        line(row + "</tr>");
    }

private:
    // A reference only: the Rows must outlive the Page, and every line goes straight into them.
    Rows& rows_;
};

// What the page tells of one export; the counts of its findings are their lists' sizes.
struct ExportFigures {
    std::string name;  // from the report's folder
    std::size_t read = 0;
    std::size_t written = 0;
    std::size_t left_out = 0;  // by the maker's filter and by the merge
    // maker_left_out and findings point into the report's lists and are valid only while that
    // report lives.
    const LeftOutList* maker_left_out = nullptr;
    const ExportFindings* findings = nullptr;
    std::string read_as;
    std::size_t duplicates() const { return findings->duplicates.size(); }
};

std::vector<ExportFigures> figures_of(const ConversionReport& report,
                                      const PathsFromReport& paths) {
    std::vector<ExportFigures> all;
    const auto one = [&](const std::string& name, std::size_t read, const LeftOutList& left_out,
                         const ExportFindings& findings, const std::string& read_as) {
        ExportFigures f;
        f.name = paths.of(name);
        f.read = read;
        f.left_out = left_out.size() + findings.left_out.size();
        f.maker_left_out = &left_out;
        f.findings = &findings;
        // Written is read minus duplicates and left out, kept from going below zero by the min.
        // Example: 100 read, 10 duplicates and 5 left out gives 85. With 10 read and 12 found, the
        // result is 0 rather than a wrapped-around huge number.
        f.written = read - std::min(read, f.duplicates() + f.left_out);
        f.read_as = read_as;
        all.push_back(std::move(f));
    };
    for (const ExportPart& part : report.parts) {
        one(part.name, part.records_read, part.left_out, part.findings, part.read_as);
    }
    // A single conversion's one export wrote what the run wrote.
    if (!report.merged() && !all.empty()) all.front().written = report.rows_written;
    return all;
}

void write_head(Page& page, const ConversionReport& report, const PathsFromReport& paths,
                const std::vector<ExportFigures>& exports) {
    page.line("<h1>Contacts moved to the Kovalt Teravane printers</h1>");
    page.line("<table class=\"head\">");
    const auto row = [&](const char* what, const std::string& value) {
        page.line(std::string("<tr><th>") + what + "</th><td>" + escaped(value) + "</td></tr>");
    };
    // One export is named; several are only counted, as "12 exports".
    std::string exports_text =
        exports.size() == 1 ? exports.front().name : number(exports.size()) + " exports";
    row("Converted", exports_text);
    row("Into",
        report.output_path.empty()
            ? std::string("(not written)")
            : paths.of(report.output_path) + (report.dry_run ? " (not written: a dry run)" : ""));
    row("Layout", report.layout_label);
    if (!report.book_name.empty()) row("Address book", report.book_name);
    row("When", report.finished_at);
    row("By", std::string("Ondrel ") + kVersion);
    // The region's source is added in parentheses only when home_region_source has one, that is,
    // when the region was not given.
    row("Home region", report.region.empty()
                           ? std::string("none: fax numbers without a country code compared as "
                                         "written")
                           : report.region + ": fax numbers compared as dialled there" +
                                 (home_region_source(report.home).empty()
                                      ? std::string()
                                      : " (" + home_region_source(report.home) + ")"));
    std::string encodings;
    for (const ExportFigures& e : exports) {
        if (e.read_as.empty()) continue;
        if (!encodings.empty()) encodings += "; ";
        encodings += e.name + " read as " + e.read_as;
    }
    // Only exports read in an encoding told apart have read_as. When none has, the row says that
    // every export was read in its own.
    row("Encodings read", encodings.empty()
                              ? std::string("each export in its own (UTF-8, a byte-order mark, or "
                                            "the encoding given)")
                              : encodings + "; the others in their own");
    page.line("</table>");
}

// One bar for each export: what was written, the duplicates and what was left out, in shades
// and patterns that print in black and white.
void write_picture(Page& page, const std::vector<ExportFigures>& exports) {
    // most starts at 1, so a run that read nothing does not divide by zero, and all its bars come
    // out 0 wide.
    std::size_t most = 1;
    for (const ExportFigures& e : exports) most = std::max(most, e.read);
    // Pixel layout: the label column, the bar length of the largest export, the row height and the
    // legend's space above the first row. The picture's width adds 120 for the figures that follow
    // the bars.
    constexpr int kLabel = 230, kBar = 330, kRow = 22, kTop = 28;
    const int height = kTop + static_cast<int>(exports.size()) * kRow + 6;
    page.line("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
              std::to_string(kLabel + kBar + 120) + "\" height=\"" + std::to_string(height) +
              "\" viewBox=\"0 0 " + std::to_string(kLabel + kBar + 120) + " " +
              std::to_string(height) +
              "\" role=\"img\" aria-label=\"Contacts of each export: written, duplicates, left "
              "out\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"11\">");
    page.line(
        "<defs><pattern id=\"hatch\" width=\"5\" height=\"5\" patternUnits=\"userSpaceOnUse\" "
        "patternTransform=\"rotate(45)\"><rect width=\"5\" height=\"5\" fill=\"#fff\"/><line "
        "x1=\"0\" y1=\"0\" x2=\"0\" y2=\"5\" stroke=\"#000\" stroke-width=\"2\"/></pattern>"
        "</defs>");
    // The legend.
    const auto key = [&](int x, const char* fill, const char* what) {
        page.line("<rect x=\"" + std::to_string(x) +
                  "\" y=\"4\" width=\"14\" height=\"12\" fill=\"" + fill +
                  "\" stroke=\"#000\"/><text x=\"" + std::to_string(x + 19) + "\" y=\"14\">" +
                  what + "</text>");
    };
    key(kLabel, "#333", "written");
    key(kLabel + 80, "url(#hatch)", "duplicates");
    key(kLabel + 175, "#fff", "left out");
    int y = kTop;
    for (const ExportFigures& e : exports) {
        const auto width = [&](std::size_t count) {
            // Widths are in proportion to the largest read. With most 200, a count of 50 is 50 *
            // 330 / 200 = 82.5, cut to 82 pixels.
            return static_cast<int>(static_cast<double>(count) * kBar / static_cast<double>(most));
        };
        std::string label = e.name;
        // A long name keeps its last 31 bytes behind "...", 34 in all, so the end of a path, where
        // the file name is, stays visible.
        if (label.size() > 34) label = "..." + label.substr(label.size() - 31);
        page.line("<text x=\"" + std::to_string(kLabel - 6) + "\" y=\"" + std::to_string(y + 14) +
                  "\" text-anchor=\"end\">" + escaped(label) + "</text>");
        int x = kLabel;
        for (const auto& [count, fill] : {std::pair{e.written, "#333"},
                                          {e.duplicates(), "url(#hatch)"},
                                          {e.left_out, "#fff"}}) {
            // An empty part draws nothing. Any other part is at least 2 pixels wide so that a tiny
            // count still shows, and each part starts where the last one ended.
            if (count == 0) continue;
            const int w = std::max(width(count), 2);
            page.line("<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + 3) +
                      "\" width=\"" + std::to_string(w) + "\" height=\"15\" fill=\"" + fill +
                      "\" stroke=\"#000\"/>");
            x += w;
        }
        // The three figures go just after the end of the bar, in the legend's order: written,
        // duplicates, left out.
        page.line("<text x=\"" + std::to_string(x + 5) + "\" y=\"" + std::to_string(y + 14) +
                  "\">" + number(e.written) + " / " + number(e.duplicates()) + " / " +
                  number(e.left_out) + "</text>");
        y += kRow;
    }
    page.line("</svg>");
}

void write_summary(Page& page, const ConversionReport& report,
                   const std::vector<ExportFigures>& exports) {
    page.line("<section><h2>Summary</h2>");
    page.line("<table><thead>");
    page.cells(
        "th",
        {"Exports", "Contacts read", "Written", "Left out", "Duplicates", "Conflicts", "Warnings"},
        {true, true, true, true, true, true, true});
    page.line("</thead><tbody>");
    page.cells("td",
               {number(exports.size()), number(report.records_read), number(report.rows_written),
                number(report.left_out_count()), number(report.duplicates_count()),
                number(report.conflicts_count()), number(report.warnings_count())},
               {true, true, true, true, true, true, true});
    page.line("</tbody></table>");
    write_picture(page, exports);
    // The per-export table appears only for two or more exports; for one, the totals row already
    // says the same.
    if (exports.size() > 1) {
        page.line("<table><thead>");
        page.cells("th",
                   {"Export", "Read", "Written", "Duplicates", "Left out", "Conflicts", "Warnings"},
                   {false, true, true, true, true, true, true});
        page.line("</thead><tbody>");
        for (const ExportFigures& e : exports) {
            page.cells("td",
                       {e.name, number(e.read), number(e.written), number(e.duplicates()),
                        number(e.left_out), number(e.findings->conflicts.size()),
                        number(e.findings->warnings.size())},
                       {false, true, true, true, true, true, true});
        }
        page.line("</tbody></table>");
    }
    page.line("</section>");
}

// Takes a table's row; false once the table has shown all it shows.
using RowSender = std::function<bool(std::vector<std::string>)>;

// A table of a section, its rows made by `each` (which sends them to its RowSender), at most
// kPageRowsShown of them.
void write_table(Page& page, const std::vector<std::string>& columns, std::size_t total,
                 const std::function<void(const RowSender&)>& each) {
    page.line("<table><thead>");
    page.cells("th", columns);
    page.line("</thead><tbody>");
    std::size_t shown = 0;
    each([&](const std::vector<std::string>& cells) {
        // Once kPageRowsShown rows are shown, returning false tells the producer to stop, so the
        // rest are not even built.
        if (shown == kPageRowsShown) return false;
        page.cells("td", cells);
        ++shown;
        return true;
    });
    page.line("</tbody></table>");
    // total comes from the caller rather than from what was sent, so the note counts every entry
    // that the table did not show.
    if (total > shown) {
        page.line("<p class=\"more\">... and " + number(total - shown) +
                  " more, which the CSV report lists all (--report NAME.csv).</p>");
    }
}

std::string at_line(const std::string& name, std::size_t line) {
    return name + ", line " + std::to_string(line);
}

std::string or_none(std::string_view value) {
    return value.empty() ? std::string("(none)") : std::string(value);
}

// What a person decided of a conflict, when someone did.
std::string decision_of(std::string_view reason) {
    constexpr std::string_view kDecided = "; decided by hand: ";
    const std::size_t at = reason.find(kDecided);
    // Without the marker the conflict is still to decide; with it, the text after the marker is
    // the decision.
    return at == std::string_view::npos ? std::string("to decide")
                                        : std::string(reason.substr(at + kDecided.size()));
}

// Every entry of one list of each export, in order, until `send` stops.
void each_entry(const std::vector<ExportFigures>& exports,
                const LeftOutList* (*list_of)(const ExportFigures&),
                const std::function<bool(const ExportFigures&, const LeftOut&)>& send) {
    for (const ExportFigures& e : exports) {
        for (const LeftOut& entry : *list_of(e)) {
            // A false from send stops the whole walk, not just the current export's list.
            if (!send(e, entry)) return;
        }
    }
}

std::size_t total_of(const std::vector<ExportFigures>& exports,
                     const LeftOutList* (*list_of)(const ExportFigures&)) {
    std::size_t total = 0;
    for (const ExportFigures& e : exports) total += list_of(e)->size();
    return total;
}

// A section of its own page: its title with the count; without entries, `none` says so and
// the section ends there (false).
bool open_section(Page& page, const std::string& title, std::size_t total, const char* none) {
    // The class "next" makes the style's print rule start each such section on a new page; the
    // count is in the title even when it is 0.
    page.line("<section class=\"next\"><h2>" + title + " (" + number(total) + ")</h2>");
    if (total > 0) return true;
    page.line(std::string("<p>") + none + "</p></section>");
    return false;
}

void write_conflicts(Page& page, const std::vector<ExportFigures>& exports) {
    const auto conflicts = [](const ExportFigures& e) { return &e.findings->conflicts; };
    const std::size_t total = total_of(exports, conflicts);
    if (!open_section(page, "Conflicts to decide", total,
                      "None: no name came with two fax numbers or e-mail addresses.")) {
        return;
    }
    page.line(
        "<p>One name with another fax number or e-mail address: both contacts are written "
        "unless a person chose one. The later entry is on the left.</p>");
    // Each contact as where it is, its fax number and its e-mail address, one under the other.
    const auto contact = [](const std::string& where, const ContactValues& values) {
        return where + "\nfax: " + or_none(values.fax_number) +
               "\ne-mail: " + or_none(values.email_address);
    };
    write_table(page, {"Name", "This entry", "The other contact", "Decision"}, total,
                [&](const RowSender& row) {
                    each_entry(exports, conflicts, [&](const ExportFigures& e, const LeftOut& c) {
                        // The other contact is named in its own export when its index is known and
                        // within the exports. Otherwise it is taken to be in this entry's export.
                        const std::string other =
                            c.other.known() && c.other.export_index < exports.size()
                                ? at_line(exports[c.other.export_index].name, c.other.line)
                                : at_line(e.name, c.other.line);
                        return row({std::string(c.name), contact(at_line(e.name, c.line), c.values),
                                    contact(other, c.other.values), decision_of(c.reason)});
                    });
                });
    page.line("</section>");
}

// An entry's reason, the other contact's export named from the report's folder.
using ToldReason = std::function<std::string(const LeftOut&)>;

void write_findings(Page& page, const std::vector<ExportFigures>& exports, const ToldReason& told,
                    const char* title, const char* none,
                    const LeftOutList* (*list_of)(const ExportFigures&), const char* reason_title,
                    bool with_values) {
    const std::size_t total = total_of(exports, list_of);
    if (!open_section(page, title, total, none)) return;
    std::vector<std::string> columns = {"Export", "Line", "Name"};
    // Warnings and notes also show the entry's fax number and e-mail address, in columns placed
    // before the reason.
    if (with_values) columns.insert(columns.end(), {"Fax number", "E-mail address"});
    columns.emplace_back(reason_title);
    write_table(page, columns, total, [&](const RowSender& row) {
        each_entry(exports, list_of, [&](const ExportFigures& e, const LeftOut& entry) {
            std::vector<std::string> cells = {e.name, std::to_string(entry.line),
                                              std::string(entry.name)};
            if (with_values) {
                cells.emplace_back(entry.values.fax_number);
                cells.emplace_back(entry.values.email_address);
            }
            cells.push_back(told(entry));
            return row(cells);
        });
    });
    page.line("</section>");
}

// Left out by the maker's filter and by the merge's checks, in one list.
void write_left_out(Page& page, const std::vector<ExportFigures>& exports, const ToldReason& told) {
    std::size_t total = 0;
    // Summing e.left_out counts both lists, the maker's filter's and the merge's, just as
    // figures_of added them.
    for (const ExportFigures& e : exports) total += e.left_out;
    if (!open_section(page, "Contacts left out", total,
                      "None: every contact read was written or is a duplicate.")) {
        return;
    }
    write_table(page, {"Export", "Line", "Name", "Why"}, total, [&](const RowSender& row) {
        for (const ExportFigures& e : exports) {
            // For each export, the entries of the maker's filter come first, then the merge's.
            for (const LeftOutList* list : {e.maker_left_out, &e.findings->left_out}) {
                for (const LeftOut& entry : *list) {
                    if (!row({e.name, std::to_string(entry.line), std::string(entry.name),
                              told(entry)})) {
                        return;
                    }
                }
            }
        }
    });
    page.line("</section>");
}

void write_duplicates(Page& page, const ConversionReport& report,
                      const std::vector<ExportFigures>& exports) {
    const std::size_t total = report.duplicates_count();
    if (!open_section(page, "Duplicates", total, "None.")) return;
    page.line(
        "<p>Entries of a contact written from another entry, left out; what they added to "
        "it is in the list.</p>");
    page.line("<table><thead>");
    page.cells("th", {"Export", "Duplicates"}, {false, true});
    page.line("</thead><tbody>");
    for (const ExportFigures& e : exports) {
        page.cells("td", {e.name, number(e.duplicates())}, {false, true});
    }
    page.line("</tbody></table>");
    // The full list sits in a details element, which the print style hides except for its summary,
    // so a printout shows only the counts by export.
    page.line("<details><summary>The list of the duplicates</summary>");
    write_table(page, {"Export", "Line", "Name", "Fax number", "E-mail address", "Of"}, total,
                [&](const RowSender& row) {
                    for (const ExportFigures& e : exports) {
                        std::size_t i = 0;
                        for (const LeftOut& d : e.findings->duplicates) {
                            // duplicate_of is read at the same index as duplicates, to find the
                            // entry that each duplicate was written from.
                            const DuplicateOf& where = e.findings->duplicate_of[i++];
                            // Told from the report's folder, as every path of the page.
                            const std::string of =
                                duplicate_reason(where, exports[where.export_index].name);
                            if (!row({e.name, std::to_string(d.line), std::string(d.name),
                                      std::string(d.values.fax_number),
                                      std::string(d.values.email_address), of})) {
                                return;
                            }
                        }
                    }
                });
    page.line("</details></section>");
}

void write_sign_off(Page& page) {
    page.line("<section><h2>Sign-off</h2>");
    page.line("<p>The contacts above were moved to the new printers as this report says.</p>");
    page.line("<div class=\"sign\"><div>Date</div><div>Name</div><div>Signature</div></div>");
    page.line("</section>");
}

}  // namespace

bool is_report_page(const std::string& path) {
    // The report is written as a page when the name ends in .html or .htm, in any case.
    return ends_with_ignoring_ascii_case(path, ".html") ||
           ends_with_ignoring_ascii_case(path, ".htm");
}

Rows report_page(const ConversionReport& report, const std::string& report_path, RowSink* sink) {
    Rows rows;
    // With a sink, the lines leave as the page is made rather than all being held until the end.
    rows.spill_into(sink);
    Page page(rows);
    const PathsFromReport paths(report_path);
    // These figures point into `report`, which lives through the whole call.
    const std::vector<ExportFigures> exports = figures_of(report, paths);
    page.line("<!DOCTYPE html>");
    page.line("<html lang=\"en\"><head><meta charset=\"utf-8\"/>");
    page.line("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>");
    page.line("<title>Ondrel report: " + escaped(paths.of(report.output_path)) + "</title>");
    page.line(kStyle);
    page.line("</head><body>");
    write_head(page, report, paths, exports);
    write_summary(page, report, exports);
    // Sections in print order: conflicts, warnings, notes, left out, duplicates. All are drawn
    // from the same figures, so their counts agree with the summary's bars.
    write_conflicts(page, exports);
    // Reasons that name another export tell it from the report's folder, like every other path on
    // the page.
    const ToldReason told = [&report, &paths](const LeftOut& entry) {
        return reason_naming_exports(report, entry,
                                     [&paths](const std::string& name) { return paths.of(name); });
    };
    write_findings(
        page, exports, told, "Warnings", "None: every value passed the checks.",
        [](const ExportFigures& e) { return &e.findings->warnings; }, "Warning", true);
    write_findings(
        page, exports, told, "Names that may be one person", "None.",
        [](const ExportFigures& e) { return &e.findings->notes; }, "Note", true);
    write_left_out(page, exports, told);
    write_duplicates(page, report, exports);
    write_sign_off(page);
    page.line("</body></html>");
    return rows;
}

}  // namespace ondrel
