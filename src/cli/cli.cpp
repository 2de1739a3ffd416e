#include "cli/cli.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "app/version.h"
#include "cli/options.h"
#include "converters/layouts.h"
#include "converters/makers.h"
#include "converters/recognise.h"
#include "errors/conversion_error.h"
#include "matching/fax_numbers.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/system_text.h"
#include "reading/codesets.h"
#include "reading/text.h"
#include "run/conversion_run.h"
#include "run/export_names.h"
#include "run/report_box.h"

namespace ondrel {
namespace {

constexpr int kExitSucceeded = 0;
constexpr int kExitNotConverted = 1;
constexpr int kExitUsage = 2;
constexpr int kExitConversionFailed = 3;

// "canon, km, ..." with every name the command takes for a maker.
std::string command_names_of_makers() {
    std::string names;
    for (const Maker* maker : kMakers) {
        for (const char* name : maker->command_names) {
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
    }
    return names;
}

// "normal or speed", with what each layout is when `described`.
std::string layout_words(bool described) {
    std::string words;
    for (const LayoutInfo& layout : kLayouts) {
        if (!words.empty()) words += " or ";
        words += layout.command_word;
        if (described) words += std::string(" (") + layout.described + ")";
    }
    return words;
}

// Words after an indent, wrapped so that no line is longer than 80 columns.
void write_wrapped(std::ostream& out, const std::string& indent, const std::string& text) {
    constexpr std::size_t kColumns = 80;
    std::string line = indent;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        if (line.size() > indent.size() && line.size() + 1 + word.size() > kColumns) {
            out << line << '\n';
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "") + word;
        start = end + 1;
    }
    out << line << '\n';
}

void write_usage(std::ostream& out) {
    const std::string indent(23, ' ');
    out << "usage: ondrel-convert [options] INPUT...\n"
           "       ondrel-convert --merge -o FILE [options] INPUT...\n"
           "       ondrel-convert -h | --help | --version\n"
           "\n"
           "Converts each address-book export INPUT to a Kovalt Teravane contact import;\n"
           "INPUT - is standard input. With --merge, all INPUTs go into one import. With\n"
           "--merge or several INPUTs, a folder stands for the exports in it.\n"
           "\n"
           "  -v, --vendor MAKER   maker that exported INPUT: a label of the window's menu\n"
           "                       in any case,\n";
    for (const Maker* maker : kMakers) out << indent << "  \"" << maker->label << "\"\n";
    write_wrapped(out, indent, "or one of " + command_names_of_makers() + ";");
    out << indent << "auto: recognise the maker from the file\n";
    out << "  -t, --type TYPE      " << layout_words(true) << "\n";
    out << "  -n, --name NAME      address-book name of normal rows (default Local)\n"
           "  -o, --output PATH    output file (default INPUT.kovalt.csv), - for standard\n"
           "                       output; a folder for NAME.kovalt.csv files in it\n"
           "      --report PATH    write the contacts left out, the duplicates, conflicts\n"
           "                       and warnings as CSV (line, name, reason, values); a\n"
           "                       PATH ending in .html is a page to read, print and sign;\n"
           "                       a folder for NAME.report.csv files in it\n"
           "      --encoding NAME  text encoding of the comma-separated exports that are\n"
           "                       neither marked nor UTF-8, e.g. windows-1252, cp932\n"
           "                       (default: the system's; a merge or batch finds it)\n"
           "      --encoding PATH=NAME  text encoding of the INPUT at PATH alone\n"
           "      --region CC      where fax numbers without a country code are dialled, as\n"
           "                       two letters of ISO 3166 (DE, us, JP), or none (default:\n"
           "                       a merge's is found in its exports, else the system's)\n"
           "      --merge          one import of all INPUTs, in their order, one contact per\n"
           "                       person: duplicates left out, conflicts kept and reported,\n"
           "                       speed-dial codes numbered once; needs -o FILE\n"
           "      --dry-run        read, check and convert, but write no file\n"
           "  -q, --quiet          no trace on standard output\n"
           "  -h, --help           show this help\n"
           "      --version        show the version\n"
           "\n"
           "Exit status: 0 converted, 1 nothing converted (\"Failed!\"), 2 form or usage\n"
           "error, 3 the conversion failed; with several INPUTs, the highest of theirs.\n";
}

// What the command says of a run, on the error stream, each line after `prefix` (an INPUT's
// name in a batch). The trace is flushed before each message, which it then precedes also when
// both go to the error stream.
class CommandMessages {
public:
    // `reporting`: a report file was asked for.
    CommandMessages(std::ostream& err, std::string prefix, bool reporting, Trace& trace)
        : err_(err), prefix_(std::move(prefix)), reporting_(reporting), trace_(trace) {}
    void error(const std::string& message) {
        trace_.flush();
        err_ << prefix_ << "Error: " << escape_controls(message) << '\n';
    }
    // The run's error, or its result with the summary; nothing when it was cancelled or wrote
    // nothing. The command tells the figures; the lists go only to a report.
    void present(const RunOutcome& outcome) {
        if (!outcome.failure.empty()) {
            error(outcome.failure);
            return;
        }
        if (!outcome.report) return;
        trace_.flush();
        err_ << prefix_ << result_message(outcome) << '\n'
             << prefix_ << escape_controls(report_summary(*outcome.report)) << '\n';
        const ResultCounts counts = result_counts(*outcome.report);
        if (counts.left_out + counts.noted > 0 && !reporting_) {
            err_ << prefix_ << "see --report FILE for the list\n";
        }
    }

private:
    std::ostream& err_;
    std::string prefix_;
    bool reporting_;
    Trace& trace_;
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
        case RunResult::cancelled:
            break;
    }
    return kExitConversionFailed;
}

// The layout's command word on the command line, its window value for the run.
std::string output_type_of(const std::string& type) {
    if (type.empty()) return "";
    if (const LayoutInfo* layout = layout_with_command_word(type)) return layout->window_value;
    throw UsageError{"--type must be " + layout_words(false) + ", not \"" + type + "\""};
}

// A maker's label for the run: the name as typed when it means no maker of the list, so that
// the run reports it as it reports any label without a converter.
std::string vendor_label_of(const std::string& name) {
    if (name.empty()) return "";
    if (equals_ignoring_ascii_case(name, "auto")) return "auto";
    if (const Maker* maker = maker_named(name)) return maker->label;
    throw UsageError{"unknown maker \"" + name + "\"; the makers are " + command_names_of_makers() +
                     " (or their labels, or auto)"};
}

void check_encoding(const Options& options, const std::string& name) {
    const std::string codeset = canonical_codeset(name);
    if (codeset.empty() || !can_decode(codeset)) {
        throw UsageError{"unknown text encoding \"" + name + "\""};
    }
    const Maker* maker = maker_labelled(options.maker);
    if (maker && maker->format != ExportFormat::comma_separated) {
        throw UsageError{"--encoding is for comma-separated exports; " + std::string(maker->label) +
                         " exports have a fixed encoding"};
    }
}

// --encoding ENC reads every export in ENC (but valid UTF-8); --encoding PATH=ENC reads the
// INPUT at PATH in ENC, whatever its bytes. Encodings have no "=" in their names; paths may.
// The encodings of single INPUTs, by their file's key.
std::map<std::string, std::string> encodings_of_inputs(Options& options) {
    std::map<std::string, std::string> of_input;
    options.settings.encoding.clear();
    for (const std::string& given : options.encodings) {
        const std::size_t equals = given.rfind('=');
        const std::string name = equals == std::string::npos ? given : given.substr(equals + 1);
        check_encoding(options, name);
        if (equals == std::string::npos) {
            if (!options.settings.encoding.empty()) {
                throw UsageError{
                    "--encoding is given twice for every export; give PATH=ENC for "
                    "one export"};
            }
            options.settings.encoding = name;
            continue;
        }
        const std::string path = given.substr(0, equals);
        const std::string key = file_key(path);
        const bool an_input =
            std::any_of(options.inputs.begin(), options.inputs.end(),
                        [&](const std::string& input) { return file_key(input) == key; });
        if (path.empty() || !an_input) {
            throw UsageError{"--encoding " + in_quotes(given) + " names no INPUT"};
        }
        // Under two names (a link), the last would win unseen.
        if (!of_input.emplace(key, name).second) {
            throw UsageError{"--encoding " + in_quotes(given) +
                             " names an export that another --encoding names already"};
        }
    }
    return of_input;
}

// The encoding given for this INPUT alone, or "".
std::string own_encoding(const Options& options, const std::string& input) {
    if (options.export_encodings.empty()) return {};
    const auto found = options.export_encodings.find(file_key(input));
    return found == options.export_encodings.end() ? std::string() : found->second;
}

// The INPUTs with each wildcard pattern replaced by the files it matches, where the program
// expands them (Windows).
std::vector<std::string> expanded_inputs(const std::vector<std::string>& inputs) {
    std::vector<std::string> expanded;
    for (const std::string& input : inputs) {
        const std::optional<std::vector<std::string>> files = files_matching(input);
        if (!files) {
            expanded.push_back(input);
            continue;
        }
        if (files->empty()) throw UsageError{"no file matches " + in_quotes(input)};
        expanded.insert(expanded.end(), files->begin(), files->end());
    }
    return expanded;
}

// The region --region names ("none" for none), or without it the system's, if phone numbers
// know it: a merge then finds the office's in its exports, and takes it only without one.
std::string home_region_of(const std::string& given) {
    if (equals_ignoring_ascii_case(given, "none")) return {};
    if (given.empty()) return system_home_region();
    if (const auto region = known_region(trim(given))) return *region;
    throw UsageError{"--region " + in_quotes(given) +
                     " is no region that phone numbers know: give two letters of ISO 3166 "
                     "(DE, US, JP, ...) or none"};
}

Options parse_and_check(const std::vector<std::string>& args) {
    Options options = parse_options(args);
    if (options.help || options.version) return options;
    options.inputs = expanded_inputs(options.inputs);
    if (options.inputs.empty()) throw UsageError{"missing INPUT"};
    options.settings.region = home_region_of(options.region);
    options.settings.find_region = options.region.empty();
    if (options.merge || options.inputs.size() > 1) {
        try {
            options.inputs = exports_of_inputs(options.inputs, options.repeated);
        } catch (const UnreadableFolder& unreadable) {
            throw UsageError{unreadable.folder + ": " + kUnreadableFolder};
        }
        if (options.inputs.empty()) throw UsageError{"no export in the folders given"};
    }
    // A name of standard input (/dev/stdin, /proc/self/fd/0) is read as "-" is: a pipe
    // there is no file to open twice.
    static const std::string kDash = "-";  // GCC 12 warns wrongly of assigning the literal
    for (std::string& input : options.inputs) {
        if (descriptor_named(input) == 0) input = kDash;
    }
    options.settings.layout = output_type_of(options.settings.layout);
    options.maker = vendor_label_of(options.maker);
    options.export_encodings = encodings_of_inputs(options);
    const auto standard_input = std::find(options.inputs.begin(), options.inputs.end(), "-");
    if (standard_input != options.inputs.end() && options.inputs.size() > 1) {
        throw UsageError{"standard input (-) can only be the one INPUT"};
    }
    if (options.merge) {
        if (trim(options.settings.output).empty()) throw UsageError{"--merge needs -o FILE"};
        for (const std::string* file : {&options.settings.output, &options.settings.report}) {
            if (!file->empty() && is_folder(*file)) {
                throw UsageError{"with --merge, --output and --report name files; \"" + *file +
                                 "\" is a folder"};
            }
        }
    } else if (options.inputs.size() > 1) {
        for (const std::string* folder : {&options.settings.output, &options.settings.report}) {
            if (!folder->empty() && !is_folder(*folder)) {
                throw UsageError{
                    "with several INPUTs, --output and --report name existing "
                    "folders; \"" +
                    *folder + "\" is none"};
            }
        }
    }
    return options;
}

// Copied from strings: GCC 12 warns wrongly of assigning these literals (-Wrestrict).
const std::string kDash = "-";
const std::string kStandardOutput = "standard output";

// "--vendor auto": the maker the file's format shows. A missing file is left to the run,
// which reports it first.
bool recognise_vendor(ExportInput& input, const RunSettings& settings, Trace& trace,
                      CommandMessages& messages) {
    std::error_code ignored;
    const std::string path(trim(input.path));
    if (!std::filesystem::is_regular_file(fs_path(path), ignored)) {
        input.maker.clear();
        return true;
    }
    // No maker's export: the run refuses it before it makes a converter.
    if (is_kovalt_import(path)) return true;
    const std::optional<std::string> maker = recognise_maker(path, settings.encoding);
    if (!maker) {
        messages.error("Cannot tell which maker exported this file; choose one with --vendor");
        return false;
    }
    trace.line("Recognised: ", *maker);
    input.maker = *maker;
    return true;
}

bool report_names_input_or_output(const ExportInput& typed, const RunSettings& typed_settings) {
    const ExportInput input = resolved(typed);
    const RunSettings settings = resolved(typed_settings, input.path);
    return !settings.report.empty() && (names_same_file(settings.report, input.path) ||
                                        names_same_file(settings.report, settings.output));
}

// The INPUT as the run takes it: its maker, its own encoding, and "-" read from standard input
// into a file of its own.
ExportInput export_of(const Options& options, const std::string& input) {
    ExportInput one{input, options.maker, own_encoding(options, input)};
    if (input == "-") {
        one.path = standard_input_as_file();
        one.name = kDash;
    }
    return one;
}

std::vector<ExportInput> exports_of(const Options& options) {
    std::vector<ExportInput> exports;
    exports.reserve(options.inputs.size());
    for (const std::string& input : options.inputs) exports.push_back(export_of(options, input));
    return exports;
}

// A file that a run of several INPUTs reads or writes, for the check that no two of them are
// one file.
struct FileOfRun {
    std::string path;
    const std::string* input;
    enum Role { export_file, output, report } role;
};

std::string described(const FileOfRun& file) {
    return std::string(file.role == FileOfRun::output ? "the output" : "the report") + " of " +
           in_quotes(*file.input);
}

// Several INPUTs of one name (in several folders, or one named twice) would be converted to
// one output, the later replacing the earlier; an INPUT that is another's output would be
// replaced before it is read. Either is refused before anything is read or written.
void refuse_shared_files(const Options& options) {
    std::vector<FileOfRun> files;
    const std::vector<ExportInput> exports = exports_of(options);
    const std::vector<RunSettings> each = settings_per_export(exports, options.settings);
    for (std::size_t i = 0; i < options.inputs.size(); ++i) {
        const std::string& input = options.inputs[i];
        const ExportInput one = resolved(exports[i]);
        const RunSettings settings = resolved(each[i], one.path);
        files.push_back({one.path, &input, FileOfRun::export_file});
        files.push_back({settings.output, &input, FileOfRun::output});
        if (!settings.report.empty()) files.push_back({settings.report, &input, FileOfRun::report});
    }
    std::map<std::string, const FileOfRun*> seen;
    for (const FileOfRun& file : files) {
        const auto [place, added] = seen.try_emplace(file_key(file.path), &file);
        if (added) continue;
        const FileOfRun& first = *place->second;
        if (first.role == FileOfRun::export_file && file.role == FileOfRun::export_file) continue;
        if (first.role == FileOfRun::export_file || file.role == FileOfRun::export_file) {
            const FileOfRun& written = first.role == FileOfRun::export_file ? file : first;
            const FileOfRun& read = first.role == FileOfRun::export_file ? first : file;
            throw UsageError{in_quotes(*read.input) + " is an INPUT and would also be written as " +
                             described(written) + "; convert it in a run of its own"};
        }
        throw UsageError{described(first) + " and " + described(file) + " would be one file, " +
                         in_quotes(file.path) +
                         "; convert such exports in separate runs, or one at a time with -o"};
    }
}

// The settings of the one INPUT: "-" written to standard output unless -o says otherwise, and
// an existing folder as --output or --report holding the files as with several INPUTs.
RunSettings settings_of_one_input(const Options& options) {
    const std::string& input = options.inputs.front();
    RunSettings given = options.settings;
    if (input == "-" && trim(given.output).empty()) given.output = kDash;
    // Named after the INPUT as given ("-"), not the file standard input is kept in.
    RunSettings settings = settings_per_export({ExportInput{input, ""}}, given).front();
    if (trim(settings.output) == "-") settings.output_name = kStandardOutput;
    return settings;
}

// An earlier import among several INPUTs (a "*.csv" that matched the outputs of the last
// run) is no export: it is left out of the run, with a line that says so.
void skip_earlier_imports(Options& options, std::ostream& err) {
    std::vector<std::string> exports;
    for (const std::string& input : options.inputs) {
        if (input != "-" && is_kovalt_import(input)) {
            err << escape_controls(input)
                << ": skipped: the file is already a Kovalt Teravane import\n";
            continue;
        }
        exports.push_back(input);
    }
    if (exports.empty()) throw UsageError{"every INPUT is a Kovalt Teravane import"};
    options.inputs = std::move(exports);
}

// The import and the report of a merge may be no INPUT, nor one file together.
void refuse_merge_files(const Options& options) {
    const std::string output(trim(options.settings.output));
    const std::string report(trim(options.settings.report));
    for (const std::string& input : options.inputs) {
        if (input == "-") continue;
        for (const std::string* file : {&output, &report}) {
            if (!file->empty() && *file != "-" && names_same_file(*file, input)) {
                throw UsageError{in_quotes(input) + " is an INPUT and would also be written as " +
                                 (file == &output ? "the import" : "the report") + " of the merge"};
            }
        }
    }
    if (!report.empty() && names_same_file(report, output)) {
        throw UsageError{"the import and the report of the merge would be one file, " +
                         in_quotes(output)};
    }
}

// --merge: every INPUT read, each with its own maker ("auto" recognises each), into one import.
int convert_merged(const Options& options, CommandMessages& messages, Trace& trace,
                   std::ostream& err) {
    RunSettings settings = options.settings;
    if (trim(settings.output) == "-") settings.output_name = kStandardOutput;
    std::vector<ExportInput> exports;
    for (const std::string& input : options.inputs) {
        ExportInput one = export_of(options, input);
        // A maker not recognised is said of the INPUT it is not recognised in.
        CommandMessages named(err, escape_controls(input) + ": ", false, trace);
        if (one.maker == "auto" && !recognise_vendor(one, settings, trace, named)) {
            return kExitUsage;
        }
        exports.push_back(std::move(one));
    }
    RunUi ui;
    const RunOutcome outcome = run(exports, settings, ui, trace, err);
    messages.present(outcome);
    trace.flush();
    return exit_status(outcome.result);
}

// Whether the export may be run: its maker recognised where asked, its report no file of its
// own run. Otherwise the UI has said why.
bool may_run(ExportInput& input, const RunSettings& settings, CommandMessages& messages,
             Trace& trace) {
    if (input.maker == "auto" && !recognise_vendor(input, settings, trace, messages)) {
        return false;
    }
    if (report_names_input_or_output(input, settings)) {
        messages.error(kReportMustDiffer);
        return false;
    }
    return true;
}

// Several INPUTs, one import each: every message of an INPUT's run begins with its name.
class CommandBatch : public BatchUi {
public:
    CommandBatch(const Options& options, std::ostream& err, Trace& trace)
        : options_(options), err_(err), trace_(trace) {}
    RunUi* export_ui(std::size_t index, ExportInput& input, RunSettings& settings) override {
        messages_.emplace(err_, escape_controls(options_.inputs[index]) + ": ",
                          !options_.settings.report.empty(), trace_);
        if (may_run(input, settings, *messages_, trace_)) return &ui_;
        status = std::max(status, kExitUsage);
        return nullptr;
    }
    void export_done(std::size_t, const RunOutcome& outcome) override {
        messages_->present(outcome);
    }
    int status = kExitSucceeded;

private:
    const Options& options_;
    std::ostream& err_;
    Trace& trace_;
    RunUi ui_;
    std::optional<CommandMessages> messages_;
};

// Each INPUT into an import of its own, then how many were converted.
int convert_each(const Options& options, Trace& trace, std::ostream& err) {
    CommandBatch batch(options, err, trace);
    const std::vector<std::optional<RunOutcome>> outcomes =
        run_batch(exports_of(options), options.settings, batch, trace, err);
    trace.flush();
    int status = batch.status;
    std::size_t converted = 0;
    std::size_t contacts = 0;
    for (const std::optional<RunOutcome>& outcome : outcomes) {
        if (!outcome) continue;
        const int one = exit_status(outcome->result);
        status = std::max(status, one);
        if (one == kExitSucceeded) ++converted;
        if (outcome->report) contacts += outcome->report->rows_written;
    }
    err << converted << " of " << options.inputs.size() << " exports converted, " << contacts
        << " contacts in all\n";
    return status;
}

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    try {
        options = parse_and_check(args);
        for (const RepeatedExport& repeat : options.repeated) {
            err << escape_controls(repeat.input) << ": the same export as "
                << escape_controls(repeat.same_as) << ", taken once\n";
        }
        if (options.inputs.size() > 1) skip_earlier_imports(options, err);
        if (options.merge) {
            refuse_merge_files(options);
        } else if (options.inputs.size() > 1) {
            refuse_shared_files(options);
        }
    } catch (const UsageError& error) {
        err << "ondrel-convert: " << escape_controls(error.what) << '\n'
            << "Try 'ondrel-convert --help' for more information.\n";
        return kExitUsage;
    }
    if (options.help) {
        write_usage(out);
        return kExitSucceeded;
    }
    if (options.version) {
        out << "ondrel-convert " << kVersionNumber << '\n'
            << kPhoneNumbersLine << '\n'
            << kLicenceLine << '\n';
        return kExitSucceeded;
    }
    std::ostream nowhere(nullptr);
    // With the import on standard output, the trace goes to the error stream.
    const bool import_on_output =
        trim(options.settings.output) == "-" ||
        (options.settings.output.empty() && options.inputs == std::vector<std::string>{"-"});
    Trace trace(options.quiet ? nowhere : (import_on_output ? err : out),
                options.quiet ? nullptr : &err);
    options.settings.encoding_hint = EncodingHint::option;
    options.settings.dry_run = options.dry_run;
    options.settings.merge = options.merge;
    options.settings.details_shown = false;
    const bool reporting = !options.settings.report.empty();
    if (options.inputs.size() > 1 && !options.merge) return convert_each(options, trace, err);
    CommandMessages messages(err, "", reporting, trace);
    try {
        if (options.merge) return convert_merged(options, messages, trace, err);
        ExportInput input = export_of(options, options.inputs.front());
        const RunSettings settings = settings_of_one_input(options);
        if (!may_run(input, settings, messages, trace)) return kExitUsage;
        RunUi ui;
        const RunOutcome outcome = run({input}, settings, ui, trace, err);
        messages.present(outcome);
        trace.flush();
        return exit_status(outcome.result);
    } catch (const ConversionError& error) {
        err << escape_controls(error.what()) << '\n';
        return kExitConversionFailed;
    }
}

}  // namespace ondrel
