#include "converter.h"

namespace ondrel {

Converter::Converter(std::string vendor_label, Trace& trace_out)
    : vendor(std::move(vendor_label)), trace(trace_out) {
    trace.line(vendor, " converter created!");
}

RecordList Converter::csv_to_dictlist(const std::string&) {
    return {};
}

Rows Converter::dict_to_normal(const RecordList&, const std::string&) {
    return {};
}

Rows Converter::dict_to_speed(const RecordList&) {
    return {};
}

void Converter::leave_out(const ContactRecord& record, std::string_view name, std::string reason) {
    left_out_.push_back({record.line(), std::string(name), std::move(reason)});
}

}  // namespace ondrel
