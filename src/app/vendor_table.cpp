/*
 * Builds the converter of the maker whose label matches `vendor`, or nothing when there is no such
 * maker or it has no create function.
 */
#include "vendor_table.h"

namespace ondrel {

std::unique_ptr<Converter> make_converter(const std::string& vendor, Trace& trace) {
    const Maker* maker = maker_labelled(vendor);
    return maker && maker->create ? maker->create(*maker, trace) : nullptr;
}

}  // namespace ondrel
