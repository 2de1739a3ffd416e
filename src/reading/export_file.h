// The bytes of an export, read in blocks into the reader's own buffers, never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/open_file.h"

namespace ondrel {

// Bytes read by offset, as often as a reading starts again.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads `length` bytes from `offset` (within size()) into `to`; a source that cannot give
    // them all fails (a ConversionError).
    virtual void read(std::uint64_t offset, char* to, std::size_t length) = 0;
    // A reading has read every byte: a source that has changed meanwhile fails.
    virtual void read_through() {}
};

// Bytes in memory.
class BytesInMemory : public ByteSource {
public:
    explicit BytesInMemory(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    void read(std::uint64_t offset, char* to, std::size_t length) override;

private:
    std::string_view bytes_;
};

// An export file, opened once: every reading of it reads that one open file, so a file
// renamed over its path changes nothing. A file that is truncated, appended to or written
// while it is read fails the reading: "<path>: the export changed while it was read".
class ExportFile : public ByteSource {
public:
    explicit ExportFile(const std::string& path) : file_(path) {}
    const std::string& path() const { return file_.path(); }
    std::uint64_t size() const override { return file_.size(); }
    void read(std::uint64_t offset, char* to, std::size_t length) override;
    void read_through() override;
    // Up to `max_bytes` from the start, for a look at the export's format.
    std::string head(std::size_t max_bytes) const;
    // How far into the file the reading in hand has come (where its last read ended: a
    // reading goes from start to end), as a share of size(), from 0 to 1.
    double share_read() const;

private:
    [[noreturn]] void changed() const;

    OpenFile file_;
    std::uint64_t last_end_ = 0;
};

// The first `max_bytes` of a source.
std::string head_of(ByteSource& bytes, std::size_t max_bytes);

}  // namespace ondrel
