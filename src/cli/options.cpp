/*
 * Turns the command's arguments into Options. A table of known options ties each short and long
 * name to a function returning the Options field it sets: a string for an option with a value, a
 * bool for a flag. parse_options walks the arguments once through ArgumentReader and hands each
 * dashed argument to read_long_option or read_short_options. Either of those may take the
 * following argument as a value, which advances the same reader so that argument is never seen as
 * an INPUT.
 */
#include "cli/options.h"

#include <optional>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace ondrel {
namespace {

// Exactly one of value and flag is set. An option whose values is set also appends each value it
// is given to a list, while value keeps only the last one.
struct KnownOption {
    char short_name;  // 0 when there is none
    const char* long_name;
    std::string* (*value)(Options& options);  // nullptr for a flag
    bool* (*flag)(Options& options);
    // For an option that may be given again: each value, in order.
    std::vector<std::string>* (*values)(Options& options) = nullptr;
};

const KnownOption kOptions[] = {
    {'v', "vendor", [](Options& o) { return &o.maker; }, nullptr},
    {'t', "type", [](Options& o) { return &o.settings.layout; }, nullptr},
    {'n', "name", [](Options& o) { return &o.settings.book_name; }, nullptr},
    {'o', "output", [](Options& o) { return &o.settings.output; }, nullptr},
    {0, "report", [](Options& o) { return &o.settings.report; }, nullptr},
    {0, "encoding", [](Options& o) { return &o.settings.encoding; }, nullptr,
     [](Options& o) { return &o.encodings; }},
    {0, "region", [](Options& o) { return &o.region; }, nullptr},
    {0, "dry-run", nullptr, [](Options& o) { return &o.dry_run; }},
    {0, "merge", nullptr, [](Options& o) { return &o.merge; }},
    {'q', "quiet", nullptr, [](Options& o) { return &o.quiet; }},
    {'h', "help", nullptr, [](Options& o) { return &o.help; }},
    {0, "version", nullptr, [](Options& o) { return &o.version; }},
};

const KnownOption* short_option(char name) {
    for (const KnownOption& known : kOptions) {
        // The nonzero test keeps a NUL byte in an argument from matching an entry that has no
        // short name.
        if (known.short_name != 0 && known.short_name == name) return &known;
    }
    return nullptr;
}

// The long option a name or an unambiguous prefix of one names.
const KnownOption& long_option(std::string_view name) {
    std::vector<const KnownOption*> matches;
    for (const KnownOption& known : kOptions) {
        const std::string_view long_name = known.long_name;
        // An exact name returns at once, even when it is also a prefix of another long name.
        if (long_name == name) return known;
        if (!name.empty() && long_name.starts_with(name)) matches.push_back(&known);
    }
    // A prefix must match one name only. "--q" gives --quiet, while "--ver" matches --vendor and
    // --version and is refused as ambiguous. An empty name such as "--=x" matches nothing and is
    // unknown.
    if (matches.size() == 1) return *matches.front();
    if (matches.empty()) throw UsageError{"unknown option \"--" + std::string(name) + "\""};
    std::string candidates;
    for (const KnownOption* known : matches) {
        candidates += std::string(candidates.empty() ? "" : ", ") + "--" + known->long_name;
    }
    throw UsageError{"option \"--" + std::string(name) + "\" is ambiguous: " + candidates};
}

class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& args) : args_(args) {}
    bool done() const { return next_ >= args_.size(); }
    // Has no bounds check, so callers test done() first, as value_for does.
    const std::string& take() { return args_[next_++]; }
    // The value of `option`, from the next argument.
    const std::string& value_for(const std::string& option) {
        if (done()) throw UsageError{"option \"" + option + "\" needs a value"};
        return take();
    }

private:
    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
};

void read_long_option(const std::string& arg, ArgumentReader& reader, Options& options) {
    const std::size_t equals = arg.find('=');
    // With no '=', equals is npos and substr clamps to the end. For "--name=Bob", equals is 6, so
    // the name is substr(2, 4), "name".
    const KnownOption& known = long_option(std::string_view(arg).substr(2, equals - 2));
    // The full long name is shown in messages even when only a prefix was typed.
    const std::string shown = std::string("--") + known.long_name;
    if (!known.value) {
        if (equals != std::string::npos)
            throw UsageError{"option \"" + shown + "\" takes no value"};
        *known.flag(options) = true;
        return;
    }
    *known.value(options) =
        equals != std::string::npos ? arg.substr(equals + 1) : reader.value_for(shown);
    // For --encoding, the value field holds the last value given and the list holds every value in
    // order.
    if (known.values) known.values(options)->push_back(*known.value(options));
}

// "-qv canon", "-vcanon": flags, then perhaps one option whose value is the rest or the next
// argument.
void read_short_options(const std::string& arg, ArgumentReader& reader, Options& options) {
    for (std::size_t i = 1; i < arg.size(); ++i) {
        const KnownOption* known = short_option(arg[i]);
        if (!known) throw UsageError{"unknown option \"-" + std::string(1, arg[i]) + "\""};
        if (!known->value) {
            *known->flag(options) = true;
            continue;
        }
        const std::string shown = std::string("-") + known->short_name;
        *known->value(options) = i + 1 < arg.size() ? arg.substr(i + 1) : reader.value_for(shown);
        return;
    }
}

}  // namespace

Options parse_options(const std::vector<std::string>& args) {
    Options options;
    ArgumentReader reader(args);
    bool only_inputs = false;
    while (!reader.done()) {
        const std::string& arg = reader.take();
        // "-" alone counts as an INPUT. So does everything after "--", even text starting with a
        // dash.
        if (only_inputs || arg == "-" || !arg.starts_with('-')) {
            // A system help switch that does not start with a dash sets help instead of becoming
            // an INPUT, but only before "--".
            if (!only_inputs && is_system_help_switch(arg)) {
                options.help = true;
            } else {
                options.inputs.push_back(arg);
            }
        } else if (arg == "--") {
            only_inputs = true;
        } else if (arg.starts_with("--")) {
            read_long_option(arg, reader, options);
        } else {
            read_short_options(arg, reader, options);
        }
    }
    return options;
}

}  // namespace ondrel
