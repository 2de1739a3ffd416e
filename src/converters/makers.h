// The makers the program converts from, in the order of the window's menu. To add a maker,
// write its converter file with its description and add one line here.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "ConvCanon.h"
#include "ConvFujiXrx.h"
#include "ConvKM.h"
#include "ConvLexmark.h"
#include "ConvSamsung.h"
#include "ConvSharp.h"
#include "ConvXerox.h"
#include "maker.h"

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

}  // namespace ondrel
