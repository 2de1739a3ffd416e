// Where the tests keep each maker's sample export and its expected imports.
#pragma once

#include <string>

#include "converters/maker.h"

namespace ondrel::testing {

// The folder of tests/fixtures for the maker: its first command name ("fujixerox").
inline std::string fixture_folder(const Maker& maker) {
    return maker.command_names[0];
}

}  // namespace ondrel::testing
