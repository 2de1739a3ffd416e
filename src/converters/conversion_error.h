// The one way a conversion ends on something unexpected: a description a user can act on,
// naming the file, the line or record and what is wrong.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ondrel {

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "<file>: line <n>: <what>"
std::string at_line(const std::string& file, std::size_t line, const std::string& what);

// The text in double quotes, for messages.
std::string in_quotes(std::string_view text);

}  // namespace ondrel
