// The makers the program converts from, in the order of the window's menu: the one list of
// them that the menu, the command, the recogniser, the tests and the scripts read.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "converters/ConvCanon.h"
#include "converters/ConvFujiXrx.h"
#include "converters/ConvKM.h"
#include "converters/ConvLexmark.h"
#include "converters/ConvSamsung.h"
#include "converters/ConvSharp.h"
#include "converters/ConvXerox.h"
#include "converters/maker.h"

namespace ondrel {

inline constexpr std::array kMakers = {
    &kCanonMaker, &kKMMaker,        &kLexmarkMaker, &kSamsungMaker,
    &kXeroxMaker, &kFujiXeroxMaker, &kSharpMaker,
};

// The maker with exactly this label.
const Maker* maker_labelled(std::string_view label);

// The maker a name typed on the command line means: its label in any case, or one of its
// command names.
const Maker* maker_named(std::string_view name);

// A new converter of the maker, for one conversion.
std::unique_ptr<Converter> make_converter(const Maker& maker, Trace& trace);

}  // namespace ondrel
