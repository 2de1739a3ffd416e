// Realistic address-book exports of every maker, for the benchmark: non-ASCII names,
// companies with commas, and a share of contacts that the makers' filters leave out.
#pragma once

#include <cstddef>
#include <string>

namespace ondrel::bench {

// Who the contacts are. By default each has a name of its own and a number written one way;
// an office's share names among 800 (`shared_percent` of them), repeat department numbers and
// write numbers in many ways, each export its own.
struct People {
    bool office = false;
    unsigned shared_percent = 30;
};

// The export bytes of `count` contacts of the maker with this vendor label, from the contact
// numbered `first` on: exports of overlapping ranges share contacts, as a fleet's do.
std::string make_export(const std::string& vendor, std::size_t count, std::size_t first = 0,
                        const People& people = {});

// An export of about `bytes` of a shape that once cost far more than its size: "canon-keys"
// (one Canon record of many distinct keys), "cr-rows" (a Xerox header, then one-letter rows
// with CR line ends), "short-rows" (rows of one letter and CR LF that the filter leaves out),
// "empty-header" (a header of empty names), "xerox-line" and "km-line" (one record of that
// size), "bad-byte-end" (a realistic Xerox export with a bad byte at its end), "cr-only-latin"
// (ISO-8859-15 rows with CR line ends, read with --encoding iso-8859-15). Throws for another
// name.
std::string make_shape(const std::string& shape, std::size_t bytes);

// The maker whose converter reads the shape.
std::string shape_vendor(const std::string& shape);

}  // namespace ondrel::bench
