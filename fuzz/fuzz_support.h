// Shared by the fuzz targets: the input as an export file on a memory file system, and a
// trace that goes nowhere.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>

#include "errors/conversion_error.h"
#include "reading/text_stream.h"
#include "records/trace.h"

namespace ondrel::fuzz {

inline const std::string& export_path() {
    static const std::string path = "/dev/shm/ondrel-fuzz-" + std::to_string(::getpid());
    return path;
}

inline const std::string& write_export(const uint8_t* data, std::size_t size) {
    std::ofstream(export_path(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return export_path();
}

inline Trace& null_trace() {
    static std::ostream nowhere(nullptr);
    static Trace trace(nowhere);
    return trace;
}

// Blocks of a size that the input chooses, at most a third of it: every input is read in
// several blocks, so that what a block's end cuts is fuzzed too.
inline void read_in_small_blocks(std::size_t size) {
    set_export_block_bytes(
        std::max<std::size_t>(1, std::min<std::size_t>(size / 3, 1 + size % 97)));
}

// Runs one maker's reader on the bytes as an export; a conversion failure is a clean result.
template <typename ConverterType>
int fuzz_reader(const char* label, const uint8_t* data, std::size_t size) {
    read_in_small_blocks(size);
    ConverterType converter(label, null_trace());
    try {
        converter.csv_to_dictlist(write_export(data, size));
    } catch (const ConversionError&) {
    }
    return 0;
}

}  // namespace ondrel::fuzz
