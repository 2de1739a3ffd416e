#include "merge/contact_store.h"

#include <algorithm>
#include <cstring>

namespace ondrel {
namespace {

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
    for (const std::string* text :
         {&contact.name, &contact.display_name, &contact.fax_key, &contact.fax_number,
          &contact.email_key, &contact.email_address}) {
        put_text(record, *text);
    }
    const auto size = static_cast<std::uint32_t>(record.size());
    std::memcpy(record.data(), &size, 4);
    const std::uint64_t at = file_.size();
    file_.append(record.data(), record.size());
    return at;
}

StoredContact ContactStore::get(std::uint64_t at) const {
    // Most contacts are a few dozen bytes: one read takes them whole, a second the rest of a
    // longer one.
    constexpr std::uint64_t kFirstRead = 256;
    std::string record(static_cast<std::size_t>(std::min(kFirstRead, file_.size() - at)), '\0');
    file_.read_at(at, record.data(), record.size());
    std::uint32_t size;
    std::memcpy(&size, record.data(), 4);
    if (size > record.size()) {
        const std::size_t had = record.size();
        record.resize(size);
        file_.read_at(at + had, record.data() + had, size - had);
    }
    const char* bytes = record.data() + 4;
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
