// Finds the position of a name among many in constant time: a record may have a hundred
// thousand keys, and a header as many columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace ondrel {

// An open-addressing table of positions; the names themselves stay with the owner, which
// hands them over through `name_at`.
class NameIndex {
public:
    // Makes `position` the one found for `name`: a name added again selects its later
    // position.
    template <typename NameAt>
    void add(std::string_view name, std::uint32_t position, const NameAt& name_at) {
        if (2 * (count_ + 1) > slots_.size()) grow(name_at);
        std::uint32_t& slot = slot_for(name, name_at);
        if (slot == 0) ++count_;
        slot = position + 1;
    }

    template <typename NameAt>
    std::optional<std::size_t> find(std::string_view name, const NameAt& name_at) const {
        if (slots_.empty()) return std::nullopt;
        const std::uint32_t slot = const_cast<NameIndex*>(this)->slot_for(name, name_at);
        if (slot == 0) return std::nullopt;
        return slot - 1;
    }

private:
    template <typename NameAt>
    std::uint32_t& slot_for(std::string_view name, const NameAt& name_at) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = std::hash<std::string_view>{}(name)&mask;; i = (i + 1) & mask) {
            std::uint32_t& slot = slots_[i];
            if (slot == 0 || name_at(slot - 1) == name) return slot;
        }
    }

    template <typename NameAt>
    void grow(const NameAt& name_at) {
        std::vector<std::uint32_t> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : 2 * old.size(), 0);
        for (const std::uint32_t slot : old) {
            if (slot != 0) slot_for(name_at(slot - 1), name_at) = slot;
        }
    }

    std::vector<std::uint32_t> slots_;
    std::size_t count_ = 0;
};

}  // namespace ondrel
