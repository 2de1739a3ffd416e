/*
 * Carries out one conversion from the form. It checks the fields in order, makes the vendor's
 * converter, reads the export into records, builds rows of the chosen type, writes them and tells
 * the user through RunUi. Only the succeeded and failed results carry the report.
 */
#include "conversion_run.h"

#include <filesystem>
#include <memory>

#include "conversion_error.h"
#include "output_file.h"
#include "text.h"
#include "vendor_table.h"

namespace ondrel {
namespace {

// Sets the UI busy when made and clears it once, through restore() or the destructor, so returns
// that show no dialog clear it too; copying is deleted so it is never cleared twice.
class BusyCursor {
public:
    explicit BusyCursor(RunUi& ui) : ui_(ui) { ui_.set_busy(true); }
    ~BusyCursor() { restore(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    void restore() {
        if (busy_) ui_.set_busy(false);
        busy_ = false;
    }

private:
    RunUi& ui_;
    bool busy_ = true;
};

bool is_existing_file(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The error-code overload returns false instead of throwing when a path is missing or cannot be
// checked, as with an output not yet written.
bool names_same_file(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

RunOutcome form_error(RunUi& ui, Trace& trace, const std::string& message) {
    trace.line("Error");
    ui.show_error("Error", message);
    return {RunResult::form_error, {}};
}

Rows make_rows(Converter& converter, const RecordList& records, const std::string& output_type,
               const std::string& addr_name, Trace& trace) {
    // Only "Speed" and "Normal" are known; any other type yields no rows, which run_conversion
    // reports as no_rows. An address name of "local" in any case, e.g. "LOCAL", is passed as
    // "Local"; others go unchanged.
    if (output_type == "Speed") return converter.dict_to_speed(records);
    if (output_type == "Normal") {
        const bool local = equals_ignoring_ascii_case(addr_name, "local");
        return converter.dict_to_normal(records, local ? "Local" : addr_name);
    }
    trace.line("Error!!");
    return {};
}

}  // namespace

RunOutcome run_conversion(const ConversionForm& form, RunUi& ui, Trace& trace,
                          std::ostream& errors) {
    bool success = true;
    const std::string input_path(trim(form.input_path));
    const std::string addr_name(trim(form.addr_name));
    if (!is_existing_file(input_path)) return form_error(ui, trace, "File or Folder doesn't exist");
    if (form.vendor.empty()) return form_error(ui, trace, "Vendor must be selected");
    if (form.output_type.empty()) return form_error(ui, trace, "Export type must be selected");
    std::string output_path(trim(form.output_path));
    // e.g. "book.csv" gets "book.csv.kovalt.csv" beside it.
    if (output_path.empty()) output_path = input_path + ".kovalt.csv";
    // Replacing the export with its own conversion would lose it.
    if (names_same_file(input_path, output_path)) {
        return form_error(ui, trace, "Output file must differ from the input file");
    }

    BusyCursor cursor(ui);
    std::unique_ptr<Converter> converter = make_converter(form.vendor, trace);
    if (!converter) {
        trace.line("Need to check vendor!!");
        trace.line("target class is not created: ");
        trace.line("no converter for the vendor label ", in_quotes(form.vendor));
        ui.show_error("Error", "Program Error! - vendor");
        return {RunResult::no_converter, {}};
    }

    ConversionReport report;
    try {
        const RecordList records = converter->csv_to_dictlist(input_path);
        report.records_read = records.size();
        // An empty export does not stop the run: it goes on, and if rows are written it ends as
        // failed rather than succeeded.
        if (records.empty()) {
            trace.line("ERRRRRRRRORRRRRR1");
            success = false;
        }
        Rows rows;
        try {
            rows = make_rows(*converter, records, form.output_type, addr_name, trace);
        } catch (const ConversionError& error) {
            // Prefixes the input path so the message names the export, e.g. "book.csv: ...".
            throw ConversionError(input_path + ": " + error.what());
        }
        if (rows.empty()) {
            trace.line("ERRRRRRRRORRRRRR2");
            return {RunResult::no_rows, {}};
        }
        write_output_file(output_path, rows, trace);
        // The first row is not counted as a contact; rows is not empty here, so this cannot wrap.
        report.rows_written = rows.size() - 1;
        report.left_out = converter->left_out();
    } catch (const std::exception& error) {
        trace.flush();
        errors << error.what() << '\n';
        cursor.restore();
        ui.show_error("Error", std::string("Conversion failed: ") + error.what());
        return {RunResult::conversion_failed, {}};
    }
    cursor.restore();
    if (success) {
        trace.line("Finished successfully!");
        ui.show_info("Succeed!", report_summary(report), report_details(report));
        return {RunResult::succeeded, report};
    }
    trace.line("Finished unsuccessfully");
    ui.show_info("Failed!", report_summary(report), report_details(report));
    return {RunResult::failed, report};
}

}  // namespace ondrel
