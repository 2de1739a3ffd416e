// A file for a run's own use while it runs: appended to, read at any offset, seen by no other
// program, and gone when closed or when the process ends, however it ends. Its last bytes stay
// in memory, and the file is made only when they outgrow it: a small run never touches the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ondrel {

class ScratchFile {
public:
    // In the system's temporary folder; a ConversionError naming `needed_for` when it cannot
    // be made or written ("the merge: cannot write a temporary file: ...").
    explicit ScratchFile(std::string needed_for, std::size_t kept_in_memory = std::size_t(1) << 20);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    void append(const char* data, std::size_t size);
    // Reads `size` bytes at `offset` (what was appended before) into `into`.
    void read_at(std::uint64_t offset, char* into, std::size_t size) const;
    std::uint64_t size() const { return on_disk_ + memory_.size(); }

    struct Handle;

private:
    // What each system does, in scratch_file_<system>.cpp (the constructor and destructor
    // too, which know its Handle).
    void make_file();
    void write_file(const char* data, std::size_t size);
    void read_file(std::uint64_t offset, char* into, std::size_t size) const;
    [[noreturn]] void fail(const char* doing) const;

    std::string needed_for_;
    std::size_t kept_in_memory_;
    std::unique_ptr<Handle> handle_;  // none until the file is made
    std::uint64_t on_disk_ = 0;
    std::string memory_;  // what comes after the file's end
};

}  // namespace ondrel
