// The description of the conversion failure that an action ends in.
#pragma once

#include <functional>
#include <string>

#include "errors/conversion_error.h"

namespace ondrel::testing {

// "no error" when the action ends without one.
inline std::string failure_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const ConversionError& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace ondrel::testing
