/*
 * Turns an export's bytes into decoded text and from there into comma-separated records.
 * ExportReading settles the codeset (fixed for windows1252 and utf8, otherwise left to
 * codeset_for_export), wraps the bytes in an ExportText, and keeps a Failure that turns any
 * DecodeError into a ConversionError. read_comma_separated builds a reading and traces when the
 * codeset chosen differs from the system's or the one given. It may trace the kept lines and
 * rewind, then parses the filtered lines inside run, so decoding failures reach the caller as
 * ConversionErrors.
 */
#include "reading/export_reading.h"

#include "errors/decode_error.h"
#include "reading/codesets.h"
#include "reading/csv_reader.h"
#include "reading/file_reading.h"
#include "reading/text.h"

namespace ondrel {
namespace {

// Only system_default reaches codeset_for_export, so a given name or a byte-order mark has no
// effect when windows1252 or utf8 is asked for.
std::string codeset_of(ByteSource& bytes, Encoding encoding, const TextEncoding& given) {
    if (encoding == Encoding::windows1252) return "CP1252";
    if (encoding == Encoding::utf8) return "UTF-8";
    return codeset_for_export(bytes, given, system_encoding_name());
}

// What a DecodeError in the text of `bytes` becomes: the line that holds the bad byte.
ConversionError decoding_failure(ByteSource& bytes, const std::string& path, Encoding encoding,
                                 const std::string& codeset, const std::string& region,
                                 const DecodeError& error) {
    // Lines are counted in decoded text only for a UTF-16 codeset; any other codeset passes an
    // empty string, so line_of_offset counts lines in the raw bytes.
    const std::string counted_in = codeset.starts_with("UTF-16") ? codeset : std::string();
    // A NUL is wrong in any encoding: none is worth suggesting for it.
    if (encoding != Encoding::system_default || error.is_nul_character()) {
        return failure_at_offset(bytes, path, error, counted_in);
    }
    // For the system default the failure carries a suggestion from encoding_to_suggest, which
    // tries UTF-8 before the detector for the given region.
    const std::size_t line = line_of_offset(bytes, error.offset, counted_in);
    return ConversionError::decoding_failure(path, line, error.what(),
                                             encoding_to_suggest(bytes, codeset, region));
}

// Reads the text through its own LineStream and leaves it consumed, so the caller must rewind it
// before parsing.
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

// Members initialize in declaration order, so codeset_ is set before text_ and the lambda copy it;
// the lambda copies path and codeset but holds bytes by reference, so the source must outlive the
// reading.
ExportReading::ExportReading(ByteSource& bytes, const std::string& path, Encoding encoding,
                             const TextEncoding& given, bool check_first)
    : codeset_(codeset_of(bytes, encoding, given)),
      text_(bytes, codeset_),
      failure_([&bytes, path, encoding, read_as = codeset_,
                region = given.region](const DecodeError& error) {
          return decoding_failure(bytes, path, encoding, read_as, region, error);
      }) {
    check_if(check_first);
}

ExportReading::ExportReading(ByteSource& bytes, const std::string& codeset, bool check_first,
                             Failure failure)
    : codeset_(codeset), text_(bytes, codeset), failure_(std::move(failure)) {
    check_if(check_first);
}

// Checking decodes the whole text once up front, so a decoding failure is reported before any
// record is parsed or traced.
void ExportReading::check_if(bool check_first) {
    if (!check_first) return;
    try {
        text_.check();
    } catch (const DecodeError& error) {
        throw failure_(error);
    }
}

RecordList read_comma_separated(ByteSource& bytes, const std::string& file_name,
                                bool (*keep_line)(std::string_view), const TextEncoding& encoding,
                                Trace& trace, RecordSink* sink) {
    // The check runs first only when the trace is not silent, so a decoding failure comes before
    // any traced line.
    ExportReading reading(bytes, file_name, Encoding::system_default, encoding, !trace.silent());
    // With no encoding given, the note appears only when the export was read in a codeset other
    // than the system's, such as valid non-ASCII UTF-8 on a system whose codeset is not UTF-8.
    if (encoding.name.empty() && reading.codeset() != system_encoding_name()) {
        trace.line("Read as ", reading.codeset(), " (the export is valid ", reading.codeset(),
                   "), not as the system's ", system_encoding_name());
    } else if (!encoding.name.empty() && !encoding.exact &&
               reading.codeset() != canonical_codeset(encoding.name)) {
        // A name given for every export can be overridden by a byte-order mark or by valid UTF-8;
        // an exact name never is, so it gets no note.
        trace.line("Read as ", reading.codeset(), " (the export is valid ", reading.codeset(),
                   "), not as ", encoding.name, " as given");
    }
    // The kept lines are traced first, from a reading of their own.
    if (keep_line && !trace.silent()) {
        trace_kept_lines(reading.text(), keep_line, trace);
        // The trace pass consumed the text, and without this rewind parsing would start at its
        // end.
        reading.text().rewind();
    }
    // Inside run, a ConversionError from parse_csv waits while the rest of the text is checked, so
    // a decoding failure later in the file replaces it.
    return reading.run([&](ExportText& text) {
        TextLineSource lines(text, keep_line);
        return parse_csv(lines, ',', file_name, trace, sink);
    });
}

}  // namespace ondrel
