// A file opened once and read by offset from that one open file: whatever happens to its
// path meanwhile (a file renamed over it, say), every reading sees the same file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ondrel {

class OpenFile {
public:
    // A file that cannot be opened, or is a folder, is a ConversionError naming it.
    explicit OpenFile(const std::string& path);
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    const std::string& path() const { return path_; }
    // The size the file had when it was opened.
    std::uint64_t size() const { return size_; }
    // Reads up to `length` bytes from `offset` into `to`: fewer only where the file (as it is
    // now) ends. A failure to read is a ConversionError naming the file.
    std::size_t read_at(std::uint64_t offset, char* to, std::size_t length) const;
    // True while the file's size and the time it was last written are those it had when it
    // was opened.
    bool unchanged() const;

    struct State;

private:
    std::string path_;
    std::uint64_t size_ = 0;
    std::unique_ptr<State> state_;
};

}  // namespace ondrel
