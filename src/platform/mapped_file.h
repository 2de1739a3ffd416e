// A file's bytes seen in place: reading an export of any size costs the pages being read, not
// a copy of the whole file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ondrel {

class MappedFile {
public:
    // A file that cannot be opened or mapped is a ConversionError naming it; a file that the
    // system cannot map (a device, a pipe) is read into memory instead.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view bytes() const { return {data_, size_}; }
    // The pages before `offset` are not needed for now: they leave the process's memory and
    // come back from the file when they are read again.
    void release_before(std::size_t offset) const;
    // The pages from `offset` on for `length` bytes are about to be read: mapped at once where
    // the system can, rather than one fault at a time.
    void prefetch(std::size_t offset, std::size_t length) const;

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;  // the view, when the file is mapped
    mutable std::size_t released_ = 0;
    std::string copy_;  // the bytes of a file that could not be mapped
};

}  // namespace ondrel
