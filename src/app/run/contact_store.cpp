/*
 * Stores contacts as binary records in one growing byte sequence and reads them back by the offset
 * that adding returned. `add` appends each record to an in-memory buffer. Once the buffer reaches
 * 1 MiB it moves in one piece to the end of `file_`, which is made on the first such move. `get`
 * reads a record from the buffer or from the file, depending on which side of the file's size its
 * offset falls. A record is its total size, the export index, the line, one byte of name case,
 * then six texts, each prefixed by its length.
 */
#include "app/run/contact_store.h"

#include <cstring>

namespace ondrel {
namespace {

// 1 << 20 = 1,048,576 bytes, the size at which the buffer moves to the file.
constexpr std::size_t kKeptInMemory = std::size_t(1) << 20;

// Writes the four bytes in the machine's own byte order, which `take_number` reads back the same
// way.
void put_number(std::string& out, std::uint32_t value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    out.append(bytes, 4);
}

void put_text(std::string& out, const std::string& text) {
    put_number(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

std::uint32_t take_number(const char*& at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    at += 4;
    return value;
}

// Reads the length prefix, then that many bytes, and leaves `at` just past the text.
std::string take_text(const char*& at) {
    const std::uint32_t size = take_number(at);
    std::string text(at, size);
    at += size;
    return text;
}

}  // namespace

std::uint64_t ContactStore::add(const StoredContact& contact) {
    // Offsets run across the file and then the buffer, so an offset stays valid when the buffer
    // later moves to the file.
    const std::uint64_t at = (file_ ? file_->size() : 0) + buffer_.size();
    const std::size_t start = buffer_.size();
    // A placeholder that is overwritten once the record's length is known.
    put_number(buffer_, 0);  // its size, once known
    put_number(buffer_, contact.export_index);
    put_number(buffer_, contact.line);
    buffer_ += static_cast<char>(contact.name_case);
    for (const std::string* text :
         {&contact.name, &contact.display_name, &contact.fax_key, &contact.fax_number,
          &contact.email_key, &contact.email_address}) {
        put_text(buffer_, *text);
    }
    // The size counts its own four bytes: a record with six empty texts is 4+4+4+1+6*4 = 37.
    const auto size = static_cast<std::uint32_t>(buffer_.size() - start);
    std::memcpy(buffer_.data() + start, &size, 4);
    // The whole buffer moves at once, so a record always lies wholly in the file or wholly in the
    // buffer.
    if (buffer_.size() >= kKeptInMemory) {
        if (!file_) file_.emplace(needed_for_);
        file_->append(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    return at;
}

StoredContact ContactStore::get(std::uint64_t at) const {
    const std::uint64_t on_disk = file_ ? file_->size() : 0;
    std::string read;
    const char* bytes;
    // An offset at or past the file's size lies in the buffer, at that distance from its start.
    if (at >= on_disk) {
        bytes = buffer_.data() + (at - on_disk);
    } else {
        char size_bytes[4];
        // Reads the size first to learn how much to read, then reads the whole record, size
        // included.
        file_->read_at(at, size_bytes, 4);
        std::uint32_t size;
        std::memcpy(&size, size_bytes, 4);
        read.resize(size);
        file_->read_at(at, read.data(), size);
        bytes = read.data();
    }
    // Skips the size, which only the file path needed.
    take_number(bytes);
    StoredContact contact;
    contact.export_index = take_number(bytes);
    contact.line = take_number(bytes);
    contact.name_case = static_cast<NameCase>(*bytes++);
    for (std::string* text : {&contact.name, &contact.display_name, &contact.fax_key,
                              &contact.fax_number, &contact.email_key, &contact.email_address}) {
        *text = take_text(bytes);
    }
    return contact;
}

}  // namespace ondrel
