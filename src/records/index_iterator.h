// Walks a container that hands out its elements by index, as values.
#pragma once

#include <cstddef>

namespace ondrel {

template <typename Container, typename Value>
class IndexIterator {
public:
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    IndexIterator(const Container& container, std::size_t index)
        : container_(&container), index_(index) {}
    Value operator*() const { return (*container_)[index_]; }
    IndexIterator& operator++() {
        ++index_;
        return *this;
    }
    bool operator==(const IndexIterator& other) const { return index_ == other.index_; }

private:
    const Container* container_;
    std::size_t index_;
};

}  // namespace ondrel
