/*
 * Reads an export at given offsets, from memory or from a file. File reads throw a ConversionError
 * when the file turns out shorter or changed, and they record where the latest read ended so
 * progress can be shown.
 */
#include "reading/export_file.h"

#include <algorithm>
#include <cstring>

#include "errors/conversion_error.h"

namespace ondrel {

void BytesInMemory::read(std::uint64_t offset, char* to, std::size_t length) {
    std::memcpy(to, bytes_.data() + offset, length);
}

void ExportFile::read(std::uint64_t offset, char* to, std::size_t length) {
    // A short read is taken as a change to the file.
    if (file_.read_at(offset, to, length) != length) changed();
    last_end_ = offset + length;
}

double ExportFile::share_read() const {
    const std::uint64_t total = size();
    return total == 0
               ? 1.0
               : static_cast<double>(std::min(last_end_, total)) / static_cast<double>(total);
}

void ExportFile::read_through() {
    char more;
    // Any byte past the recorded size means the file grew.
    if (file_.read_at(file_.size(), &more, 1) != 0 || !file_.unchanged()) changed();
}

std::string ExportFile::head(std::size_t max_bytes) const {
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(max_bytes, size())), '\0');
    bytes.resize(file_.read_at(0, bytes.data(), bytes.size()));
    return bytes;
}

void ExportFile::changed() const {
    throw ConversionError(file_.path() + ": the export changed while it was read");
}

std::string head_of(ByteSource& bytes, std::size_t max_bytes) {
    std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(max_bytes, bytes.size())),
                     '\0');
    bytes.read(0, head.data(), head.size());
    return head;
}

}  // namespace ondrel
