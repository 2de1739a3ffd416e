/*
 * Formats the pieces of conversion error messages.
 */
#include "conversion_error.h"

namespace ondrel {

std::string at_line(const std::string& file, std::size_t line, const std::string& what) {
    return file + ": line " + std::to_string(line) + ": " + what;
}

std::string in_quotes(std::string_view text) {
    // Quotes inside the text are left as they are.
    std::string result = "\"";
    result.append(text).append("\"");
    return result;
}

}  // namespace ondrel
