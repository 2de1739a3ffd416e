#include "run/export_into_rows.h"

#include <optional>

#include "converters/layouts.h"
#include "converters/recognise.h"
#include "errors/conversion_error.h"
#include "reading/codesets.h"
#include "reading/encoding_detection.h"
#include "reading/export_file.h"
#include "reading/text.h"

namespace ondrel {
namespace {

// The rows of the records, added to the rows the converter sends them to.
void make_rows(Converter& converter, const RecordList& records, RowsOut& rows,
               const LayoutInfo* layout, const ExportOfRun& form, Trace& trace) {
    if (!layout) {
        trace.line("Error!!");
        return;
    }
    // "local" in any case names the printer's local book.
    const bool local = equals_ignoring_ascii_case(form.settings.book_name, "local");
    layout->make_rows(converter, records, local ? "Local" : form.settings.book_name, &rows);
}

// The columns that tell a maker's export, for a message: those naming the contact and
// holding its numbers and addresses, then "..." for the rest.
std::string telling_columns(const Maker& maker, Layout layout) {
    std::string listed;
    bool more = false;
    for (const Column& column : maker.columns) {
        if (!column.read_for(layout)) continue;
        if (!column.names_contact() && !column.holds_address()) {
            more = true;
            continue;
        }
        listed += (listed.empty() ? "" : ", ") + std::string(column.name);
    }
    return more ? listed + ", ..." : listed;
}

// "; it looks like a Sharp export" when the export looks like another maker's than the chosen
// one's, else "".
std::string other_maker_note(const Maker& maker, const ExportFile& file, const ExportOfRun& form) {
    const std::optional<std::string> other = recognise_export(file, form.settings.encoding);
    if (!other || *other == maker.label) return {};
    return "; it looks like a " + *other + " export";
}

// Whether any record of the batch holds a column of the maker's that the layout reads.
bool holds_a_column(const Maker& maker, const RecordList& records, Layout layout) {
    for (const auto& names : records.name_sets()) {
        for (const Column& column : maker.columns) {
            if (column.read_for(layout) && names->index_of(column.name)) return true;
        }
    }
    return false;
}

// An export of another maker (or one without a header) reads into records of which the
// chosen maker uses nothing: that is a mistake to report, not an empty success. `line` is that
// of the first record's names.
[[noreturn]] void refuse_export_that_does_not_fit(const Maker& maker, std::size_t line,
                                                  Layout layout, const ExportFile& file,
                                                  const ExportOfRun& form) {
    const bool keys = maker.format == ExportFormat::canon_keys;
    std::string reason = std::string(keys ? "the records have none of the keys of a "
                                          : "the header has none of the columns of a ") +
                         maker.label + " export (" + telling_columns(maker, layout) + ")";
    throw ConversionError(form.input.path, line, reason + other_maker_note(maker, file, form));
}

// The encoding the export is read in: the one given for it alone, else the one for all.
TextEncoding encoding_of(const ExportOfRun& form) {
    if (!form.input.encoding.empty()) return {form.input.encoding, true, form.settings.region};
    return {form.settings.encoding, false, form.settings.region};
}

// In a merge or a batch, the encoding that a comma-separated export that is not valid in its
// own is found to be in, when the detector is sure of it.
std::optional<FoundEncoding> encoding_found_for(ExportFile& file, const Maker& maker,
                                                const ExportOfRun& form) {
    if (!form.find_encoding || maker.format != ExportFormat::comma_separated) return std::nullopt;
    const TextEncoding given = encoding_of(form);
    if (given.exact) return std::nullopt;
    // Valid UTF-8 stays UTF-8; an export that its own single-byte encoding reads into symbols
    // and controls ("£ukasz") may be in another.
    const std::string own = codeset_for_export(file, given, system_encoding_name());
    const bool escapes = holds_iso2022_escape(file);
    if (!escapes && (own == "UTF-8" ? decodes_in(file, own) : reads_as_text(file, own))) {
        return std::nullopt;
    }
    std::optional<FoundEncoding> found = found_encoding(file, form.settings.region);
    if (!found || !found->sure || found->codeset == own) {
        // Its escapes would go into the import as they are.
        if (escapes && decodes_in(file, own)) {
            throw ConversionError::decoding_failure(
                form.input.path, 1,
                "the export holds the escapes of ISO-2022-JP text, which would go into the "
                "import as they are",
                "iso-2022-jp");
        }
        return std::nullopt;
    }
    return found;
}

// Takes the records as the reader hands them over, a batch at a time: notes what the checks
// after reading need and, when asked to, maps them at once, so that neither the records nor
// the rows of a large export are ever held whole. A mapping failure waits until the reading
// and its checks are through, which would fail first on an export held whole.
class RecordBatches : public RecordSink {
public:
    RecordBatches(const Maker& maker, Converter& converter, RowsOut& rows, const LayoutInfo* layout,
                  const ExportFile& file, const ExportOfRun& form, Trace& trace, RunUi& ui,
                  std::size_t export_index)
        : maker_(maker),
          converter_(converter),
          rows_(rows),
          layout_(layout),
          file_(file),
          form_(form),
          trace_(trace),
          ui_(ui),
          export_index_(export_index) {}

    void map_while_reading(bool on) { mapping_ = on && layout_; }

    void take_records(const RecordList& records) override {
        note(records);
        mapped_any_ = mapped_any_ || mapping_;
        ui_.keep_responsive();
        ui_.show_progress(export_index_, shown_name(form_.input), records.records_read(),
                          file_.share_read());
        if (ui_.cancel_requested()) throw RunCancelled{};
        if (!mapping_ || failure_) return;
        try {
            map(records);
        } catch (const ConversionError& error) {
            failure_ = error;
        }
    }

    // What a reading that mapped nothing still makes: for an export of no records, read with
    // the mapping off, the layout's header (the import of no contacts that "Failed!" tells of),
    // and without a layout, its trace.
    void map_if_unmapped(const RecordList& records) {
        if (!mapped_any_) map(records);
    }

    // The checks of an export that holds records, in their order on an export held whole.
    void check_after_reading() const {
        if (layout_ && !fits_) {
            refuse_export_that_does_not_fit(maker_, first_names_line_.value_or(1), layout_->layout,
                                            file_, form_);
        }
        if (failure_) throw *failure_;
    }

private:
    // What the checks after reading need of the batch.
    void note(const RecordList& records) {
        if (!first_names_line_ && !records.name_sets().empty()) {
            first_names_line_ = records.name_sets().front()->line();
        }
        if (layout_ && !fits_) fits_ = holds_a_column(maker_, records, layout_->layout);
    }

    void map(const RecordList& records) {
        make_rows(converter_, records, rows_, layout_, form_, trace_);
    }

    const Maker& maker_;
    Converter& converter_;
    RowsOut& rows_;
    const LayoutInfo* layout_;
    const ExportFile& file_;
    const ExportOfRun& form_;
    Trace& trace_;
    RunUi& ui_;
    std::size_t export_index_;
    bool mapping_ = false;
    bool mapped_any_ = false;
    bool fits_ = false;
    std::optional<std::size_t> first_names_line_;
    std::optional<ConversionError> failure_;
};

// Reads the export with the chosen maker's reader. Another maker's export often fails there
// already (a byte its encoding lacks, a line its format forbids) or gives no record: the
// failure then says whose export it looks like.
RecordList read_export(const Maker& maker, Converter& converter, const ReadingSetup& setup,
                       const ExportFile& file, const ExportOfRun& form) {
    RecordList records;
    try {
        records = converter.csv_to_dictlist(form.input.path, setup);
    } catch (const ConversionError& error) {
        if (!error.has_line()) throw;
        const std::string note = other_maker_note(maker, file, form);
        if (note.empty()) throw;
        throw error.with_note(note);
    }
    if (records.records_read() == 0) {
        const std::string note = other_maker_note(maker, file, form);
        if (!note.empty()) {
            throw ConversionError(
                form.input.path, 1,
                "no contacts of a " + std::string(maker.label) + " export were found" + note);
        }
    }
    return records;
}

}  // namespace

ExportRead read_into(RowsOut& rows, const Maker& maker, Converter& converter,
                     const ExportOfRun& form, Trace& trace, RunUi& ui, std::size_t export_index) {
    ExportFile file(form.input.path);
    const LayoutInfo* layout = layout_with_window_value(form.settings.layout);
    RecordBatches batches(maker, converter, rows, layout, file, form, trace, ui, export_index);
    ReadingSetup setup{&file, encoding_of(form), &batches, true};
    std::string read_as;
    if (const std::optional<FoundEncoding> found = encoding_found_for(file, maker, form)) {
        setup.text_encoding = {found->name, true};
        read_as = found->name;
        trace.line(shown_name(form.input), " read as ", read_as);
    }
    const bool read_twice = !trace.silent();
    batches.map_while_reading(!read_twice);

    // The reader keeps its last batch: it goes to the batches as every other.
    RecordList records = read_export(maker, converter, setup, file, form);
    records.hand_over_rest();
    const std::size_t records_read = records.records_read();
    if (records_read == 0) {
        trace.line("ERRRRRRRRORRRRRR1");
        batches.map_if_unmapped(records);
        return {0, converter.take_left_out(), read_as};
    }
    batches.check_after_reading();
    if (read_twice && layout) {
        ReadingSetup untraced = setup;
        untraced.traced = false;
        batches.map_while_reading(true);
        // Not held beside the second reading's: moved out, so that its buffers go (an
        // assignment of an empty list would keep their room).
        { const RecordList released = std::move(records); }
        records = converter.csv_to_dictlist(form.input.path, untraced);
        records.hand_over_rest();
        batches.check_after_reading();
    }
    batches.map_if_unmapped(records);
    return {records_read, converter.take_left_out(), read_as};
}

}  // namespace ondrel
