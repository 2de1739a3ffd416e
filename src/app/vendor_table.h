// The vendor labels of the menu and the converter each one selects, from the list of makers.
#pragma once

#include <memory>
#include <string>

#include "converter.h"
#include "makers.h"

namespace ondrel {

// The converter for an exactly matching label, or nullptr when the label has none.
std::unique_ptr<Converter> make_converter(const std::string& vendor, Trace& trace);

}  // namespace ondrel
