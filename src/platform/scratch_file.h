// A file for a run's own use while it runs: read and written at any offset, seen by no other
// program, and gone when closed or when the process ends, however it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ondrel {

class ScratchFile {
public:
    // In the system's temporary folder; a ConversionError naming `needed_for` when it cannot
    // be made ("fleet.csv: cannot keep the merge's contacts").
    explicit ScratchFile(std::string needed_for);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Appends; a ConversionError when the disk is full.
    void append(const char* data, std::size_t size);
    // Reads `size` bytes at `offset` (what was appended before) into `into`.
    void read_at(std::uint64_t offset, char* into, std::size_t size) const;
    std::uint64_t size() const { return size_; }

    struct Handle;

private:
    [[noreturn]] void fail(const char* doing) const;
    std::string needed_for_;
    std::unique_ptr<Handle> handle_;
    std::uint64_t size_ = 0;
};

}  // namespace ondrel
