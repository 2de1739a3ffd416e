// The vendor labels of the menu and the converter each one selects.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "converter.h"

namespace ondrel {

inline constexpr std::array<const char*, 7> kVendorLabels = {
    "Canon", "KM", "Lexmark", "Samsung (XOA)", "Xerox", "Fuji Xerox", "Sharp"};

// The converter for an exactly matching label, or nullptr when the label has none.
std::unique_ptr<Converter> make_converter(const std::string& vendor, Trace& trace);

}  // namespace ondrel
