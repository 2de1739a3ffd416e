#include "platform/scratch_file.h"

#include <algorithm>
#include <cstring>

namespace ondrel {

void ScratchFile::append(const char* data, std::size_t size) {
    memory_.append(data, size);
    // Keeps bytes in memory until they reach kept_in_memory_, then moves all of them to the file's
    // end in one write.
    if (memory_.size() < kept_in_memory_) return;
    if (!handle_) make_file();
    write_file(memory_.data(), memory_.size());
    on_disk_ += memory_.size();
    memory_.clear();
}

void ScratchFile::read_at(std::uint64_t offset, char* into, std::size_t size) const {
    // A read may straddle the two: with on_disk_ 100, offset 90 and size 20, ten bytes come from
    // the file and ten from memory_[0].
    if (offset < on_disk_) {
        const auto from_disk =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, on_disk_ - offset));
        read_file(offset, into, from_disk);
        into += from_disk;
        size -= from_disk;
        offset += from_disk;
    }
    if (size > 0) std::memcpy(into, memory_.data() + (offset - on_disk_), size);
}

}  // namespace ondrel
