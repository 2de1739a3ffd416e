#include "csv_reader.h"

#include "conversion_error.h"
#include "file_reading.h"
#include "text.h"

namespace ondrel {
namespace {

class CsvParser {
public:
    CsvParser(LineSource& lines, char delimiter, const std::string& file_name)
        : lines_(lines),
          delimiter_(delimiter),
          file_name_(file_name),
          lines_stay_(lines.lines_stay()) {
        fetch_next();
    }

    bool at_end() const { return !has_next_; }
    bool next_line_is_empty() const { return next_.text.empty(); }
    void skip_line() { fetch_next(); }
    std::size_t next_line_number() const { return next_.number; }

    // Hands each field of the record that starts at the next line to `on_field`.
    template <typename OnField>
    void read_record(OnField on_field) {
        SourceLine line = take_line();
        std::size_t pos = 0;
        while (true) {
            const bool quoted = pos < line.text.size() && line.text[pos] == '"';
            if (quoted) {
                quoted_.clear();
                read_quoted(line, pos, quoted_);
            }
            // Up to the delimiter; after a closing quote, these characters join the value.
            const std::size_t stop = line.text.find(delimiter_, pos);
            const std::size_t end = stop == std::string_view::npos ? line.text.size() : stop;
            std::string_view field = line.text.substr(pos, end - pos);
            if (quoted) field = quoted_.append(field);
            pos = end;
            on_field(field);
            if (pos >= line.text.size()) return;
            ++pos;
        }
    }

    std::vector<std::string> read_fields() {
        std::vector<std::string> fields;
        read_record([&](std::string_view field) { fields.emplace_back(field); });
        return fields;
    }

private:
    // The line ahead is kept in a buffer of its own, unless the source's lines stay: they may
    // last one call only.
    void fetch_next() {
        SourceLine line;
        has_next_ = lines_.next(line);
        if (!has_next_ || lines_stay_) {
            next_ = line;
            return;
        }
        next_text_.assign(line.text);
        next_ = {next_text_, line.number};
    }

    // The line ahead, which lasts until the next call.
    SourceLine take_line() {
        if (!lines_stay_) std::swap(line_text_, next_text_);
        const SourceLine line{lines_stay_ ? next_.text : line_text_, next_.number};
        fetch_next();
        refuse_nul(line.text, file_name_, line.number);
        return line;
    }

    // Reads a quoted value that starts at `pos` of `line`, perhaps over further lines; leaves
    // `line` at the line on which it closed, with `pos` just after the closing quote.
    void read_quoted(SourceLine& line, std::size_t& pos, std::string& field) {
        const std::size_t start_line = line.number;
        ++pos;
        while (true) {
            const std::size_t quote = line.text.find('"', pos);
            if (quote == std::string_view::npos) {
                field.append(line.text.substr(pos));
                if (at_end()) {
                    throw ConversionError(file_name_, start_line, "a quoted value is never closed");
                }
                field += '\n';
                const std::size_t previous = line.number;
                line = take_line();
                // A line filter dropped a line inside the value: what remains would close the
                // quote elsewhere and run records together.
                if (line.number != previous + 1) {
                    throw ConversionError(file_name_, start_line,
                                          "a quoted value runs over line " +
                                              std::to_string(previous + 1) +
                                              ", which the maker's line filter drops");
                }
                pos = 0;
                continue;
            }
            field.append(line.text.substr(pos, quote - pos));
            pos = quote + 1;
            if (pos < line.text.size() && line.text[pos] == '"') {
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
    SourceLine next_{};
    bool has_next_ = false;
    bool lines_stay_;
    std::string next_text_;
    std::string line_text_;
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

std::vector<std::string> read_csv_header(std::string_view line, char delimiter) {
    WholeText text(line);
    TextLineSource lines(text);
    const std::string no_file;
    CsvParser parser(lines, delimiter, no_file);
    if (parser.at_end() || parser.next_line_is_empty()) return {};
    return parser.read_fields();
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
    header->set_line(parser.next_line_number());
    if (parser.next_line_is_empty()) {
        parser.skip_line();
    } else {
        parser.read_record([&](std::string_view field) { header->add(field); });
    }
    const std::shared_ptr<const FieldNames> names = std::move(header);
    while (!parser.at_end()) {
        if (parser.next_line_is_empty()) {
            parser.skip_line();
            continue;
        }
        records.start_record(names, parser.next_line_number());
        parser.read_record([&](std::string_view field) { records.add_value(field); });
        trace.line(records.back());
    }
    return records;
}

}  // namespace ondrel
