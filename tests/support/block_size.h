// Blocks of another size for the readings of one test, the usual size again after it.
#pragma once

#include <cstddef>

#include "reading/text_stream.h"

namespace ondrel::testing {

class BlockSize {
public:
    explicit BlockSize(std::size_t bytes) { set_export_block_bytes(bytes); }
    ~BlockSize() { set_export_block_bytes(0); }
    BlockSize(const BlockSize&) = delete;
    BlockSize& operator=(const BlockSize&) = delete;
};

}  // namespace ondrel::testing
