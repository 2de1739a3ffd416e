#include "cli.h"

#include <optional>

#include "conversion_run.h"
#include "vendor_table.h"
#include "version.h"

namespace ondrel {
namespace {

constexpr int kExitSucceeded = 0;
constexpr int kExitNotConverted = 1;
constexpr int kExitUsage = 2;
constexpr int kExitConversionFailed = 3;

void write_usage(std::ostream& out) {
    out << "usage: ondrel-convert [--vendor LABEL] [--type normal|speed] [--name NAME] "
           "[--output PATH] INPUT\n"
           "       ondrel-convert -h | --help | --version\n"
           "\n"
           "Converts the address-book export INPUT to a Kovalt Teravane contact import.\n"
           "\n"
           "  -v, --vendor LABEL   maker that exported INPUT, one of:\n";
    for (const char* label : kVendorLabels) out << "                         \"" << label << "\"\n";
    out << "  -t, --type TYPE      normal (address book) or speed (fax speed dials)\n"
           "  -n, --name NAME      address-book name of normal rows (default Local)\n"
           "  -o, --output PATH    output file (default INPUT.kovalt.csv)\n"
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
    void show_info(const std::string& message) override { err_ << message << '\n'; }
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
    bool help = false;
    bool version = false;
};

// The value slot of an option that takes one, or nullptr.
std::string* value_slot(Options& options, const std::string& name) {
    if (name == "--vendor" || name == "-v") return &options.form.vendor;
    if (name == "--type" || name == "-t") return &options.form.output_type;
    if (name == "--name" || name == "-n") return &options.form.addr_name;
    if (name == "--output" || name == "-o") return &options.form.output_path;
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
    const RunResult result = run_conversion(options.form, ui, trace, err);
    trace.flush();
    return exit_status(result);
}

}  // namespace ondrel
