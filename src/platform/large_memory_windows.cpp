/*
 * Reserves and commits pages with VirtualAlloc, which zeroes them; MEM_RELEASE frees the whole
 * reservation, so the size goes unused.
 */
#include <windows.h>

#include <new>

#include "platform/large_memory.h"

namespace ondrel {

void* map_large_memory(std::size_t bytes) {
    void* memory = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!memory) throw std::bad_alloc();
    return memory;
}

void unmap_large_memory(void* memory, std::size_t) {
    VirtualFree(memory, 0, MEM_RELEASE);
}

}  // namespace ondrel
