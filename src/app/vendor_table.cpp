#include "vendor_table.h"

#include <functional>
#include <map>

#include "ConvCanon.h"
#include "ConvFujiXrx.h"
#include "ConvKM.h"
#include "ConvLexmark.h"
#include "ConvSamsung.h"
#include "ConvSharp.h"
#include "ConvXerox.h"

namespace ondrel {
namespace {

template <typename T>
std::unique_ptr<Converter> create(const std::string& vendor, Trace& trace) {
    return std::make_unique<T>(vendor, trace);
}

using Factory = std::unique_ptr<Converter> (*)(const std::string&, Trace&);

const std::map<std::string, Factory>& vendor_table() {
    static const std::map<std::string, Factory> table = {
        {"Canon", create<CanonConverter>},     {"KM", create<KMConverter>},
        {"Lexmark", create<LexmarkConverter>}, {"Samsung (XOA)", create<SamConverter>},
        {"Xerox", create<XeroxConverter>},     {"Fuji Xerox", create<FjXrxConverter>},
        {"Sharp", create<SharpConverter>},
    };
    return table;
}

}  // namespace

std::unique_ptr<Converter> make_converter(const std::string& vendor, Trace& trace) {
    const auto found = vendor_table().find(vendor);
    return found == vendor_table().end() ? nullptr : found->second(vendor, trace);
}

}  // namespace ondrel
