#include "reading/csv_reader.h"

#include "errors/conversion_error.h"
#include "reading/byte_scan.h"
#include "reading/file_reading.h"
#include "reading/text.h"

namespace ondrel {
namespace {

// Reads records line by line, holding no line but the one it is at: a line lasts until the
// next is fetched, and the fields are handed over before that.
class CsvParser {
public:
    CsvParser(LineSource& lines, char delimiter, const std::string& file_name)
        : lines_(lines), delimiter_(delimiter), file_name_(file_name) {
        fetch();
    }

    bool at_end() const { return !has_line_; }
    bool line_is_empty() const { return line_.text.empty(); }
    void skip_line() { fetch(); }
    std::size_t line_number() const { return line_.number; }

    // Hands each field of the record that starts at the current line to `on_field`, and goes
    // on to the line after it.
    template <typename OnField>
    void read_record(OnField on_field) {
        refuse_nul(line_.text, file_name_, line_.number);
        std::size_t pos = 0;
        while (true) {
            const bool quoted = pos < line_.text.size() && line_.text[pos] == '"';
            if (quoted) {
                quoted_.clear();
                read_quoted(pos, quoted_);
            }
            // Up to the delimiter; after a closing quote, these characters join the value.
            const std::string_view text = line_.text;
            const std::size_t stop = find_byte(text, delimiter_, pos);
            const std::size_t end = stop == std::string_view::npos ? text.size() : stop;
            std::string_view field = text.substr(pos, end - pos);
            if (quoted) field = quoted_.append(field);
            pos = end;
            on_field(field);
            if (pos >= text.size()) break;
            ++pos;
        }
        fetch();
    }

private:
    bool fetch() { return has_line_ = lines_.next(line_); }

    // Reads a quoted value that starts at `pos` of the current line, perhaps over further
    // lines; leaves the line at the one on which it closed, with `pos` just after the quote.
    void read_quoted(std::size_t& pos, std::string& field) {
        const std::size_t start_line = line_.number;
        ++pos;
        while (true) {
            const std::size_t quote = line_.text.find('"', pos);
            if (quote == std::string_view::npos) {
                field.append(line_.text.substr(pos));
                const std::size_t previous = line_.number;
                if (!fetch()) {
                    throw ConversionError(file_name_, start_line, "a quoted value is never closed");
                }
                field += '\n';
                // A line filter dropped a line inside the value: what remains would close the
                // quote elsewhere and run records together.
                if (line_.number != previous + 1) {
                    throw ConversionError(file_name_, start_line,
                                          "a quoted value runs over line " +
                                              std::to_string(previous + 1) +
                                              ", which the maker's line filter drops");
                }
                refuse_nul(line_.text, file_name_, line_.number);
                pos = 0;
                continue;
            }
            field.append(line_.text.substr(pos, quote - pos));
            pos = quote + 1;
            if (pos < line_.text.size() && line_.text[pos] == '"') {
                field += '"';
                ++pos;
                continue;
            }
            return;
        }
    }

    LineSource& lines_;
    char delimiter_;
    const std::string& file_name_;
    SourceLine line_{};
    bool has_line_ = false;
    std::string quoted_;
};

}  // namespace

bool TextLineSource::next(SourceLine& line) {
    for (TextLine text_line; lines_.next(text_line);) {
        ++number_;
        if (keep_line_ && !keep_line_(text_line.text)) continue;
        line = {text_line.text, number_};
        return true;
    }
    return false;
}

void for_each_header_field(std::string_view line, char delimiter,
                           const std::function<void(std::string_view)>& on_field) {
    WholeText text(line);
    TextLineSource lines(text);
    const std::string no_file;
    CsvParser parser(lines, delimiter, no_file);
    if (parser.at_end() || parser.line_is_empty()) return;
    parser.read_record(on_field);
}

std::vector<std::string> read_csv_fields(std::string_view line, char delimiter) {
    std::vector<std::string> fields;
    for_each_header_field(line, delimiter,
                          [&](std::string_view field) { fields.emplace_back(field); });
    return fields;
}

RecordList parse_csv(std::string_view text, char delimiter, const std::string& file_name,
                     Trace& trace) {
    WholeText whole(text);
    TextLineSource lines(whole);
    return parse_csv(lines, delimiter, file_name, trace);
}

RecordList parse_csv(LineSource& lines, char delimiter, const std::string& file_name, Trace& trace,
                     RecordSink* sink) {
    RecordList records;
    records.spill_into(sink);
    CsvParser parser(lines, delimiter, file_name);
    if (parser.at_end()) return records;
    auto header = std::make_shared<FieldNames>();
    header->set_line(parser.line_number());
    if (parser.line_is_empty()) {
        parser.skip_line();
    } else {
        parser.read_record([&](std::string_view field) { header->add(field); });
    }
    const std::shared_ptr<const FieldNames> names = std::move(header);
    while (!parser.at_end()) {
        if (parser.line_is_empty()) {
            parser.skip_line();
            continue;
        }
        records.start_record(names, parser.line_number());
        parser.read_record([&](std::string_view field) { records.add_value(field); });
        trace.line(records.back());
    }
    return records;
}

}  // namespace ondrel
