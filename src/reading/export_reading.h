// How the readers get from an export's bytes to its text, and the comma-separated readers on
// to records. Kept lines are parsed as they are read, so reading never writes beside the
// export: an export on a read-only folder converts, and no file there is put at risk.
#pragma once

#include <functional>
#include <string>

#include "errors/conversion_error.h"
#include "errors/decode_error.h"
#include "reading/export_file.h"
#include "reading/file_reading.h"
#include "reading/text_stream.h"
#include "records/contact_record.h"
#include "records/trace.h"

namespace ondrel {

enum class Encoding { windows1252, utf8, system_default };

// The reading of an export's text (`bytes`, the file at `path`). A decoding failure is a
// ConversionError naming the file, the line and the byte offset, and for the system's default
// encoding an encoding to suggest; it comes before any other failure of the reading, and with
// `check_first` (for a reading that traces what it reads) before anything is read at all.
// `given` (when named) is read as codeset_for_export decides.
class ExportReading {
public:
    // What a DecodeError becomes, for a reader that counts its lines its own way.
    using Failure = std::function<ConversionError(const DecodeError&)>;

    ExportReading(ByteSource& bytes, const std::string& path, Encoding encoding,
                  const TextEncoding& given = {}, bool check_first = true);
    // The text in `codeset`, as ExportText reads it, failing with `failure`.
    ExportReading(ByteSource& bytes, const std::string& codeset, bool check_first, Failure failure);

    // The codeset the text is read in.
    const std::string& codeset() const { return codeset_; }
    ExportText& text() { return text_; }

    // Runs `read(text())`; its failures and those of the decoding come out as described above.
    template <typename Read>
    auto run(Read read) {
        try {
            try {
                return read(text_);
            } catch (const ConversionError&) {
                text_.check_rest();
                throw;
            }
        } catch (const DecodeError& error) {
            throw failure_(error);
        }
    }

private:
    void check_if(bool check_first);

    std::string codeset_;
    ExportText text_;
    Failure failure_;
};

// Decodes the export (in the codeset that codeset_for_export decides) and parses it
// comma-separated, the records going to `sink` as they are read, when given. With a line
// filter (`keep_line`), the kept lines are traced first, each as "effective: " with its line
// end, then "<n>lines are saved in the temp file": the words of the scratch copy that earlier
// versions wrote, which users' scripts look for.
RecordList read_comma_separated(ByteSource& bytes, const std::string& file_name,
                                bool (*keep_line)(std::string_view), const TextEncoding& encoding,
                                Trace& trace, RecordSink* sink = nullptr);

}  // namespace ondrel
