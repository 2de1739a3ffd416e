// An allocator for the few large buffers of a conversion (all values, all rows). A buffer of
// 32 MiB and more is mapped on its own and asks for transparent huge pages: a million
// contacts then take a few hundred page faults instead of tens of thousands. Smaller ones stay
// on malloc, where a huge page's unused tail would weigh more than the faults it saves.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/large_memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define ONDREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ONDREL_ADDRESS_SANITIZER 1
#endif
#endif

namespace ondrel {

template <typename T>
class LargeBufferAllocator {
public:
    using value_type = T;

    LargeBufferAllocator() = default;
    template <typename U>
    LargeBufferAllocator(const LargeBufferAllocator<U>&) {}

    T* allocate(std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kMappedFrom) {
            void* memory = std::malloc(bytes);
            if (!memory) throw std::bad_alloc();
            return static_cast<T*>(memory);
        }
        return static_cast<T*>(map_large_memory(bytes));
    }

    void deallocate(T* memory, std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kMappedFrom) {
            std::free(memory);
        } else {
            unmap_large_memory(memory, bytes);
        }
    }

    template <typename U>
    bool operator==(const LargeBufferAllocator<U>&) const {
        return true;
    }

private:
#ifdef ONDREL_ADDRESS_SANITIZER
    // The address sanitizer checks only what comes from malloc.
    static constexpr std::size_t kMappedFrom = static_cast<std::size_t>(-1);
#else
    static constexpr std::size_t kMappedFrom = std::size_t(32) << 20;
#endif
};

using LargeString = std::basic_string<char, std::char_traits<char>, LargeBufferAllocator<char>>;
template <typename T>
using LargeVector = std::vector<T, LargeBufferAllocator<T>>;

// Makes room for `extra` more bytes in `buffer`. A huge piece gets room for itself and for what
// follows it at once: growing by doubling would copy it, and hold it twice for a moment. Room
// that is never written costs no memory.
template <typename Buffer>
void make_room(Buffer& buffer, std::size_t extra) {
    constexpr std::size_t kHuge = std::size_t(1) << 20;
    if (extra < kHuge || buffer.capacity() - buffer.size() >= extra) return;
    buffer.reserve(buffer.size() + 2 * extra + kHuge);
}

}  // namespace ondrel
