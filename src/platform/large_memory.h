// Memory for buffers of many megabytes, mapped on its own rather than taken from the heap.
#pragma once

#include <cstddef>

namespace ondrel {

// Zeroed memory of `bytes`, which may be backed by huge pages; throws std::bad_alloc.
void* map_large_memory(std::size_t bytes);
void unmap_large_memory(void* memory, std::size_t bytes);

}  // namespace ondrel
