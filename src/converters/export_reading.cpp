/*
 * Reads a comma-separated export into records: ExportReading chooses the codeset and decodes, and
 * the maker's line filter drops lines before the CSV parser sees them.
 */
#include "export_reading.h"

#include "csv_reader.h"
#include "decoding.h"
#include "file_reading.h"
#include "mapped_file.h"
#include "text.h"

namespace ondrel {
namespace {

void trace_kept_lines(TextSource& text, bool (*keep_line)(std::string_view), Trace& trace) {
    std::size_t kept = 0;
    LineStream lines(text);
    for (TextLine line; lines.next(line);) {
        if (!keep_line(line.text)) continue;
        trace.line("effective: ", line.text, line.end);
        ++kept;
    }
    trace.line(kept, "lines are saved in the temp file");
}

}  // namespace

RecordList read_comma_separated(const Maker& maker, const std::string& file_name,
                                const std::string& encoding, Trace& trace, RecordSink* sink) {
    const MappedFile file(file_name);
    ExportReading reading(file, file_name, Encoding::system_default, encoding, !trace.silent());
    // Shown only when no encoding was given and the export's bytes led to another codeset than the
    // system's.
    if (encoding.empty() && reading.codeset() != system_encoding_name()) {
        trace.line("Read as ", reading.codeset(), " (the export is valid ", reading.codeset(),
                   "), not as the system's ", system_encoding_name());
    }
    // The kept lines are traced first, from a reading of their own.
    if (maker.keep_line && !trace.silent()) {
        trace_kept_lines(reading.text(), maker.keep_line, trace);
        // The tracing pass has read to the end of the text; the parse must start again from the
        // top.
        reading.text().rewind();
    }
    return reading.run([&](ExportText& text) {
        TextLineSource lines(text, maker.keep_line);
        return parse_csv(lines, ',', file_name, trace, sink);
    });
}

}  // namespace ondrel
