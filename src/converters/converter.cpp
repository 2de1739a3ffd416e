/*
 * Shared code of every maker's converter: the comma-separated reading path, the left-out list, the
 * fax-or-e-mail filter and the fax-only speed dials. Reading runs on the setup's open file or on
 * one opened here, and traces quietly on a second reading. Filters call leave_out, which collects
 * records in the order the mappings reach them.
 */
#include "converters/converter.h"

#include "converters/layouts.h"
#include "reading/export_reading.h"

namespace ondrel {

Converter::Converter(std::string vendor_label, Trace& trace_out)
    : vendor(std::move(vendor_label)), trace(trace_out) {
    trace.line(vendor, " converter created!");
}

RecordList Converter::read_comma_separated_export(const Maker& maker, const std::string& file_name,
                                                  const ReadingSetup& setup) {
    // The lambda runs on the setup's open file, or on an ExportFile opened from file_name for the
    // length of the call.
    return with_export(setup, file_name, [&](ExportFile& file) {
        // maker.keep_line is nullptr for makers without a line filter.
        return read_comma_separated(file, file_name, maker.keep_line, setup.text_encoding,
                                    reading_trace(setup), setup.records);
    });
}

bool Converter::has_fax_or_email(const ContactRecord& record, const Column& fax_column,
                                 const Column& email_column, const Column& name_column) {
    // Either one is enough to keep the record.
    if (record.filled(fax_column) || record.filled(email_column)) return true;
    // Records a missing name as empty.
    leave_out(record, record.value_or_empty(name_column), kNoFaxOrEmail);
    return false;
}

void Converter::leave_out(const ContactRecord& record, std::string_view name,
                          std::string_view reason) {
    // Room for the case that the filter leaves out every record.
    if (left_out_.empty()) left_out_.reserve(record.list().size(), record.list().value_bytes());
    left_out_.add(record.line(), name, reason);
}

Rows Converter::speed_dials_with_fax(const RecordList& records, RowsOut* out,
                                     const Column& fax_column, const Column& name_column,
                                     const Column* notes_column) {
    SpeedRows rows(records, out);
    for (const ContactRecord& record : records) {
        // Records without a fax number are left out under their name as read.
        const auto fax = record.filled(fax_column);
        if (!fax) {
            leave_out(record, record.value_or_empty(name_column), kNoFax);
            continue;
        }
        const std::string entries = with_bar(*fax);
        const std::string_view notes =
            notes_column ? record.value_or_empty(*notes_column) : std::string_view();
        // name_column is read with required, so a record lacking that column fails the conversion,
        // while a blank name gets the no-name placeholder.
        rows.add(record, {name_or_no_name(record.required(name_column)), notes, entries});
    }
    return rows.take();
}

}  // namespace ondrel
