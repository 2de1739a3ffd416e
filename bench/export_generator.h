// Realistic address-book exports of every maker, for the benchmark: non-ASCII names,
// companies with commas, and a share of contacts that the makers' filters leave out.
#pragma once

#include <cstddef>
#include <string>

namespace ondrel::bench {

// The export bytes of `count` contacts of the maker with this vendor label.
std::string make_export(const std::string& vendor, std::size_t count);

}  // namespace ondrel::bench
