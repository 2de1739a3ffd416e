// The contract between the conversion run and the makers' converters.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "converters/maker.h"
#include "reading/export_file.h"
#include "reading/file_reading.h"
#include "records/contact_record.h"
#include "records/left_out.h"
#include "records/rows.h"
#include "records/trace.h"

namespace ondrel {

// Reasons shared by several makers.
inline constexpr const char* kNoFaxOrEmail = "no fax number or e-mail address";
inline constexpr const char* kNoFax = "no fax number";

// What the run hands a converter for one reading: where the export is, how its text is
// encoded, and where the records go.
struct ReadingSetup {
    // The export, opened once for the whole run; nullptr: csv_to_dictlist opens its file_name.
    ExportFile* file = nullptr;
    // The text encoding asked for a comma-separated export; none for the system's default.
    TextEncoding text_encoding;
    // Where the readers send the records as they read them, a batch at a time; nullptr keeps
    // them all in the list that csv_to_dictlist returns.
    RecordSink* records = nullptr;
    // Whether reading traces what it reads: a second reading of an export does not.
    bool traced = true;
};

class Converter {
public:
    // Stores the label and traces "<label> converter created!".
    Converter(std::string vendor, Trace& trace);
    virtual ~Converter() = default;
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Reads the export at `file_name` into records, in file order (whatever the export's
    // format: the name is the design's), as `setup` says: the open file, the encoding, where
    // the records go a batch at a time, whether it traces.
    virtual RecordList csv_to_dictlist(const std::string& file_name,
                                       const ReadingSetup& setup = {}) = 0;
    // The rows of the normal layout, header first. With `out`, they are added to it over every
    // call, the header once, each contact passing its gate first (the mapping then returns no
    // rows of its own); without, each call gives its own.
    virtual Rows dict_to_normal(const RecordList& diclist_address, const std::string& addr_name,
                                RowsOut* out = nullptr) = 0;
    // The rows of the speed-dial layout, header first; `out` as for dict_to_normal.
    virtual Rows dict_to_speed(const RecordList& diclist_address, RowsOut* out = nullptr) = 0;

    // The records that the mappings' filters left out, in record order.
    const LeftOutList& left_out() const { return left_out_; }
    // Hands the list over, for a report that outlives the converter.
    LeftOutList take_left_out() { return std::move(left_out_); }
    // Only counts the records left out: for a run that nobody reads the list of.
    void count_left_out_only() { left_out_.count_only(); }

    const std::string vendor;

protected:
    void leave_out(const ContactRecord& record, std::string_view name, std::string_view reason);

    // The reader of every comma-separated maker: the export decoded (the setup's encoding,
    // else the system's) and parsed with the maker's line filter.
    RecordList read_comma_separated_export(const Maker& maker, const std::string& file_name,
                                           const ReadingSetup& setup);

    // Runs `read` on the export: the setup's open file, else the file at `file_name`.
    template <typename Read>
    static auto with_export(const ReadingSetup& setup, const std::string& file_name, Read read);

    // The filter of the makers whose normal rows need a fax number or an e-mail address: a
    // record with neither is left out under the name `name_column` holds, and false returned.
    bool has_fax_or_email(const ContactRecord& record, const Column& fax_column,
                          const Column& email_column, const Column& name_column);

    // The speed dials of the makers whose records need only a fax number: every record with
    // one gives a row named by the required `name_column` ("No Name" when blank), with the
    // optional `notes_column` and the number followed by the bar.
    Rows speed_dials_with_fax(const RecordList& records, RowsOut* out, const Column& fax_column,
                              const Column& name_column, const Column* notes_column = nullptr);

    // The trace of what is read: the trace, or nowhere on a second reading.
    Trace& reading_trace(const ReadingSetup& setup) { return setup.traced ? trace : quiet_trace_; }

    Trace& trace;

private:
    LeftOutList left_out_;
    std::ostream no_stream_{nullptr};
    Trace quiet_trace_{no_stream_};
};

template <typename Read>
auto Converter::with_export(const ReadingSetup& setup, const std::string& file_name, Read read) {
    if (setup.file) return read(*setup.file);
    ExportFile own(file_name);
    return read(own);
}

}  // namespace ondrel
