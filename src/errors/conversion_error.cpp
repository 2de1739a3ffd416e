/*
 * Builds each message once, at construction, into the description that what() returns, so in_file
 * and with_note build new errors rather than editing one. An error made from a complete
 * description has no line, and both methods return it unchanged. in_file carries the decoding flag
 * and suggested encoding over; with_note goes through the three-part constructor and so drops
 * them.
 */
#include "errors/conversion_error.h"

namespace ondrel {
namespace {

std::string describe(const std::string& file, std::size_t line, const std::string& reason) {
    std::string text;
    if (!file.empty()) text += file + ": ";
    return text + "line " + std::to_string(line) + ": " + reason;
}

}  // namespace

ConversionError::ConversionError(std::string description) : description_(std::move(description)) {}

ConversionError::ConversionError(std::size_t line, std::string reason)
    : ConversionError(std::string(), line, std::move(reason)) {}

ConversionError::ConversionError(std::string file, std::size_t line, std::string reason)
    : file_(std::move(file)),
      line_(line),
      reason_(std::move(reason)),
      description_(describe(file_, line_, reason_)) {}

ConversionError ConversionError::decoding_failure(std::string file, std::size_t line,
                                                  std::string reason, std::string other_encoding) {
    ConversionError error(std::move(file), line, std::move(reason));
    error.decoding_ = true;
    error.other_encoding_ = std::move(other_encoding);
    return error;
}

ConversionError ConversionError::in_file(const std::string& file) const {
    // An error that already names a file, or has no line to place in one, is already as complete
    // as it gets.
    if (!file_.empty() || line_ == 0) return *this;
    ConversionError named(file, line_, reason_);
    named.decoding_ = decoding_;
    named.other_encoding_ = other_encoding_;
    return named;
}

ConversionError ConversionError::with_note(const std::string& note) const {
    if (line_ == 0) return *this;
    return ConversionError(file_, line_, reason_ + note);
}

void export_too_large(std::size_t line) {
    throw ConversionError(line, "the export is too large to convert");
}

std::string in_quotes(std::string_view text) {
    std::string result = "\"";
    result.append(text).append("\"");
    return result;
}

}  // namespace ondrel
