/*
 * Each contact is stored as one record appended to the scratch file, and the record's byte offset
 * is the handle that `add` returns and `get` takes. A record is a 4-byte total length, then
 * `export_index` and `line`, then four one-byte fields, then six texts that each carry a 4-byte
 * length before their bytes. `get` decodes the fields in exactly the order `add` writes them, so
 * any new field must be added to both in the same place. Numbers are copied in the host's byte
 * order.
 */
#include "merge/contact_store.h"

#include <algorithm>
#include <cstring>

namespace ondrel {
namespace {

// Copies the raw 4 bytes in host byte order; `take_number` reads them back the same way.
void put_number(std::string& out, std::uint32_t value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    out.append(bytes, 4);
}

void put_text(std::string& out, const std::string& text) {
    put_number(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// Advances the cursor past the 4 bytes, so the calls must follow the order in which the values
// were written.
std::uint32_t take_number(const char*& at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    at += 4;
    return value;
}

std::string take_text(const char*& at) {
    const std::uint32_t size = take_number(at);
    std::string text(at, size);
    at += size;
    return text;
}

}  // namespace

std::uint64_t ContactStore::add(const StoredContact& contact) {
    std::string record;
    put_number(record, 0);  // its size, once known
    put_number(record, contact.export_index);
    put_number(record, contact.line);
    record += static_cast<char>(contact.name_case);
    record += static_cast<char>(contact.fax.form);
    record += static_cast<char>(contact.fax.country_code_digits);
    record += static_cast<char>(contact.fax.trunk_prefix_kept);
    // This order of texts must match the loop in `get`.
    for (const std::string* text :
         {&contact.name, &contact.display_name, &contact.fax.key, &contact.fax_number,
          &contact.email_key, &contact.email_address}) {
        put_text(record, *text);
    }
    const auto size = static_cast<std::uint32_t>(record.size());
    std::memcpy(record.data(), &size, 4);
    // The file size before appending is where this record's length field begins.
    const std::uint64_t at = file_.size();
    file_.append(record.data(), record.size());
    return at;
}

// Through blocks kept in memory: a later export's duplicates come in about the order of an
// earlier one's, and a name's conflicts name its first contact again and again, so one read
// serves many.
void ContactStore::read(std::uint64_t at, char* into, std::size_t size) const {
    if (blocks_.empty()) blocks_.resize(kBlocks);
    while (size > 0) {
        // Each block has exactly one slot, `index % kBlocks`: at=10000 gives block 2, start 8192,
        // within 1808, slot 2.
        const std::uint64_t index = at / kBlockBytes;
        const std::uint64_t start = index * kBlockBytes;
        Block& block = blocks_[index % kBlocks];
        const std::size_t within = static_cast<std::size_t>(at - start);
        // The block is re-read when its slot holds another block, or when it was read while the
        // file was still shorter than the bytes now needed.
        if (block.index != index ||
            block.bytes.size() < within + std::min(size, kBlockBytes - within)) {
            // What is appended later never changes what is there.
            block.index = index;
            // The read is capped at the end of the file, so the last block may be short.
            block.bytes.resize(static_cast<std::size_t>(
                std::min<std::uint64_t>(kBlockBytes, file_.size() - start)));
            file_.read_at(start, block.bytes.data(), block.bytes.size());
        }
        // A record that crosses a block boundary is finished by the next turn of the loop.
        const std::size_t taken = std::min(size, block.bytes.size() - within);
        std::copy_n(block.bytes.data() + within, taken, into);
        into += taken;
        at += taken;
        size -= taken;
    }
}

StoredContact ContactStore::get(std::uint64_t at) const {
    std::uint32_t size;
    // The length is read first so that the whole record can be read in one call.
    read(at, reinterpret_cast<char*>(&size), 4);
    std::string record(size, '\0');
    read(at, record.data(), size);
    // Skips the length field that was just read.
    const char* bytes = record.data() + 4;
    StoredContact contact;
    contact.export_index = take_number(bytes);
    contact.line = take_number(bytes);
    contact.name_case = static_cast<NameCase>(*bytes++);
    contact.fax.form = static_cast<FaxNumbers::Form>(*bytes++);
    contact.fax.country_code_digits = static_cast<std::uint8_t>(*bytes++);
    contact.fax.trunk_prefix_kept = *bytes++ != 0;
    for (std::string* text : {&contact.name, &contact.display_name, &contact.fax.key,
                              &contact.fax_number, &contact.email_key, &contact.email_address}) {
        *text = take_text(bytes);
    }
    return contact;
}

}  // namespace ondrel
