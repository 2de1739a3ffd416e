#include <sys/mman.h>

#include <new>

#include "platform/large_memory.h"

namespace ondrel {

void* map_large_memory(std::size_t bytes) {
    void* memory =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    // A million contacts then take a few hundred page faults instead of tens of thousands.
    ::madvise(memory, bytes, MADV_HUGEPAGE);
    return memory;
}

void unmap_large_memory(void* memory, std::size_t bytes) {
    ::munmap(memory, bytes);
}

}  // namespace ondrel
