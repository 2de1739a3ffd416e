#include "rows.h"

namespace ondrel {

Rows::Rows(std::initializer_list<std::string_view> rows) {
    for (const std::string_view row : rows) push_back(row);
}

void Rows::push_back(std::string_view row) {
    text_ += row;
    end_row();
}

std::string_view Rows::end_row() {
    const std::size_t begin = ends_.empty() ? 0 : ends_.back();
    ends_.push_back(text_.size());
    return std::string_view(text_).substr(begin);
}

std::string_view Rows::operator[](std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(begin, ends_[index] - begin);
}

}  // namespace ondrel
