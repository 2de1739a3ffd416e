#include "cli.h"

#include <filesystem>
#include <optional>

#include "conversion_run.h"
#include "output_file.h"
#include "recognise.h"
#include "text.h"
#include "vendor_table.h"
#include "version.h"

namespace ondrel {
namespace {

constexpr int kExitSucceeded = 0;
constexpr int kExitNotConverted = 1;
constexpr int kExitUsage = 2;
constexpr int kExitConversionFailed = 3;

void write_usage(std::ostream& out) {
    out << "usage: ondrel-convert [--vendor LABEL|auto] [--type normal|speed] [--name NAME] "
           "[--output PATH] [--report FILE] INPUT\n"
           "       ondrel-convert -h | --help | --version\n"
           "\n"
           "Converts the address-book export INPUT to a Kovalt Teravane contact import.\n"
           "\n"
           "  -v, --vendor LABEL   maker that exported INPUT, one of:\n";
    for (const Maker* maker : kMakers) {
        out << "                         \"" << maker->label << "\"\n";
    }
    out << "                         auto: recognise the maker from the file\n"
           "  -t, --type TYPE      normal (address book) or speed (fax speed dials)\n"
           "  -n, --name NAME      address-book name of normal rows (default Local)\n"
           "  -o, --output PATH    output file (default INPUT.kovalt.csv)\n"
           "      --report FILE    write the contacts left out as CSV (line, name, reason)\n"
           "  -h, --help           show this help\n"
           "      --version        show the version\n"
           "\n"
           "Exit status: 0 converted, 1 nothing converted (\"Failed!\"), 2 form or usage\n"
           "error, 3 the conversion failed.\n";
}

class CommandUi : public RunUi {
public:
    explicit CommandUi(std::ostream& err) : err_(err) {}
    void show_error(const std::string&, const std::string& message) override {
        err_ << "Error: " << message << '\n';
    }
    void show_info(const std::string& message, const std::string& summary,
                   const std::string&) override {
        err_ << message << '\n' << summary << '\n';
    }
    void set_busy(bool) override {}

private:
    std::ostream& err_;
};

int exit_status(RunResult result) {
    switch (result) {
        case RunResult::succeeded:
            return kExitSucceeded;
        case RunResult::failed:
        case RunResult::no_rows:
            return kExitNotConverted;
        case RunResult::form_error:
        case RunResult::no_converter:
            return kExitUsage;
        case RunResult::conversion_failed:
            break;
    }
    return kExitConversionFailed;
}

struct UsageError {
    std::string what;
};

struct Options {
    ConversionForm form{"", "", "", "Local", ""};
    std::optional<std::string> input;
    std::string report_path;
    bool help = false;
    bool version = false;
};

// The value slot of an option that takes one, or nullptr.
std::string* value_slot(Options& options, const std::string& name) {
    if (name == "--vendor" || name == "-v") return &options.form.vendor;
    if (name == "--type" || name == "-t") return &options.form.output_type;
    if (name == "--name" || name == "-n") return &options.form.addr_name;
    if (name == "--output" || name == "-o") return &options.form.output_path;
    if (name == "--report") return &options.report_path;
    return nullptr;
}

void take_input(Options& options, const std::string& arg) {
    if (options.input) throw UsageError{"more than one INPUT: \"" + arg + "\""};
    options.input = arg;
}

Options parse(const std::vector<std::string>& args) {
    Options options;
    bool only_inputs = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (only_inputs || arg == "-" || !arg.starts_with('-')) {
            take_input(options, arg);
        } else if (arg == "--") {
            only_inputs = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else {
            const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
            const std::string name = arg.substr(0, equals);
            std::string* slot = value_slot(options, name);
            if (!slot) throw UsageError{"unknown option \"" + arg + "\""};
            if (equals != std::string::npos) {
                *slot = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                *slot = args[++i];
            } else {
                throw UsageError{"option \"" + arg + "\" needs a value"};
            }
        }
    }
    return options;
}

// normal/speed on the command line, the window's "Normal"/"Speed" for the run.
std::string output_type_of(const std::string& type) {
    if (type.empty()) return "";
    if (type == "normal") return "Normal";
    if (type == "speed") return "Speed";
    throw UsageError{"--type must be normal or speed, not \"" + type + "\""};
}

// "--vendor auto": the maker the file's format shows. A missing file is left to the run,
// which reports it first.
bool recognise_vendor(ConversionForm& form, Trace& trace, std::ostream& err) {
    std::error_code ignored;
    const std::string input(trim(form.input_path));
    if (!std::filesystem::is_regular_file(input, ignored)) {
        form.vendor.clear();
        return true;
    }
    const std::optional<std::string> maker = recognise_maker(input);
    if (!maker) {
        err << "Error: Cannot tell which maker exported this file; choose one with --vendor\n";
        return false;
    }
    trace.line("Recognised: ", *maker);
    form.vendor = *maker;
    return true;
}

bool names_input_or_output(const std::string& report_path, const ConversionForm& form) {
    const auto resolved = [](const std::string& path) {
        std::error_code ignored;
        return std::filesystem::weakly_canonical(std::filesystem::absolute(path), ignored);
    };
    const std::string input(trim(form.input_path));
    std::string output(trim(form.output_path));
    if (output.empty()) output = input + ".kovalt.csv";
    const auto report = resolved(std::string(trim(report_path)));
    return report == resolved(input) || report == resolved(output);
}

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    try {
        options = parse(args);
        if (options.help) {
            write_usage(out);
            return kExitSucceeded;
        }
        if (options.version) {
            out << "ondrel-convert " << kVersion << '\n';
            return kExitSucceeded;
        }
        if (!options.input) throw UsageError{"missing INPUT"};
        options.form.output_type = output_type_of(options.form.output_type);
    } catch (const UsageError& error) {
        err << "ondrel-convert: " << error.what << '\n';
        write_usage(err);
        return kExitUsage;
    }
    options.form.input_path = *options.input;
    CommandUi ui(err);
    Trace trace(out);
    if (options.form.vendor == "auto" && !recognise_vendor(options.form, trace, err)) {
        return kExitUsage;
    }
    if (!options.report_path.empty() && names_input_or_output(options.report_path, options.form)) {
        ui.show_error("Error", "Report file must differ from the input and output files");
        return kExitUsage;
    }
    const RunOutcome outcome = run_conversion(options.form, ui, trace, err);
    trace.flush();
    if (outcome.report && !options.report_path.empty()) {
        try {
            write_text_file(options.report_path, report_rows(*outcome.report), nullptr);
        } catch (const std::exception& error) {
            err << error.what() << '\n';
            return kExitConversionFailed;
        }
    }
    return exit_status(outcome.result);
}

}  // namespace ondrel
